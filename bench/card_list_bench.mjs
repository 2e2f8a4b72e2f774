// The card lists at season scale, in Debian's Chromium through the test server:
// how long each takes from the press that shows it until it is painted, the
// page's elements once it is shown, and what the view asked the backend.
// Not a test: it prints figures beside goals.
//
// Usage: node bench/card_list_bench.mjs [--build=DIR] [--dist=DIR] [--scenes=5000] [--tries=3]
// Needs DIR/bench/breakdown_bench, DIR/tests/test_server and web/dist (make build);
// --dist serves another build of the page, to compare two.
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { generateSeason } from './season_file.mjs';

const { values: flags } = parseArgs({
  options: {
    build: { type: 'string', default: 'build' },
    dist: { type: 'string' },
    scenes: { type: 'string', default: '5000' },
    tries: { type: 'string', default: '3' },
  },
});
process.env.QM_BUILD_DIR = flags.build;
if (flags.dist) process.env.QM_DIST_DIR = path.resolve(flags.dist);
const { openSession, repoRoot } = await import('../tests/browser/harness.mjs');
const { quantile } = await import('./page_tools.mjs');

const GOAL = '<= 300 ms';

// Counts the page's backend calls with their reply sizes.
function countCallsScript() {
  const handler = window.webkit.messageHandlers.ipc;
  const post = handler.postMessage;
  window.__benchCalls = [];
  handler.postMessage = (text) => {
    const { cmd } = JSON.parse(text);
    return post(text).then((reply) => {
      window.__benchCalls.push({ cmd, bytes: reply.length });
      return reply;
    });
  };
}

/**
 * Presses the target as a pointer does (the tabs switch on the press, not on
 * the click) and gives the time until the frame that shows `selector` is painted.
 */
async function pressUntilShown(page, locator, selector) {
  const target = await locator.elementHandle();
  return page.evaluate(
    ([t, s]) =>
      new Promise((resolve) => {
        const start = performance.now();
        const done = () => requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - start)));
        const observer = new MutationObserver(() => {
          if (document.querySelector(s)) {
            observer.disconnect();
            done();
          }
        });
        observer.observe(document.body, { childList: true, subtree: true });
        const init = { bubbles: true, cancelable: true, button: 0 };
        t.dispatchEvent(new PointerEvent('pointerdown', init));
        t.dispatchEvent(new MouseEvent('mousedown', init));
        t.dispatchEvent(new PointerEvent('pointerup', init));
        t.dispatchEvent(new MouseEvent('mouseup', init));
        t.click();
      }),
    [target, selector],
  );
}

const nav = (page, name) => page.getByRole('navigation').getByRole('button', { name, exact: true });

async function measure(file, scenes, tries) {
  const s = await openSession();
  const { page } = s;
  const rows = [];
  try {
    await page.context().addInitScript(countCallsScript);
    await s.command('open_project', { path: file });
    await s.load();
    await page.locator('[data-index]').first().waitFor({ timeout: 120_000 });
    await page.waitForTimeout(2000);

    // Each view: how to leave for a neutral view, how to show it, what marks it shown.
    const views = [
      {
        name: 'Scenes page, list tab',
        away: () => page.getByRole('tab', { name: 'Table' }).click(),
        show: () => page.getByRole('tab', { name: 'Scenes' }),
        shown: '[data-scene-card]',
      },
      {
        name: 'Locations',
        away: () => nav(page, 'Overview').click(),
        show: () => nav(page, 'Locations'),
        shown: '[data-location-card]',
      },
      {
        name: 'Story days',
        away: () => nav(page, 'Overview').click(),
        show: () => nav(page, 'Story Days'),
        shown: '[data-day-card]',
      },
      {
        name: 'Characters list',
        away: async () => {
          await nav(page, 'Overview').click();
          await nav(page, 'Characters').click();
          await page.locator('[data-index]').first().waitFor();
        },
        show: () => page.getByRole('tab', { name: 'Characters' }),
        shown: '[data-character-row]',
      },
      {
        name: "A wardrobe's Scenes tab (busiest principal)",
        away: async () => {
          await nav(page, 'Overview').click();
          await nav(page, 'Costumes').click();
          // The busiest character comes first among the principals.
          await page.locator('[data-page="costumes"] [data-character-row]').first().click();
          await page.getByRole('tab', { name: 'Wardrobe' }).waitFor();
        },
        show: () => page.getByRole('tab', { name: 'Scenes' }),
        shown: '[data-assignment-scene]',
      },
    ];
    for (const view of views) {
      const times = [];
      let calls = [];
      let elements = 0;
      for (let i = 0; i < tries; i++) {
        await view.away();
        await page.waitForTimeout(500);
        const before = await page.evaluate(() => window.__benchCalls.length);
        times.push(await pressUntilShown(page, view.show(), view.shown));
        await page.waitForTimeout(1500);
        calls = (await page.evaluate(() => window.__benchCalls.slice())).slice(before);
        elements = await page.evaluate(() => document.getElementsByTagName('*').length);
      }
      const bytes = calls.reduce((n, c) => n + c.bytes, 0);
      const asked = [...new Set(calls.map((c) => c.cmd))].join(', ') || 'nothing';
      const row = {
        view: view.name,
        shown: `${quantile(times, 0.5).toFixed(0)} ms (${times.map((t) => t.toFixed(0)).join(', ')})`,
        goal: GOAL,
        elements,
        asked: `${asked} (${(bytes / 1e6).toFixed(2)} MB)`,
      };
      console.error(`  ${row.view}: ${row.shown}, ${elements} elements, asked ${row.asked}`);
      rows.push(row);
    }
  } finally {
    await s.close();
  }
  return rows;
}

const dir = await mkdtemp(path.join(tmpdir(), 'qm-card-bench-'));
try {
  for (const scenes of flags.scenes.split(',').map(Number)) {
    console.error(`${scenes} scenes:`);
    const file = await generateSeason(path.resolve(repoRoot, flags.build), dir, scenes);
    console.table(await measure(file, scenes, Number(flags.tries)));
  }
} finally {
  await rm(dir, { recursive: true, force: true });
}
