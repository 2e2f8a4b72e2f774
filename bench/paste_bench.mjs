// Times, in Chromium against the test server: one backend call from the page
// over its kept-alive connection, and spreadsheet pastes into the scene table
// (60 and 500 rows by default) until every row is stored; each paste must be
// stored exactly once, in order, with its cast. With --scenes the pastes go
// below the scenes of a generated season (breakdown_bench), and a fill-down
// of 500 cells of its stored rows is timed too. Each bulk write is shown
// beside its commands' own time in the backend (the server's time running
// them, back to back), with the first pasted row's paint. The page can be
// slowed down (Chromium's CPU throttling) to come nearer a slower engine or
// a loaded machine. Goals: a call in a few milliseconds, the 60-row paste
// within 1 s; the 500-row paste and the fill-down stored within 1.25x their
// commands' own time and within 2 s, the first pasted row painted within 100 ms.
// Run: node bench/paste_bench.mjs [build-dir] [--rows 60,500] [--scenes N] [--slowdown N]
import { execFileSync } from 'node:child_process';
import { copyFile, mkdtemp, rm } from 'node:fs/promises';
import { loadavg, tmpdir } from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { spreadsheetSceneLines } from './page_tools.mjs';

const { values, positionals } = parseArgs({
  allowPositionals: true,
  options: {
    rows: { type: 'string', default: '60,500' },
    scenes: { type: 'string', default: '0' },
    slowdown: { type: 'string', default: '1' },
  },
});
// The harness reads the build folder when it loads, so it is set first.
if (positionals[0]) process.env.QM_BUILD_DIR = path.resolve(positionals[0]);
const { openSession } = await import('../tests/browser/harness.mjs');
const sizes = values.rows.split(',').map(Number);
const seasonScenes = Number(values.scenes);
const slowdown = Number(values.slowdown);
const buildDir = path.resolve(process.env.QM_BUILD_DIR ?? 'build');

/** Reads until `ready` holds, for up to ten minutes; gives the last reading. */
async function waitFor(read, ready) {
  const end = Date.now() + 600_000;
  for (;;) {
    const value = await read();
    if (ready(value) || Date.now() > end) return value;
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

const work = await mkdtemp(path.join(tmpdir(), 'qm-paste-bench-'));
let season = null;
if (seasonScenes > 0) {
  season = path.join(work, 'season.db');
  execFileSync(path.join(buildDir, 'bench', 'breakdown_bench'), [
    `--scenes=${seasonScenes}`,
    `--keep-season=${season}`,
    '--benchmark_list_tests=true',
  ]);
}

/** A session on a fresh project (or a copy of the season) with the table shown. */
async function openProject(s) {
  if (season) {
    const copy = path.join(s.files, 'Season.db');
    await copyFile(season, copy);
    await s.command('open_project', { path: copy });
  } else {
    await s.command('create_project', { path: path.join(s.files, 'Bench.db'), title: 'Bench' });
  }
  await s.command('upsert_character', {
    input: { character_name: 'Anna', character_type: 'principal', role_number: '1' },
  });
  await s.load();
  await s.page.locator('[data-row="0"][data-col="1"]').waitFor();
  if (slowdown > 1) {
    const cdp = await s.page.context().newCDPSession(s.page);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: slowdown });
  }
  return (await s.command('list_scenes')).length;
}

/** Scrolls the grid so that data row `row` is drawn, and gives its cell. */
async function cellAt(page, row, col) {
  await page.evaluate((r) => {
    const first = document.querySelector('[data-row][data-col]');
    let box = first;
    while (box && !(box.scrollHeight > box.clientHeight && /(auto|scroll)/.test(getComputedStyle(box).overflowY))) {
      box = box.parentElement;
    }
    const rowHeight = first.closest('[role="row"]').getBoundingClientRect().height;
    box.scrollTop = Math.max(0, r * rowHeight - box.clientHeight / 2);
  }, row);
  const cell = page.locator(`[data-row="${row}"][data-col="${col}"]`);
  await cell.waitFor();
  return cell;
}

/** Resolves in the page with the time from the next key press until `row`'s cell shows `text` in a frame. */
function paintAfterKey(page, row, col, text) {
  return page.evaluate(
    ([r, c, t]) =>
      new Promise((resolve) => {
        let pressed = 0;
        window.addEventListener('keydown', () => (pressed = performance.now()), { capture: true, once: true });
        const look = (now) => {
          const el = document.querySelector(`[data-row="${r}"][data-col="${c}"]`);
          if (pressed && el && (el.value ?? el.textContent) === t) resolve(now - pressed);
          else requestAnimationFrame(look);
        };
        requestAnimationFrame(look);
      }),
    [row, col, text],
  );
}

