// The page at season scale in the program's own window (WebKitGTK under a
// headless X server with a session bus), in each rendering mode: the figures
// of page_bench.mjs (which measures the same page in Chromium) taken where
// users run it. Not a test: it prints figures beside goals.
//
// Usage: node bench/window_bench.mjs [--build=DIR] [--scenes=5000] [--modes=chosen,default,off]
//                                    [--runs=3] [--starts=5] [--principals=4] [--only=startup|grid|paste|season|pdf]
//                                    [--remote=FILE] [--log=FILE]
// Needs DIR/bench/window_remote and DIR/bench/breakdown_bench (make build).
// Each run starts the window afresh (its own settings folder, display and bus)
// on a copy of the season; the table shows the median of the runs, each
// run's figure after it. A mode is a set of the engine's environment
// settings, put in place of any the caller has. --remote runs another build
// of the window, to compare two. --only=pdf skips the grid's figures; the
// export's status and the web process's size are shown every 5 s while it runs.
// --log appends the window's standard error (the engine's messages) to FILE;
// without it they are dropped.
import { spawn } from 'node:child_process';
import { copyFile, mkdir, mkdtemp, open, readFile, rm, writeFile } from 'node:fs/promises';
import { loadavg, tmpdir } from 'node:os';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import {
  pageTools,
  plainTablePage,
  quantile,
  frameSummary,
  spreadsheetSceneLines,
  FRAME_MS,
  PLAIN_ROWS,
} from './page_tools.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const { values: flags } = parseArgs({
  options: {
    build: { type: 'string', default: 'build' },
    scenes: { type: 'string', default: '5000' },
    modes: { type: 'string', default: 'chosen,default,off' },
    runs: { type: 'string', default: '3' },
    starts: { type: 'string', default: '5' },
    principals: { type: 'string', default: '4' },
    only: { type: 'string' },
    // Another build of the window (a copy of window_remote made before a change, say).
    remote: { type: 'string' },
    log: { type: 'string' },
  },
});

// The engine's settings of each rendering mode. "chosen" sets none, so the
// program picks the mode from the graphics path as it does for users;
// "default" asks for compositing, so the program leaves WebKit's own default.
const MODES = {
  chosen: {},
  default: { WEBKIT_FORCE_COMPOSITING_MODE: '1' },
  off: { WEBKIT_DISABLE_COMPOSITING_MODE: '1' },
  'no-dmabuf': { WEBKIT_DISABLE_DMABUF_RENDERER: '1' },
};
const STEPS = [120, 240];
const remoteBinary = flags.remote
  ? path.resolve(flags.remote)
  : path.resolve(root, flags.build, 'bench', 'window_remote');

function run(command, args) {
  return new Promise((resolve, reject) => {
    const child = spawn(command, args, {
      stdio: ['ignore', 'ignore', 'inherit'],
    });
    child.once('error', reject);
    child.once('exit', (code) => (code === 0 ? resolve() : reject(new Error(`${command} exited with ${code}`))));
  });
}

// ---- one window under control ----

/** The environment of one start: its own folders, the mode's engine settings and no other. */
async function environment(work, mode) {
  const home = await mkdtemp(path.join(work, 'home-'));
  await mkdir(path.join(home, 'Documents'));
  await writeFile(path.join(home, 'user-dirs.dirs'), `XDG_DOCUMENTS_DIR="${home}/Documents"\n`);
  const env = Object.fromEntries(Object.entries(process.env).filter(([name]) => !name.startsWith('WEBKIT_')));
  return {
    home,
    env: {
      ...env,
      ...MODES[mode],
      XDG_CONFIG_HOME: home,
      XDG_DATA_HOME: path.join(home, 'data'),
      XDG_CACHE_HOME: path.join(home, 'cache'),
      GSETTINGS_BACKEND: 'memory',
      NO_AT_BRIDGE: '1',
    },
  };
}

