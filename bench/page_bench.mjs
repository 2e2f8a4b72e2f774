// The page at season scale, in Debian's Chromium through the test server:
// scrolling the scene grid beside a plain table drawn in the same browser, a
// keypress in a cell, the busiest character's scene history, the overview, and
// what start-up asks the backend. Not a test: it prints figures beside goals.
//
// Usage: node bench/page_bench.mjs [--build=DIR] [--dist=DIR] [--scenes=5000,500] [--step=120]
//                                  [--only=grid|history] [--profile=DIR] [--trace=PREFIX]
// Needs DIR/bench/breakdown_bench, DIR/tests/test_server and web/dist (make build);
// --dist serves another build of the page, to compare two. --only=grid stops
// after the grid's figures; --only=history measures the character history alone.
// --profile=DIR keeps the page's CPU profile of the click that opens the history
// there and prints where its time went; --trace writes a Chromium trace and a CPU
// profile of the grid's scroll to PREFIX-<scenes>.json and .cpuprofile.
import { once } from 'node:events';
import { createWriteStream } from 'node:fs';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { generateSeason } from './season_file.mjs';

const { values: flags } = parseArgs({
  options: {
    build: { type: 'string', default: 'build' },
    dist: { type: 'string' },
    scenes: { type: 'string', default: '5000,500' },
    // Pixels per frame of the smooth scroll; the jumps are 1,000 px.
    step: { type: 'string', default: '120' },
    only: { type: 'string' },
    profile: { type: 'string' },
    trace: { type: 'string' },
  },
});
process.env.QM_BUILD_DIR = flags.build;
if (flags.dist) process.env.QM_DIST_DIR = path.resolve(flags.dist);
const { openSession, repoRoot } = await import('../tests/browser/harness.mjs');
const { startProfiler, stopProfiler } = await import('./cpu_profile.mjs');
const { pageTools, plainTablePage, quantile, frameSummary, FRAME_MS, PLAIN_ROWS } = await import('./page_tools.mjs');
if (flags.only && !['grid', 'history'].includes(flags.only)) {
  throw new Error(`--only takes "grid" or "history", not "${flags.only}"`);
}
const everything = !flags.only;
const gridToo = flags.only !== 'history';

// Counts the page's backend calls, by command, with the reply sizes.
function countCallsScript() {
  const handler = window.webkit.messageHandlers.ipc;
  const post = handler.postMessage;
  window.__benchCalls = [];
  handler.postMessage = (text) => {
    const { cmd } = JSON.parse(text);
    const sent = performance.now();
    return post(text).then((reply) => {
      window.__benchCalls.push({
        cmd,
        bytes: reply.length,
        sent,
        answered: performance.now(),
      });
      return reply;
    });
  };
}

/** Runs one of the page tools, installing them first when the page has none. */
async function inPage(page, tool, args) {
  if (!(await page.evaluate(() => !!window.__bench))) await page.evaluate(pageTools);
  return page.evaluate(([name, input]) => window.__bench[name](input), [tool, args]);
}

const ms = (value) => `${value.toFixed(1)} ms`;
const mb = (bytes) => `${(bytes / 1e6).toFixed(1)} MB`;
const framesText = (f) =>
  `median ${ms(f.median)}, p95 ${ms(f.p95)}, max ${ms(f.max)}, ${f.slow} of ${f.n} over 1 frame`;

// ---- the runs ----

const TRACE_CATEGORIES = [
  'devtools.timeline',
  'disabled-by-default-devtools.timeline',
  'disabled-by-default-devtools.timeline.frame',
  'blink',
  'cc',
  'v8.execute',
];

/**
 * Runs `action` under a Chromium trace written to `prefix`.json and a CPU
 * profile written to `prefix`.cpuprofile; without a prefix it only runs it.
 * The trace of a season's scroll is larger than one string may be, so it
 * comes as a stream and goes to the file piece by piece.
 */
async function traced(cdp, prefix, action) {
  if (!prefix) return action();
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.start');
  await cdp.send('Tracing.start', {
    transferMode: 'ReturnAsStream',
    traceConfig: { includedCategories: TRACE_CATEGORIES },
  });
  try {
    return await action();
  } finally {
    const complete = new Promise((resolve) => cdp.once('Tracing.tracingComplete', resolve));
    await cdp.send('Tracing.end');
    const { stream } = await complete;
    await writeTraceStream(cdp, stream, `${prefix}.json`);
    const { profile } = await cdp.send('Profiler.stop');
    await writeFile(`${prefix}.cpuprofile`, JSON.stringify(profile));
  }
}

