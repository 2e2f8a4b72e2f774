// Times, in Chromium against the test server: one backend call from the page
// over its kept-alive connection, and spreadsheet pastes into the scene table
// (60 and 500 rows by default) until every row is stored; each paste must be
// stored exactly once, in order, with its cast. The page can be slowed down
// (Chromium's CPU throttling) to come nearer a slower engine or a loaded
// machine. Goals: a call in a few milliseconds, the 60-row paste within 1 s.
// Run: node bench/paste_bench.mjs [build-dir] [--rows 60,500] [--slowdown N]
import path from 'node:path';
import { parseArgs } from 'node:util';
import { spreadsheetSceneLines } from './page_tools.mjs';

const { values, positionals } = parseArgs({
  allowPositionals: true,
  options: {
    rows: { type: 'string', default: '60,500' },
    slowdown: { type: 'string', default: '1' },
  },
});
// The harness reads the build folder when it loads, so it is set first.
if (positionals[0]) process.env.QM_BUILD_DIR = path.resolve(positionals[0]);
const { openSession } = await import('../tests/browser/harness.mjs');
const sizes = values.rows.split(',').map(Number);
const slowdown = Number(values.slowdown);

/** Reads until `ready` holds, for up to ten minutes; gives the last reading. */
async function waitFor(read, ready) {
  const end = Date.now() + 600_000;
  for (;;) {
    const value = await read();
    if (ready(value) || Date.now() > end) return value;
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

async function pasteRows(count, { timeCall }) {
  const s = await openSession();
  try {
    await s.command('create_project', {
      path: path.join(s.files, 'Bench.db'),
      title: 'Bench',
    });
    await s.command('upsert_character', {
      input: {
        character_name: 'Anna',
        character_type: 'principal',
        role_number: '1',
      },
    });
    await s.load();
    const { page } = s;
    await page.locator('[data-row="0"][data-col="1"]').waitFor();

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
    await page.locator('[data-row="0"][data-col="0"]').click();
    if (slowdown > 1) {
      const cdp = await page.context().newCDPSession(page);
      await cdp.send('Emulation.setCPUThrottlingRate', { rate: slowdown });
    }
    const start = Date.now();
    await page.keyboard.press('Control+v');
    const stored = await waitFor(
      () => s.command('list_scenes'),
      (list) => list.length >= count && list.every((scene) => scene.synopsis !== null),
    );
    // The casts go after the scenes' fields.
    const castOf = (scene) => s.command('list_scene_characters', { sceneId: scene.id });
    await waitFor(
      () => castOf(stored.at(-1)),
      (c) => c.length > 0,
    );
    const elapsed = Date.now() - start;
    const inOrder = stored.length === count && stored.every((scene, i) => scene.scene_number === String(i + 1));
    const casts = await Promise.all(stored.map(castOf));
    const cast = casts.every((c) => c.length === 1);
    console.log(
      `${count}-row paste stored: ${elapsed} ms (goal ${count === 60 ? '1000 ms' : 'none'}), ` +
        `${stored.length} scenes, ${inOrder ? 'each once, in order' : 'NOT each once in order'}` +
        `${cast ? '' : ', casts missing'}`,
    );
  } finally {
    await s.close();
  }
}

console.log(`page slowed down ${slowdown}x`);
for (const [i, count] of sizes.entries()) await pasteRows(count, { timeCall: i === 0 });