/** Starts the window (or the bare one) and gives a handle to drive it. */
async function openWindow(env, { bare = false } = {}) {
  const args = ['-a', '-s', '-screen 0 1280x800x24', 'dbus-run-session', '--', remoteBinary];
  if (bare) args.push('--bare');
  const log = flags.log ? await open(path.resolve(flags.log), 'a') : null;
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
const find = (selector, text = null, { click = false, timeoutMs = 120_000 } = {}) => `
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
const waitFor = (selector, text = null) => find(selector, text);
const click = (selector, text = null) => find(selector, text, { click: true });

const settle = (ms) => `await new Promise((r) => setTimeout(r, ${ms})); return 1;`;

/** The first time the page drew any content, in ms from the process's start. */
async function firstContent(win) {
  const { fcp, origin } = await win.evaluate(`
    for (let i = 0; i < 3000 && !performance.getEntriesByName('first-contentful-paint').length; i++)
      await new Promise((r) => setTimeout(r, 5));
    return {fcp: performance.getEntriesByName('first-contentful-paint')[0]?.startTime ?? null, origin: performance.timeOrigin};`);
  return fcp === null ? NaN : origin + fcp - win.processStart;
}

// ---- the figures of one run ----

/** A run's figures, each also shown on standard error as it is taken: a run takes minutes. */
function shownAsTaken(label) {
  return new Proxy(
    {},
    {
      set(target, name, value) {
        console.error(`  ${label}: ${String(name)}: ${format(value)}`);
        target[name] = value;
        return true;
      },
    },
  );
}

async function startupRun(work, mode) {
  const figures = {};
  for (const [name, bare] of [
    ['start-up: bare WebKitGTK window, first content', true],
    ['start-up: program window, first content', false],
  ]) {
    const { env } = await environment(work, mode);
    const win = await openWindow(env, { bare });
    figures[name] = await firstContent(win);
    if (!bare) {
      await win.evaluate(waitFor('[data-screen="dashboard"]'));
      const { at, origin } = await win.evaluate(
        `await new Promise((r) => requestAnimationFrame(() => setTimeout(r))); return {at: performance.now(), origin: performance.timeOrigin};`,
      );
      figures['start-up: program window, dashboard shown (at most)'] = origin + at - win.processStart;
    }
    await win.close();
  }
  return figures;
}

async function pasteRun(work, mode) {
  const { env, home } = await environment(work, mode);
  const win = await openWindow(env);
  try {
    await win.evaluate(waitFor('[data-screen]'));
    await win.command('create_project', {
      path: path.join(home, 'Bench.db'),
      title: 'Bench',
    });
    await win.command('upsert_character', {
      input: {
        character_name: 'Anna',
        character_type: 'principal',
        role_number: '1',
      },
    });
    await win.request({ op: 'reload' });
    await win.evaluate(waitFor('[data-row="0"][data-col="1"]'));
    const lines = spreadsheetSceneLines(60);
    await win.request({ op: 'clipboard', text: lines.join('\r\n') });
    // A real press on the first cell, as a user's click gives it.
    await win.evaluate(`
      const cell = document.querySelector('[data-row="0"][data-col="0"]');
      const box = cell.getBoundingClientRect();
      const at = {bubbles: true, cancelable: true, clientX: box.left + 4, clientY: box.top + 4, button: 0};
      for (const type of ['pointerdown', 'mousedown', 'pointerup', 'mouseup', 'click'])
        cell.dispatchEvent(new (type.startsWith('pointer') ? PointerEvent : MouseEvent)(type, at));
      cell.focus();
      await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
      return 1;`);
    const started = performance.now();
    await win.request({ op: 'key', name: 'v', ctrl: true });
    const stored = await win.evaluate(`
      const call = async () => JSON.parse(await window.webkit.messageHandlers.ipc.postMessage(
          JSON.stringify({key: window.__QUILLAMORE__.key, cmd: 'list_scenes', args: {}}))).ok;
      for (let i = 0; i < 1200; i++) {
        const list = await call();
        if (list.length === 60 && list.every((s) => s.synopsis !== null)) return true;
        await new Promise((r) => setTimeout(r, 25));
      }
      return false;`);
    return {
      '60-row paste (GTK clipboard, Ctrl+V) stored': stored ? performance.now() - started : NaN,
    };
  } finally {
    await win.close();
  }
}

/**
 * A whole scroll at `step` px a frame: the page's frame callbacks' intervals
 * and the intervals between the window's draws of the webview. A change of
 * the document between two of the engine's frames (a timer's drawing) can
 * bring its next frame callbacks forward, so the page's intervals alone may
 * count frames the window never shows.
 */
async function scrollFigures(win, figures, name, selector, step) {
  const before = await win.request({ op: 'draws' });
  const frames = frameSummary(await win.tool('scrollFrames', { selector, step }));
  const { draws, cpu_ms: cpuMs } = await win.request({ op: 'draws' });
  // As with the page's frames, the first ones carry the start.
  const shown = frameSummary(draws.slice(3).map((at, i) => at - draws[i + 2]));
  figures[`${name} at ${step} px a frame: median`] = frames.median;
  figures[`${name} at ${step} px a frame: p95`] = frames.p95;
  figures[`${name} at ${step} px a frame: frames`] = frames.n;
  figures[`${name} at ${step} px a frame: shown median`] = shown.median;
  figures[`${name} at ${step} px a frame: shown p95`] = shown.p95;
  figures[`${name} at ${step} px a frame: shown`] = shown.n;
  // What the scroll costs the engine, whatever the frames it makes of it.
  figures[`${name} at ${step} px a frame: web process CPU ms per 1,000 px`] =
    ((cpuMs - before.cpu_ms) * 1000) / (frames.n * step);
}

/** Opens the season in the window: the page reopens the project it opened last. */
async function openSeason(win, file) {
  await win.command('open_project', { path: file });
  await win.request({ op: 'reload' });
  await win.evaluate(waitFor('[data-screen="project"]'));
  await win.evaluate(waitFor('[data-index]'));
  // Start-up is over when the page has been still for a while.
  await win.evaluate(settle(2000));
}

async function keypress(win) {
  await win.tool('watchKeys');
  await win.evaluate(`
    const box = document.querySelector('[data-index]').closest('[data-index]').parentElement;
    let el = box; while (el && !(el.scrollHeight > el.clientHeight)) el = el.parentElement;
    if (el) el.scrollTop = 0;
    await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
    // Rows scrolled in get their fields once the scroll has stopped.
    let field = null;
    for (let i = 0; i < 500 && !field; i++) {
      field = document.querySelector('[data-index] input[type="text"]');
      if (!field) await new Promise((r) => setTimeout(r, 10));
    }
    field.focus();
    return 1;`);
  await win.request({ op: 'key', name: 'End' });
  for (let i = 0; i < 40; i++) {
    await win.request({ op: 'key', name: 'x' });
    await win.evaluate(settle(60));
  }
  for (let i = 0; i < 40; i++) await win.request({ op: 'key', name: 'BackSpace' });
  await win.evaluate(settle(300));
  const keys = (await win.evaluate('return window.__benchKeys;')).slice(1, 41);
  await win.request({ op: 'key', name: 'Escape' });
  return keys;
}

/** Exports the first `principals` principals' scene lists as one PDF; seconds a page and memory. */
async function exportPdf(win, home, principals) {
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

async function seasonRun(work, mode, season, scenes) {
  const { env, home } = await environment(work, mode);
  const file = path.join(home, 'season.db');
  await copyFile(season, file);
  const win = await openWindow(env);
  const figures = shownAsTaken(`${scenes} scenes, ${mode}`);
  try {
    // The floor: a plain table in the same webview, in place of the page, before the season opens.
    await win.evaluate(waitFor('[data-screen]'));
    await win.call(plainTablePage, PLAIN_ROWS);
    const plainName = `plain ${PLAIN_ROWS}-row table`;
    for (const step of STEPS) await scrollFigures(win, figures, plainName, 'tbody tr', step);
    await openSeason(win, file);
    if (flags.only !== 'pdf') {
      for (const step of STEPS) {
        await scrollFigures(win, figures, 'scene grid', '[data-index]', step);
        for (const p95 of ['p95', 'shown p95'])
          figures[`scene grid at ${step} px a frame: ${p95} / plain ${p95}`] =
            figures[`scene grid at ${step} px a frame: ${p95}`] / figures[`${plainName} at ${step} px a frame: ${p95}`];
      }
      const jumps = await win.tool('blankAfterJumps', {
        selector: '[data-index]',
        rowSelector: '[data-index]',
      });
      figures['scene grid, 1,000 px jumps blank one frame on'] = jumps.blank;
      figures['scene grid, 1,000 px jumps made'] = jumps.jumps;
      const keys = await keypress(win);
      figures['keypress in a cell to paint: median'] = quantile(keys, 0.5);
      figures['keypress in a cell to paint: p95'] = quantile(keys, 0.95);
    }
    if (flags.only === 'grid') return figures;

    await win.evaluate(click('nav button', 'Characters'));
    await win.evaluate(waitFor('[title="Quillamore"]'));
    // The grid's thousands of scroll frames leave the engine collecting their
    // garbage for seconds; a user picks a name from a list already seen.
    await win.evaluate(settle(2000));
    await win.tool('watchKeys');
    figures['busiest character history shown'] = await win.evaluate(
      `return window.__bench.clickUntilShown({target: document.querySelector('[title="Quillamore"]'), selector: '[data-history-scene]'});`,
    );
    figures['busiest character history: web process MB'] = (await win.request({ op: 'memory' })).now;
    const history = frameSummary(
      await win.tool('scrollFrames', {
        selector: '[data-history-scene]',
        step: 120,
      }),
    );
    figures['busiest character history at 120 px a frame: p95'] = history.p95;
    figures['overview shown'] = await win.evaluate(`
      const button = [...document.querySelectorAll('nav button')].find((b) => b.textContent.trim() === 'Overview');
      return window.__bench.clickUntilShown({target: button, selector: '[data-overview-scene]'});`);
    figures['overview: web process MB'] = (await win.request({ op: 'memory' })).now;
    const overview = frameSummary(
      await win.tool('scrollFrames', {
        selector: '[data-overview-scene]',
        step: 120,
      }),
    );
    figures['overview at 120 px a frame: p95'] = overview.p95;

    const pdf = await exportPdf(win, home, Number(flags.principals));
    figures[`PDF, ${flags.principals} principals' lists combined: pages`] = pdf.pages;
    figures[`PDF, ${flags.principals} principals' lists combined: s a page`] = pdf.seconds / pdf.pages;
    figures['PDF: web process MB before'] = pdf.before;
    figures['PDF: web process peak MB'] = pdf.peak;
    figures['PDF: web process MB 5 s after'] = pdf.after;
  } catch (error) {
    // The figures taken so far still count; the table shows the rest as missing.
    console.error(`  ${scenes} scenes, ${mode}: the run stopped: ${error.message}`);
  } finally {
    await win.close();
  }
  return figures;
}

