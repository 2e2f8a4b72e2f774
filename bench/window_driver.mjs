// The program's window (bench/window_remote) under a headless X server with
// a session bus, driven from node: shared by the window benchmarks.
import { spawn } from 'node:child_process';
import { mkdir, mkdtemp, open, readFile, rm, writeFile } from 'node:fs/promises';
import { loadavg } from 'node:os';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { pageTools } from './page_tools.mjs';
import { run } from './season_file.mjs';

/** The environment of one start: its own folders, the mode's engine settings and no other. */
export async function environment(work, modeSettings) {
  const home = await mkdtemp(path.join(work, 'home-'));
  await mkdir(path.join(home, 'Documents'));
  await writeFile(path.join(home, 'user-dirs.dirs'), `XDG_DOCUMENTS_DIR="${home}/Documents"\n`);
  const env = Object.fromEntries(Object.entries(process.env).filter(([name]) => !name.startsWith('WEBKIT_')));
  return {
    home,
    env: {
      ...env,
      ...modeSettings,
      XDG_CONFIG_HOME: home,
      XDG_DATA_HOME: path.join(home, 'data'),
      XDG_CACHE_HOME: path.join(home, 'cache'),
      GSETTINGS_BACKEND: 'memory',
      NO_AT_BRIDGE: '1',
    },
  };
}

/**
 * Starts the window (`remote`, or the bare one) and gives a handle to drive
 * it; `log` names a file that the window's standard error is appended to.
 */
export async function openWindow(env, { remote, log: logFile, bare = false }) {
  const args = ['-a', '-s', '-screen 0 1280x800x24', 'dbus-run-session', '--', remote];
  if (bare) args.push('--bare');
  const log = logFile ? await open(path.resolve(logFile), 'a') : null;
  const child = spawn('xvfb-run', args, {
    env,
    stdio: ['pipe', 'pipe', log?.fd ?? 'ignore'],
  });
  // The window has its own copy of the file's descriptor.
  await log?.close();
  const lines = createInterface({ input: child.stdout });
  const waiting = [];
  let ready;
  const readyLine = new Promise((resolve, reject) => {
    ready = resolve;
    child.once('exit', (code) => reject(new Error(`window_remote exited with ${code}`)));
  });
  lines.on('line', (line) => {
    if (line.startsWith('@@ready ')) ready(JSON.parse(line.slice(8)));
    else if (line.startsWith('@@ ')) waiting.shift()?.(JSON.parse(line.slice(3)));
  });
  const { process_start: processStart } = await readyLine;
  const request = (body) =>
    new Promise((resolve) => {
      waiting.push(resolve);
      child.stdin.write(`${JSON.stringify(body)}\n`);
    });
  const evaluate = async (body, timeoutMs = 120_000) => {
    const { value } = await request({
      op: 'eval',
      body,
      timeout_ms: timeoutMs,
    });
    if (value.startsWith('<')) throw new Error(`in the page: ${value}\n${body.slice(0, 300)}`);
    return JSON.parse(value);
  };
  return {
    processStart,
    request,
    evaluate,
    /** Calls a function of the page tools' kind with one argument. */
    call: (fn, arg) => evaluate(`return (${fn})(${JSON.stringify(arg ?? null)});`),
    command: async (cmd, args = {}) => {
      const envelope = await evaluate(
        `return JSON.parse(await window.webkit.messageHandlers.ipc.postMessage(JSON.stringify({key: window.__QUILLAMORE__.key, cmd: ${JSON.stringify(cmd)}, args: ${JSON.stringify(args)}})));`,
      );
      if ('err' in envelope) throw new Error(`${cmd}: ${JSON.stringify(envelope.err)}`);
      return envelope.ok;
    },
    /** Puts the page tools in the page, once. */
    install: () => evaluate(`if (!window.__bench) (${pageTools})(); return 1;`),
    tool: async (name, arg) => {
      await evaluate(`if (!window.__bench) (${pageTools})(); return 1;`);
      // A whole scroll at a few frames a second (the engine under load) takes minutes.
      return evaluate(`return window.__bench[${JSON.stringify(name)}](${JSON.stringify(arg)});`, 900_000);
    },
    async close() {
      await request({ op: 'quit' });
      child.stdin.end();
      await new Promise((resolve) => (child.exitCode !== null ? resolve() : child.once('exit', resolve)));
    },
  };
}