function line(name, elapsed, floor, extra = '') {
  const ratio = floor > 0 ? ` = ${(elapsed / floor).toFixed(2)}x` : '';
  console.log(`${name}: ${elapsed} ms, commands' own time ${floor.toFixed(0)} ms${ratio}${extra}`);
}

async function pasteRows(count, { timeCall }) {
  const s = await openSession();
  try {
    const base = await openProject(s);
    const { page } = s;
    if (timeCall) {
      const calls = 200;
      const perCall = await page.evaluate(async (n) => {
        const ipc = window.webkit.messageHandlers.ipc;
        await ipc.postMessage(JSON.stringify({ cmd: 'list_story_days', args: {} }));
        const start = performance.now();
        for (let i = 0; i < n; i++) await ipc.postMessage(JSON.stringify({ cmd: 'list_story_days', args: {} }));
        return (performance.now() - start) / n;
      }, calls);
      console.log(`one call from the page: ${perCall.toFixed(2)} ms (mean of ${calls})`);
    }

    const lines = spreadsheetSceneLines(count);
    await page.context().grantPermissions(['clipboard-read', 'clipboard-write']);
    await page.evaluate((t) => navigator.clipboard.writeText(t), lines.join('\r\n'));
    await (await cellAt(page, base, 0)).click();
    const painted = paintAfterKey(page, base, 2, 'Scene 1');
    const before = await s.commandTime();
    const start = Date.now();
    await page.keyboard.press('Control+v');
    const pasted = (list) => list.slice(base);
    const stored = await waitFor(
      () => s.command('list_scenes'),
      (list) => list.length >= base + count && pasted(list).every((scene) => scene.synopsis !== null),
    );
    // The casts go after the scenes' fields.
    const castOf = (scene) => s.command('list_scene_characters', { sceneId: scene.id });
    await waitFor(
      () => castOf(stored.at(-1)),
      (c) => c.length > 0,
    );
    const elapsed = Date.now() - start;
    const floor = (await s.commandTime()) - before;
    const mine = pasted(stored);
    const inOrder = mine.length === count && mine.every((scene, i) => scene.title === `Scene ${i + 1}`);
    const casts = await Promise.all(mine.map(castOf));
    const cast = casts.every((c) => c.length === 1);
    line(
      `${count}-row paste below ${base} scenes stored`,
      elapsed,
      floor,
      `, first row painted ${(await painted).toFixed(0)} ms, ${mine.length} scenes, ` +
        `${inOrder ? 'each once, in order' : 'NOT each once in order'}${cast ? '' : ', casts missing'}`,
    );
  } finally {
    await s.close();
  }
}

async function fillDown(count) {
  const s = await openSession();
  try {
    await openProject(s);
    const { page } = s;
    const source = await cellAt(page, 0, 2);
    await source.click();
    await page.keyboard.press('Control+a');
    await page.keyboard.type('Filled');
    // Committed first: a fill-down copies the source row's stored text.
    await page.keyboard.press('Enter');
    await source.click();
    // The selection grows row by row, as the user's keys grow it, to the last target.
    for (let i = 0; i < count; i++) await page.keyboard.press('Shift+ArrowDown');
    const before = await s.commandTime();
    const start = Date.now();
    await page.keyboard.press('Control+d');
    const list = await waitFor(
      () => s.command('list_scenes'),
      (l) => l.slice(0, count + 1).every((scene) => scene.title === 'Filled'),
    );
    const elapsed = Date.now() - start;
    const filled = list.slice(0, count + 1).every((scene) => scene.title === 'Filled');
    line(`fill-down of ${count} cells stored`, elapsed, (await s.commandTime()) - before, filled ? '' : ', NOT all');
  } finally {
    await s.close();
  }
}

try {
  console.log(
    `page slowed down ${slowdown}x, load average ${loadavg()
      .map((l) => l.toFixed(1))
      .join(' ')}`,
  );
  for (const [i, count] of sizes.entries()) await pasteRows(count, { timeCall: i === 0 });
  if (seasonScenes >= 501) await fillDown(500);
} finally {
  await rm(work, { recursive: true, force: true });
}