// ---- goals and the table ----

/** Each figure's goal, given the run's other figures (medians); null where the figure is a floor or a count. */
function goalOf(name, all) {
  const step = /at (\d+) px a frame: p95$/.exec(name)?.[1];
  if (name.startsWith('scene grid') && step)
    return {
      text: `<= ${(1.25 * all[`plain ${PLAIN_ROWS}-row table at ${step} px a frame: p95`]).toFixed(1)} (1.25x plain)`,
      max: 1.25 * all[`plain ${PLAIN_ROWS}-row table at ${step} px a frame: p95`],
    };
  if (name.endsWith('p95 / plain p95')) return { text: '<= 1.25', max: 1.25 };
  if (name.endsWith('shown p95 / plain shown p95')) return { text: '<= 1.25', max: 1.25 };
  if (name.endsWith('blank one frame on')) return { text: '0', max: 0 };
  if (name === 'keypress in a cell to paint: median') return { text: `<= ${FRAME_MS.toFixed(1)} ms`, max: FRAME_MS };
  if (name.startsWith('60-row paste')) return { text: '<= 1000 ms', max: 1000 };
  if (name === 'busiest character history shown') return { text: '<= 300 ms', max: 300 };
  if (name === 'overview shown') return { text: '<= 500 ms', max: 500 };
  if (name.endsWith('s a page')) return { text: '<= 0.5 s', max: 0.5 };
  if (name === 'PDF: web process peak MB') return { text: '< 1500 MB (40 principals)', max: 1500 };
  if (name === 'PDF: web process MB 5 s after')
    return {
      text: `<= ${(all['PDF: web process MB before'] + 100).toFixed(0)} (before + 100)`,
      max: all['PDF: web process MB before'] + 100,
    };
  if (name === 'start-up: program window, first content') {
    const bare = all['start-up: bare WebKitGTK window, first content'];
    return {
      text: `<= ${(1.15 * bare).toFixed(0)} ms (1.15x bare)`,
      max: 1.15 * bare,
    };
  }
  if (/(history|overview) at 120 px a frame: p95$/.test(name))
    return { text: `near ${FRAME_MS.toFixed(1)} ms`, max: null };
  return null;
}

