// A long session in the program's window on a season: a seeded mix of grid
// edits typed with real keys, view switches, and an export every few
// minutes. Prints per minute the key-to-paint median, the view switches'
// times and the web process's size, then their growth per hour, and at the
// end checks every edit in the project file.
import { exportPdf, environment, openWindow, settle, waitFor } from './window_driver.mjs';
import { FRAME_MS, quantile } from './page_tools.mjs';
import { pressCell, scrollToRow, seasonLead, showView, sql, SHOWN } from './season_steps.mjs';

/** A small seeded generator (mulberry32): the same seed gives the same session. */
function generator(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

/** The growth per hour of a series sampled once a minute: its least-squares slope times 60. */
export function growthPerHour(samples) {
  const points = samples.map((y, x) => [x, y]).filter(([, y]) => !Number.isNaN(y));
  if (points.length < 2) return NaN;
  const mx = points.reduce((s, [x]) => s + x, 0) / points.length;
  const my = points.reduce((s, [, y]) => s + y, 0) / points.length;
  const sxy = points.reduce((s, [x, y]) => s + (x - mx) * (y - my), 0);
  const sxx = points.reduce((s, [x]) => s + (x - mx) ** 2, 0);
  return (sxy / sxx) * 60;
}

const LETTERS = 'abcdefghijklmnopqrstuvwxyz';

/** One edit: a random scene's descriptor replaced by a new word typed key by key, committed with Enter. */
async function edit(win, random, ids, expected, count) {
  const row = Math.floor(random() * ids.length);
  await scrollToRow(win, row);
  if (!(await win.evaluate(pressCell(row, 2)))) throw new Error(`the descriptor of row ${row} took no focus`);
  const word = `${Array.from({ length: 5 }, () => LETTERS[Math.floor(random() * 26)]).join('')}${count}`;
  await win.request({ op: 'key', name: 'a', ctrl: true });
  for (const letter of word) {
    await win.request({ op: 'key', name: letter });
    // About a typist's pace, and each key's paint is over before the next.
    await win.evaluate(settle(80));
  }
  await win.request({ op: 'key', name: 'Return' });
  expected.set(ids[row], word);
}

/** Overview and back to the Scenes table, each until painted. */
async function viewSwitch(win) {
  const overview = await showView(win, 'Overview', SHOWN.overview);
  const scenes = await showView(win, 'Scenes', SHOWN.scenes);
  await win.evaluate(settle(500));
  return { overview, scenes };
}

const fixed = (value, digits = 1) => (Number.isNaN(value) ? 'n/a' : value.toFixed(digits));

/**
 * Runs the session for `minutes` on `file` (a copy of the season) and
 * prints its figures; gives the summary with the goals met or missed.
 */
export async function longSession({ work, modeSettings, windowOptions, file, minutes, seed, exportEvery }) {
  const ids = (await sql(file, 'SELECT id FROM scene ORDER BY position')).split('\n').map(Number);
  const lead = await seasonLead(file);
  const { env, home } = await environment(work, modeSettings);
  // Opened once on fresh settings, the season is reopened by the next start, as a user's is.
  const opener = await openWindow(env, windowOptions);
  try {
    await opener.evaluate(waitFor('[data-screen="dashboard"]'));
    await opener.command('open_project', { path: file });
  } finally {
    await opener.close();
  }
  const win = await openWindow(env, windowOptions);
  const random = generator(seed);
  const expected = new Map();
  const rows = [];
  let edits = 0;
  let failedEdits = 0;
  let exports = 0;
  try {
    await win.evaluate(waitFor(SHOWN.scenes));
    // Start-up is over when the page has been still for a while.
    await win.evaluate(settle(2000));
    await win.tool('watchKeys');
    const started = performance.now();
    let minute = { overview: [], scenes: [] };
    let lastSwitch = started;
    let lastExport = started;
    let minuteEnd = started + 60_000;
    console.log(`minute  key-to-paint median ms (keys)  Overview ms  Scenes table ms  web process MB  edits`);
    while (performance.now() - started < minutes * 60_000) {
      const now = performance.now();
      if (now - lastExport >= exportEvery * 60_000) {
        lastExport = now;
        const pdf = await exportPdf(win, home, 1);
        exports++;
        console.error(`  export ${exports}: ${pdf.pages} pages in ${fixed(pdf.seconds)} s`);
        await showView(win, 'Scenes', SHOWN.scenes);
      } else if (now - lastSwitch >= 20_000) {
        lastSwitch = now;
        const times = await viewSwitch(win);
        minute.overview.push(times.overview);
        minute.scenes.push(times.scenes);
      } else {
        edits++;
        try {
          await edit(win, random, ids, expected, edits);
        } catch (error) {
          // One edit that could not be made does not end the session; it is counted.
          failedEdits++;
          console.error(`  edit ${edits} could not be made: ${error.message.split('\n')[0]}`);
          await win.request({ op: 'key', name: 'Escape' });
        }
      }
      if (performance.now() >= minuteEnd) {
        minuteEnd += 60_000;
        const keys = await win.evaluate('const keys = window.__benchKeys; window.__benchKeys = []; return keys;');
        const { now: mb } = await win.request({ op: 'memory' });
        const row = {
          keys: quantile(keys, 0.5),
          count: keys.length,
          overview: quantile(minute.overview, 0.5),
          scenes: quantile(minute.scenes, 0.5),
          mb,
        };
        rows.push(row);
        minute = { overview: [], scenes: [] };
        console.log(
          `${String(rows.length).padStart(6)}  ${fixed(row.keys).padStart(10)} (${row.count})`.padEnd(36) +
            `${fixed(row.overview, 0).padStart(11)}  ${fixed(row.scenes, 0).padStart(15)}  ${fixed(mb, 0).padStart(14)}  ${edits}`,
        );
      }
    }
    // Leaving the table queues the save of any row still being edited.
    await showView(win, 'Overview', SHOWN.overview);
    await win.evaluate(settle(5000));
  } finally {
    await win.close();
  }
  const stored = new Map(
    (await sql(file, `SELECT id || char(9) || title FROM scene WHERE id IN (${[...expected.keys()].join(',') || 0})`))
      .split('\n')
      .filter(Boolean)
      .map((line) => line.split('\t'))
      .map(([id, title]) => [Number(id), title]),
  );
  const lost = [...expected].filter(([id, word]) => stored.get(id) !== word);
  for (const [id, word] of lost.slice(0, 20))
    console.log(`  edit lost: scene ${id} should read "${word}", the file holds "${stored.get(id)}"`);
  const first = rows[0] ?? {};
  const last = rows.at(-1) ?? {};
  const summary = {
    minutes: rows.length,
    'scenes edited': expected.size,
    'edits that could not be made': failedEdits,
    'edits lost': lost.length,
    exports,
    'key-to-paint median, first minute': first.keys,
    'key-to-paint median, last minute': last.keys,
    'key-to-paint growth per hour': growthPerHour(rows.map((r) => r.keys)),
    'Overview shown, first / last minute': [first.overview, last.overview],
    'Scenes table shown, first / last minute': [first.scenes, last.scenes],
    'Overview growth per hour (ms)': growthPerHour(rows.map((r) => r.overview)),
    'Scenes table growth per hour (ms)': growthPerHour(rows.map((r) => r.scenes)),
    'web process MB, first / last minute': [first.mb, last.mb],
    'web process growth per hour (MB)': growthPerHour(rows.map((r) => r.mb)),
    'lead (for the export)': `${lead.name}, ${lead.scenes} scenes`,
  };
  const goals = [
    ['no edit lost', lost.length === 0],
    [
      `key-to-paint median at the last minute within one frame (${fixed(FRAME_MS)} ms) of the first`,
      last.keys <= first.keys + FRAME_MS,
    ],
    ['Overview at the end <= 1.25x its first time', last.overview <= 1.25 * first.overview],
    ['Scenes table at the end <= 1.25x its first time', last.scenes <= 1.25 * first.scenes],
  ];
  return { summary, goals };
}
