// A page's V8 CPU profile through the DevTools protocol, kept as a file that
// the browser's developer tools open, and a summary of where its time went.
import { mkdir, writeFile } from 'node:fs/promises';
import path from 'node:path';

export async function startProfiler(context, page) {
  const session = await context.newCDPSession(page);
  await session.send('Profiler.enable');
  await session.send('Profiler.setSamplingInterval', { interval: 500 });
  await session.send('Profiler.start');
  return session;
}

/** Self and total milliseconds per function of a V8 CPU profile, largest first. */
function profileSummary(profile) {
  const nodes = new Map(profile.nodes.map((node) => [node.id, node]));
  const parent = new Map();
  for (const node of profile.nodes) for (const child of node.children ?? []) parent.set(child, node.id);
  const nameOf = (node) => {
    const { functionName, url, lineNumber } = node.callFrame;
    return `${functionName || '(anonymous)'} ${url ? `${path.basename(url)}:${lineNumber + 1}` : ''}`.trim();
  };
  const self = new Map();
  const total = new Map();
  for (const [k, id] of profile.samples.entries()) {
    const ms = (profile.timeDeltas[k + 1] ?? 0) / 1000;
    const leaf = nodes.get(id);
    self.set(nameOf(leaf), (self.get(nameOf(leaf)) ?? 0) + ms);
    // A recursive function counts once per sample in its total.
    const seen = new Set();
    for (let at = id; at !== undefined; at = parent.get(at)) {
      const name = nameOf(nodes.get(at));
      if (seen.has(name)) continue;
      seen.add(name);
      total.set(name, (total.get(name) ?? 0) + ms);
    }
  }
  const top = (map) => [...map.entries()].sort((a, b) => b[1] - a[1]).slice(0, 25);
  return { self: top(self), total: top(total) };
}

export async function stopProfiler(session, file) {
  const { profile } = await session.send('Profiler.stop');
  await mkdir(path.dirname(file), { recursive: true });
  await writeFile(file, JSON.stringify(profile));
  const { self, total } = profileSummary(profile);
  const rows = (list) => list.map(([name, ms]) => `  ${ms.toFixed(0).padStart(8)} ms  ${name}`).join('\n');
  console.log(`profile ${file}\nself time:\n${rows(self)}\ntotal time:\n${rows(total)}`);
}