const format = (value) =>
  Number.isNaN(value) ? 'n/a' : Math.abs(value) >= 100 || Number.isInteger(value) ? value.toFixed(0) : value.toFixed(2);

function median(values) {
  const sorted = values.filter((v) => !Number.isNaN(v)).sort((a, b) => a - b);
  return sorted.length ? sorted[Math.floor(sorted.length / 2)] : NaN;
}

function printTable(title, runsByMode) {
  const modes = Object.keys(runsByMode);
  const names = [...new Set(modes.flatMap((m) => runsByMode[m].flatMap((r) => Object.keys(r))))];
  const medians = Object.fromEntries(
    modes.map((m) => [m, Object.fromEntries(names.map((n) => [n, median(runsByMode[m].map((r) => r[n] ?? NaN))]))]),
  );
  const rows = names.map((name) => [
    name,
    ...modes.map((m) => {
      const goal = goalOf(name, medians[m]);
      const value = medians[m][name];
      const mark = goal && goal.max !== null && !Number.isNaN(value) ? (value <= goal.max ? ' ok' : ' MISS') : '';
      return `${format(value)}${mark} [${runsByMode[m].map((r) => format(r[name] ?? NaN)).join(' ')}]`;
    }),
    modes.map((m) => goalOf(name, medians[m])?.text ?? '').find((t) => t) ?? '',
  ]);
  const header = ['figure (ms unless said)', ...modes.map((m) => `${m}: median [runs]`), 'goal'];
  const widths = header.map((h, i) => Math.max(h.length, ...rows.map((r) => String(r[i]).length)));
  console.log(`\n${title}`);
  for (const row of [header, ...rows]) console.log(row.map((c, i) => String(c).padEnd(widths[i])).join('  '));
}