async function writeTraceStream(cdp, handle, file) {
  const out = createWriteStream(file);
  try {
    for (;;) {
      const { data, base64Encoded, eof } = await cdp.send('IO.read', { handle, size: 1 << 20 });
      if (!out.write(base64Encoded ? Buffer.from(data, 'base64') : data)) await once(out, 'drain');
      if (eof) break;
    }
  } finally {
    await cdp.send('IO.close', { handle });
    await new Promise((resolve, reject) => out.end((error) => (error ? reject(error) : resolve())));
  }
}

async function heapAndNodes(page, cdp) {
  await cdp.send('HeapProfiler.collectGarbage');
  const { usedSize } = await cdp.send('Runtime.getHeapUsage');
  const nodes = await page.evaluate(() => document.getElementsByTagName('*').length);
  return { heap: usedSize, nodes };
}

async function plainTableFloor(s, step) {
  const page = await s.page.context().newPage();
  await page.setContent('<!doctype html><body></body>');
  await page.evaluate(plainTablePage, PLAIN_ROWS);
  const frames = await inPage(page, 'scrollFrames', {
    selector: 'tbody tr',
    step,
  });
  await page.close();
  return frameSummary(frames);
}

async function measureSeason(file, scenes, step) {
  const s = await openSession();
  const { page } = s;
  const cdp = await page.context().newCDPSession(page);
  const results = [];
  // Each figure is also shown as it is taken: a whole run takes minutes.
  const add = (measure, value, goal) => {
    results.push({ measure, value, goal });
    console.error(`  ${measure}: ${value}`);
  };
  try {
    await page.context().addInitScript(countCallsScript);
    await s.command('open_project', { path: file });
    await s.load();
    await page.locator('[data-screen="project"]').waitFor();
    const gridRow = '[data-index]';
    await page.locator(gridRow).first().waitFor({ timeout: 120_000 });
    // Start-up is over when the backend has been quiet for a while.
    let calls = [];
    for (let quiet = 0; quiet < 10;) {
      await page.waitForTimeout(200);
      const now = await page.evaluate(() => window.__benchCalls.slice());
      quiet = now.length === calls.length ? quiet + 1 : 0;
      calls = now;
    }
    const byCommand = new Map();
    for (const call of calls) {
      const entry = byCommand.get(call.cmd) ?? { count: 0, bytes: 0 };
      entry.count++;
      entry.bytes += call.bytes;
      byCommand.set(call.cmd, entry);
    }
    const repeated = [...byCommand].filter(([, e]) => e.count > 1).map(([cmd, e]) => `${cmd} x${e.count}`);
    // Reopening changes the settings (recent list, last path), so they are read
    // again once the project is open; every other command is asked once.
    add('start-up: commands asked more than once', repeated.join(', ') || 'none', 'get_app_settings x2 only');
    // The table's character columns are built from the overview's casts.
    const overview = byCommand.get('get_project_overview');
    add(
      'start-up: get_project_overview for the table',
      overview ? `asked x${overview.count} (${mb(overview.bytes)})` : 'not asked',
      'asked x1 (the cast columns)',
    );

    // Without the plain table (history alone), scrolling is set against one frame.
    let scrollGoal = `p95 near ${ms(FRAME_MS)}`;
    if (gridToo) {
      const floor = await plainTableFloor(s, step);
      scrollGoal = `p95 <= ${ms(1.25 * floor.p95)}`;
      add(`plain ${PLAIN_ROWS}-row table, scrolled`, framesText(floor), 'the floor');
      const tracePrefix = flags.trace && path.resolve(`${flags.trace}-${scenes}`);
      const gridFrames = await traced(cdp, tracePrefix, () =>
        inPage(page, 'scrollFrames', {
          selector: gridRow,
          step: step,
        }),
      );
      const grid = frameSummary(gridFrames);
      add('scene grid, scrolled top to bottom', framesText(grid), scrollGoal);
      add('scene grid p95 / plain table p95', (grid.p95 / floor.p95).toFixed(2), '<= 1.25');
      const grid1000 = await inPage(page, 'blankAfterJumps', {
        selector: gridRow,
        rowSelector: '[data-index]',
      });
      add('scene grid at 1,000 px a frame: blank one frame on', `${grid1000.blank} of ${grid1000.jumps} jumps`, '0');

      await inPage(page, 'watchKeys');
      const cell = page.locator(`${gridRow} input[type="text"]`).first();
      await cell.scrollIntoViewIfNeeded();
      await cell.focus();
      await page.keyboard.press('End');
      for (let i = 0; i < 40; i++) {
        await page.keyboard.press('x');
        await page.waitForTimeout(60);
      }
      for (let i = 0; i < 40; i++) await page.keyboard.press('Backspace');
      await page.waitForTimeout(200);
      const keys = (await page.evaluate(() => window.__benchKeys)).slice(1, 41);
      add(
        'keypress in a cell to paint',
        `median ${ms(quantile(keys, 0.5))}, p95 ${ms(quantile(keys, 0.95))}`,
        'median <= 16 ms',
      );
      await page.keyboard.press('Escape');
      if (flags.only === 'grid') return results;
    }

    // The busiest character comes first on the Characters page.
    await page.getByRole('navigation').getByRole('button', { name: 'Characters' }).click();
    const open = await page.getByTitle('Quillamore').first().elementHandle({ timeout: 120_000 });
    const historyRow = '[data-history-scene]';
    const profiler = flags.profile && (await startProfiler(page.context(), page));
    const callsBefore = await page.evaluate(() => window.__benchCalls.length);
    const historyMs = await inPage(page, 'clickUntilShown', {
      target: open,
      selector: historyRow,
    });
    if (profiler) await stopProfiler(profiler, path.resolve(flags.profile, `history-${scenes}.cpuprofile`));
    // Each reply the view asked for, from the click until it was in the page (sent + waited).
    const historyCalls = (await page.evaluate(() => window.__benchCalls.slice())).slice(callsBefore);
    const clickedAt = await page.evaluate(() => window.__benchClickAt);
    const replies = historyCalls
      .sort((a, b) => a.answered - b.answered)
      .map(
        (c) => `${c.cmd} ${(c.bytes / 1e3).toFixed(0)} kB ${ms(c.sent - clickedAt)} -> ${ms(c.answered - clickedAt)}`,
      );
    const [busiest] = await s.command('list_all_characters');
    const busiestHistory = await s.command('get_character_quillamore', {
      characterId: busiest.id,
    });
    const sceneCount =
      busiestHistory.story_days.reduce((n, day) => n + day.scenes.length, 0) + busiestHistory.unassigned_scenes.length;
    add(`character history shown (busiest, ${sceneCount} scenes)`, ms(historyMs), '<= 300 ms');
    add(
      'character history: replies after the click (sent -> in the page)',
      replies.join('; ') || 'none',
      'where the wait goes',
    );
    await page.waitForTimeout(500);
    const history = await heapAndNodes(page, cdp);
    add('character history: script heap, DOM nodes', `${mb(history.heap)}, ${history.nodes} nodes`, '< 60 MB');
    const historyFrames = frameSummary(
      await inPage(page, 'scrollFrames', {
        selector: historyRow,
        step: step,
      }),
    );
    add('character history, scrolled', framesText(historyFrames), scrollGoal);

    if (!everything) return results;
    const overviewButton = await page.getByRole('navigation').getByRole('button', { name: 'Overview' }).elementHandle();
    const overviewRow = '[data-overview-scene]';
    const overviewMs = await inPage(page, 'clickUntilShown', {
      target: overviewButton,
      selector: overviewRow,
    });
    add(`overview shown (${scenes} scenes)`, ms(overviewMs), '<= 500 ms');
    await page.waitForTimeout(500);
    const overviewUse = await heapAndNodes(page, cdp);
    add('overview: script heap, DOM nodes', `${mb(overviewUse.heap)}, ${overviewUse.nodes} nodes`, '< 60 MB');
    const overviewFrames = frameSummary(
      await inPage(page, 'scrollFrames', {
        selector: overviewRow,
        step: step,
      }),
    );
    add('overview, scrolled', framesText(overviewFrames), scrollGoal);
  } finally {
    await s.close();
  }
  return results;
}

function printTable(title, rows) {
  const width = (key) => Math.max(...rows.map((r) => String(r[key]).length), key.length);
  const w = { measure: width('measure'), value: width('value') };
  console.log(`\n${title}`);
  console.log(`${'measure'.padEnd(w.measure)}  ${'value'.padEnd(w.value)}  goal`);
  for (const r of rows) console.log(`${r.measure.padEnd(w.measure)}  ${String(r.value).padEnd(w.value)}  ${r.goal}`);
}

const dir = await mkdtemp(path.join(tmpdir(), 'qm-page-bench-'));
try {
  for (const scenes of flags.scenes.split(',').map(Number)) {
    const file = await generateSeason(path.resolve(repoRoot, flags.build), dir, scenes);
    printTable(`${scenes} scenes`, await measureSeason(file, scenes, Number(flags.step)));
  }
} finally {
  await rm(dir, { recursive: true, force: true });
}