// In the page: waits until `selector` is there (one whose text is `text`, or
// begins with it before a count or a mark, when given), and clicks it with
// `click`; fails when it does not come.
export const find = (selector, text = null, { click = false, timeoutMs = 120_000 } = {}) => `
  const text = ${JSON.stringify(text)};
  const fits = (e) => {
    const shown = e.textContent.trim();
    return text === null || (shown.startsWith(text) && !/\\p{L}/u.test(shown.charAt(text.length)));
  };
  for (const end = performance.now() + ${timeoutMs}; performance.now() < end;) {
    const found = [...document.querySelectorAll(${JSON.stringify(selector)})].find(fits);
    if (found) {
      if (${click}) found.click();
      return true;
    }
    await new Promise((r) => setTimeout(r, 20));
  }
  throw new Error('not in the page: ' + ${JSON.stringify(selector)} + (text === null ? '' : ' "' + text + '"'));`;
export const waitFor = (selector, text = null) => find(selector, text);
export const click = (selector, text = null) => find(selector, text, { click: true });

export const settle = (ms) => `await new Promise((r) => setTimeout(r, ${ms})); return 1;`;

export const load = () =>
  loadavg()
    .map((l) => l.toFixed(2))
    .join(' ');

export const format = (value) =>
  Number.isNaN(value) ? 'n/a' : Math.abs(value) >= 100 || Number.isInteger(value) ? value.toFixed(0) : value.toFixed(2);

export function median(values) {
  const sorted = values.filter((v) => !Number.isNaN(v)).sort((a, b) => a - b);
  return sorted.length ? sorted[Math.floor(sorted.length / 2)] : NaN;
}

/** Exports the first `principals` principals' scene lists as one PDF; seconds a page and memory. */
export async function exportPdf(win, home, principals) {
  const file = path.join(home, 'Documents', 'All.pdf');
  await win.evaluate(click('nav button', 'Characters'));
  await win.evaluate(click('[role="tab"]', 'Characters'));
  await win.evaluate(click('button', 'Quillamore List'));
  await win.evaluate(waitFor('[role="dialog"]'));
  for (let k = 0; k < principals; k++) {
    const open = await win.evaluate('return document.querySelectorAll("[data-candidate]").length;');
    if (open === 0) {
      await win.evaluate(click('[role="dialog"] button', 'Add'));
      await win.evaluate(waitFor('[data-candidate]'));
    }
    await win.evaluate(click('[data-candidate]'));
    await win.evaluate(settle(200));
  }
  await win.request({ op: 'key', name: 'Escape' });
  await win.evaluate(click('[role="dialog"] button', 'Save as PDF'));
  await win.evaluate(settle(300));
  const before = (await win.request({ op: 'memory_reset' })).now;
  // An earlier export's file would make the dialog ask whether to replace it, which nothing answers.
  await rm(file, { force: true });
  await win.request({ op: 'next_save', path: file });
  const started = performance.now();
  await win.evaluate(`
    const button = [...document.querySelectorAll('[role="dialog"] button')].find((b) => /^Export/.test(b.textContent.trim()));
    button.click();
    return 1;`);
  let body = Buffer.alloc(0);
  // Where the memory goes: the web process's size beside the export's status, every few seconds.
  let sampled = 0;
  for (const end = performance.now() + 3_600_000; performance.now() < end;) {
    body = await readFile(file).catch(() => Buffer.alloc(0));
    if (body.subarray(-8).toString('latin1').includes('%%EOF')) break;
    if (performance.now() - sampled >= 5000) {
      sampled = performance.now();
      const { now, peak } = await win.request({ op: 'memory' });
      const status = await win.evaluate(
        `return [...document.querySelectorAll('[role="status"]')].map((e) => e.textContent).join(' ');`,
      );
      console.error(
        `    PDF at ${((sampled - started) / 1000).toFixed(0)} s: ${now.toFixed(0)} MB (peak ${peak.toFixed(0)}), ${status}`,
      );
    }
    await new Promise((r) => setTimeout(r, 100));
  }
  const seconds = (performance.now() - started) / 1000;
  const { peak } = await win.request({ op: 'memory' });
  await win.evaluate(settle(5000));
  const { now } = await win.request({ op: 'memory' });
  const pages = (body.toString('latin1').match(/\/Type \/Page[^s]/g) ?? []).length;
  return { pages, seconds, before, peak, after: now };
}

/** Opens the season in the window: the page reopens the project it opened last. */
export async function openSeason(win, file) {
  await win.command('open_project', { path: file });
  await win.request({ op: 'reload' });
  await win.evaluate(waitFor('[data-screen="project"]'));
  await win.evaluate(waitFor('[data-index]'));
  // Start-up is over when the page has been still for a while.
  await win.evaluate(settle(2000));
}

/** A generated season of `scenes` scenes in `work`, made by the breakdown benchmark of the build in `build`. */
export async function makeSeason(build, work, scenes) {
  const season = path.join(work, `season-${scenes}.db`);
  await run(path.resolve(build, 'bench', 'breakdown_bench'), [
    `--scenes=${scenes}`,
    `--keep-season=${season}`,
    '--benchmark_list_tests=true',
  ]);
  return season;
}