const load = () =>
  loadavg()
    .map((l) => l.toFixed(2))
    .join(' ');

const work = await mkdtemp(path.join(tmpdir(), 'qm-window-bench-'));
try {
  const modes = flags.modes.split(',');
  for (const mode of modes) if (!MODES[mode]) throw new Error(`unknown mode ${mode}; known: ${Object.keys(MODES)}`);
  const runs = Number(flags.runs);
  console.log(`load average at the start: ${load()}`);
  const only = flags.only;
  if (!only || only === 'startup') {
    const byMode = Object.fromEntries(modes.map((m) => [m, []]));
    // Every mode meets the machine in turns; the first start of each makes the caches.
    for (const mode of modes) await startupRun(work, mode);
    for (let k = 0; k < Number(flags.starts); k++) {
      for (const mode of modes) {
        byMode[mode].push(await startupRun(work, mode));
        console.error(`  start-up ${mode} #${k + 1}: ${JSON.stringify(byMode[mode].at(-1))}`);
      }
    }
    printTable(`start-up, ${flags.starts} starts (load average ${load()})`, byMode);
  }
  if (!only || only === 'paste') {
    const byMode = Object.fromEntries(modes.map((m) => [m, []]));
    for (let k = 0; k < runs; k++) {
      for (const mode of modes) {
        byMode[mode].push(await pasteRun(work, mode));
        console.error(`  paste ${mode} #${k + 1}: ${JSON.stringify(byMode[mode].at(-1))}`);
      }
    }
    printTable(`paste into an empty project, ${runs} runs (load average ${load()})`, byMode);
  }
  if (!only || only === 'season' || only === 'grid' || only === 'pdf') {
    for (const scenes of flags.scenes.split(',').map(Number)) {
      const season = path.join(work, `season-${scenes}.db`);
      await run(path.resolve(root, flags.build, 'bench', 'breakdown_bench'), [
        `--scenes=${scenes}`,
        `--keep-season=${season}`,
        '--benchmark_list_tests=true',
      ]);
      const byMode = Object.fromEntries(modes.map((m) => [m, []]));
      for (let k = 0; k < runs; k++) {
        for (const mode of modes) {
          byMode[mode].push(await seasonRun(work, mode, season, scenes));
        }
      }
      printTable(`${scenes} scenes, ${runs} runs (load average ${load()})`, byMode);
    }
  }
} finally {
  // A web process still ending may write its shader cache meanwhile: try again.
  await rm(work, { recursive: true, force: true, maxRetries: 5, retryDelay: 200 });
}
