// The page at season scale in the program's own window (WebKitGTK under a
// headless X server with a session bus), in each rendering mode: the figures
// of page_bench.mjs (which measures the same page in Chromium) taken where
// users run it. Not a test: it prints figures beside goals.
//
// Usage: node bench/window_bench.mjs [--build=DIR] [--scenes=5000] [--modes=chosen,default,off]
//                                    [--runs=3] [--starts=5] [--principals=4]
//                                    [--only=startup|grid|paste|season|pdf|steps|session]
//                                    [--steps=views,orders,writes,delete,wizard]
//                                    [--remote=FILE] [--log=FILE] [--minutes=30] [--seed=1] [--export-every=5]
// Needs DIR/bench/window_remote and DIR/bench/breakdown_bench (make build).
// Each run starts the window afresh (its own settings folder, display and bus)
// on a copy of the season; the table shows the median of the runs, each
// run's figure after it. A mode is a set of the engine's environment
// settings, put in place of any the caller has. --remote runs another build
// of the window, to compare two. --only=pdf skips the grid's figures; the
// export's status and the web process's size are shown every 5 s while it runs.
// --log appends the window's standard error (the engine's messages) to FILE;
// without it they are dropped. --only=steps times a season's views, orders
// and bulk writes beside their goals (season_steps.mjs), and the setup
// wizard's Finish in a new project (wizard_finish.mjs), or the groups of them
// that --steps names; --only=session runs
// a long session of --minutes (long_session.mjs). Both run only when asked.
import { copyFile, mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import { longSession } from './long_session.mjs';
import { plainTablePage, quantile, frameSummary, spreadsheetSceneLines, FRAME_MS, PLAIN_ROWS } from './page_tools.mjs';
import { SEASON_STEPS, shownAsTaken as stepFigures, stepGoal, stepsRun } from './season_steps.mjs';
import { wizardRun } from './wizard_finish.mjs';
import {
  click,
  environment,
  exportPdf,
  format,
  load,
  makeSeason,
  median,
  openSeason,
  openWindow,
  settle,
  waitFor,
} from './window_driver.mjs';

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
    // The groups of --only=steps to take: views, orders, writes, delete (on the season) and wizard.
    steps: { type: 'string', default: [...SEASON_STEPS, 'wizard'].join(',') },
    // Another build of the window (a copy of window_remote made before a change, say).
    remote: { type: 'string' },
    log: { type: 'string' },
    // The long session (--only=session): its length, its seed and how often it exports.
    minutes: { type: 'string', default: '30' },
    seed: { type: 'string', default: '1' },
    'export-every': { type: 'string', default: '5' },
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
const windowOptions = {
  remote: flags.remote ? path.resolve(flags.remote) : path.resolve(root, flags.build, 'bench', 'window_remote'),
  log: flags.log,
};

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
    const { env } = await environment(work, MODES[mode]);
    const win = await openWindow(env, { ...windowOptions, bare });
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
  const { env, home } = await environment(work, MODES[mode]);
  const win = await openWindow(env, windowOptions);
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

async function seasonRun(work, mode, season, scenes) {
  const { env, home } = await environment(work, MODES[mode]);
  const file = path.join(home, 'season.db');
  await copyFile(season, file);
  const win = await openWindow(env, windowOptions);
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

function printTable(title, runsByMode, goalFor = goalOf) {
  const modes = Object.keys(runsByMode);
  const names = [...new Set(modes.flatMap((m) => runsByMode[m].flatMap((r) => Object.keys(r))))];
  const medians = Object.fromEntries(
    modes.map((m) => [m, Object.fromEntries(names.map((n) => [n, median(runsByMode[m].map((r) => r[n] ?? NaN))]))]),
  );
  const rows = names.map((name) => [
    name,
    ...modes.map((m) => {
      const goal = goalFor(name, medians[m]);
      const value = medians[m][name];
      const mark = goal && goal.max !== null && !Number.isNaN(value) ? (value <= goal.max ? ' met' : ' MISSED') : '';
      return `${format(value)}${mark} [${runsByMode[m].map((r) => format(r[name] ?? NaN)).join(' ')}]`;
    }),
    modes.map((m) => goalFor(name, medians[m])?.text ?? '').find((t) => t) ?? '',
  ]);
  const header = ['figure (ms unless said)', ...modes.map((m) => `${m}: median [runs]`), 'goal'];
  const widths = header.map((h, i) => Math.max(h.length, ...rows.map((r) => String(r[i]).length)));
  console.log(`\n${title}`);
  for (const row of [header, ...rows]) console.log(row.map((c, i) => String(c).padEnd(widths[i])).join('  '));
}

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
  // The steps of a season's work and the long session run only when asked for: they write to the season.
  if (only === 'steps') {
    const steps = flags.steps.split(',');
    for (const step of steps)
      if (![...SEASON_STEPS, 'wizard'].includes(step))
        throw new Error(`unknown steps ${step}; known: ${SEASON_STEPS},wizard`);
    const seasonSteps = SEASON_STEPS.filter((step) => steps.includes(step));
    for (const scenes of flags.scenes.split(',').map(Number)) {
      const season = seasonSteps.length ? await makeSeason(path.resolve(root, flags.build), work, scenes) : null;
      const byMode = Object.fromEntries(modes.map((m) => [m, []]));
      for (let k = 0; k < runs; k++) {
        for (const mode of modes) {
          const label = `${scenes} scenes, ${mode} #${k + 1}`;
          const figures = stepFigures(label);
          const run = { work, modeSettings: MODES[mode], windowOptions, figures };
          if (season) {
            const file = path.join(work, `steps-${scenes}-${mode}-${k}.db`);
            await copyFile(season, file);
            await stepsRun({ ...run, file, label, steps: seasonSteps });
          }
          // A new project of its own, whatever the season's size.
          if (steps.includes('wizard'))
            await wizardRun(run).catch((error) => console.error(`  ${label}: the wizard stopped: ${error.message}`));
          byMode[mode].push({ ...figures });
        }
      }
      printTable(`season steps, ${scenes} scenes, ${runs} runs (load average ${load()})`, byMode, stepGoal);
    }
  }
  if (only === 'session') {
    const [scenes] = flags.scenes.split(',').map(Number);
    const season = await makeSeason(path.resolve(root, flags.build), work, scenes);
    const file = path.join(work, 'session.db');
    await copyFile(season, file);
    console.log(`long session, ${scenes} scenes, ${flags.minutes} min, seed ${flags.seed}, mode ${modes[0]}`);
    const { summary, goals } = await longSession({
      work,
      modeSettings: MODES[modes[0]],
      windowOptions,
      file,
      minutes: Number(flags.minutes),
      seed: Number(flags.seed),
      exportEvery: Number(flags['export-every']),
    });
    console.log(`\nlong session, ${scenes} scenes (load average ${load()})`);
    for (const [name, value] of Object.entries(summary))
      console.log(
        `  ${name}: ${Array.isArray(value) ? value.map(format).join(' / ') : typeof value === 'number' ? format(value) : value}`,
      );
    for (const [goal, met] of goals) console.log(`  ${met ? 'met' : 'MISSED'}: ${goal}`);
  }
  if (!only || only === 'season' || only === 'grid' || only === 'pdf') {
    for (const scenes of flags.scenes.split(',').map(Number)) {
      const season = await makeSeason(path.resolve(root, flags.build), work, scenes);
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
