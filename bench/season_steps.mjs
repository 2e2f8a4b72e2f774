// The steps of a season's work in the program's window, each timed from the
// user's action until its result is painted (and, for writes, until the
// project file holds it), beside its goal: every view shown, the start-up
// that reopens the project, sort, filter, a character's delete, a 500-row
// paste and a 500-cell fill-down (the setup wizard's Finish is in
// wizard_finish.mjs). A write's goal is set by the same calls run back to
// back in the backend, without the page (bench/window_remote's replay, on a
// copy of the file as it was before the write), measured in the same run.
import { execFile } from 'node:child_process';
import { mkdtemp } from 'node:fs/promises';
import path from 'node:path';
import { promisify } from 'node:util';
import { spreadsheetSceneLines } from './page_tools.mjs';
import { click, environment, openWindow, settle, waitFor } from './window_driver.mjs';

const sh = promisify(execFile);

// The shell waits for the window's own writes rather than failing at once.
const WAIT = ['-cmd', '.timeout 30000'];

/** One answer of the sqlite3 shell on `file`, opened read-only. */
export async function sql(file, query) {
  const { stdout } = await sh('sqlite3', [...WAIT, '-readonly', file, query]);
  return stdout.trim();
}

/** A consistent copy of a project file, through SQLite's own backup. */
export async function backup(file, copy) {
  await sh('sqlite3', [...WAIT, file, `.backup '${copy.replaceAll("'", "''")}'`]);
}

export const VIEW_GOAL_MS = 300;
export const PAINT_GOAL_MS = 100;
export const WRITE_GOAL_MS = 2000;
export const WRITE_GOAL_RATIO = 1.25;
// A write's count ("Saving 120 of 500…") is due once it has taken this long.
export const COUNT_AFTER_MS = 1000;
export const COUNT_SHOWN = 'first save count painted';

// In the page: the first element of `selector` whose text begins with `text`.
export const element = (selector, text = null) =>
  `[...document.querySelectorAll(${JSON.stringify(selector)})].find((e) => ${JSON.stringify(text)} === null || e.textContent.trim().startsWith(${JSON.stringify(text)}))`;

// What shows each view with its content (not a loading state): data
// attributes and roles the pages already have, so a list drawn another way
// (a virtual one) still counts once its first items are there.
export const SHOWN = {
  scenes: '[data-page="scenes"] [data-row][data-col]',
  sceneList: '[data-page="scenes"] [data-scene-card]',
  overview: '[data-overview-scene]',
  costumes: '[data-page="costumes"] [data-character-row]',
  wardrobe: '[data-page="character-costumes"] [data-costume-row]',
  wardrobeScenes: '[data-page="character-costumes"] [data-assignment-scene]',
  locations: '[data-page="locations"] [data-location-card]',
  storyDays: '[data-page="story-days"] [data-day-card]',
  characters: '[data-page="characters"] [data-row][data-col], [data-page="characters"] [data-character-row]',
  settings: '[data-page="settings"] h1',
};

/** Presses the element found in the page and gives the time until `doneJs` (an expression) is painted. */
export async function pressUntil(win, targetJs, doneJs, label) {
  await win.install();
  return win.evaluate(`
    const target = ${targetJs};
    if (!target) throw new Error(${JSON.stringify(`nothing to press for ${label}`)});
    return window.__bench.pressUntil(target, () => Boolean(${doneJs}));`);
}

const shown = (selector) => `document.querySelector(${JSON.stringify(selector)})`;

/** Presses a sidebar entry and gives the time until `selector` is painted. */
export async function showView(win, navText, selector) {
  return pressUntil(win, element('aside button', navText), shown(selector), navText);
}

/** Every view shown, each from the view before it, as a user goes round them. */
async function viewFigures(win, figures, lead) {
  figures['Overview shown'] = await showView(win, 'Overview', SHOWN.overview);
  figures['Scenes table shown'] = await showView(win, 'Scenes', SHOWN.scenes);
  await win.evaluate(settle(500));
  figures['Scenes list tab shown'] = await pressUntil(
    win,
    element('[data-page="scenes"] [role="tab"]', 'Scenes'),
    shown(SHOWN.sceneList),
    'the list tab',
  );
  await win.evaluate(settle(500));
  figures['Scenes table tab shown again (leaving the list)'] = await pressUntil(
    win,
    element('[data-page="scenes"] [role="tab"]', 'Table'),
    shown(SHOWN.scenes),
    'the table tab',
  );
  figures['Costumes shown'] = await showView(win, 'Costumes', SHOWN.costumes);
  figures[`a wardrobe shown (${lead.name})`] = await pressUntil(
    win,
    `document.querySelector(${JSON.stringify(`[data-character-row="${lead.name}"]`)})`,
    shown(SHOWN.wardrobe),
    'the wardrobe',
  );
  figures[`the wardrobe's Scenes tab shown (${lead.scenes} scenes)`] = await pressUntil(
    win,
    element('[data-page="character-costumes"] [role="tab"]', 'Scenes'),
    shown(SHOWN.wardrobeScenes),
    "the wardrobe's Scenes tab",
  );
  figures['Locations shown'] = await showView(win, 'Locations', SHOWN.locations);
  figures['Story days shown'] = await showView(win, 'Story Days', SHOWN.storyDays);
  figures['Characters shown'] = await showView(win, 'Characters', SHOWN.characters);
  figures['Settings shown'] = await showView(win, 'Settings', SHOWN.settings);
}

// In the page: the text of column `col` in the topmost row the grid shows.
const topRowText = (col) => `(() => {
  const cells = [...document.querySelectorAll('[data-page="scenes"] [data-row][data-col="${col}"]')];
  const header = document.querySelector('[data-page="scenes"] [role="rowgroup"]')?.getBoundingClientRect().bottom ?? 0;
  const drawn = cells.filter((c) => c.getBoundingClientRect().bottom > header + 2);
  drawn.sort((a, b) => a.getBoundingClientRect().top - b.getBoundingClientRect().top);
  const cell = drawn[0];
  if (!cell) return null;
  const field = cell.matches('input, textarea') ? cell : cell.querySelector('input, textarea');
  return (field ? field.value : cell.textContent).trim();
})()`;

/** Sorting by a column header (ascending, then descending) and an episode filter, until painted. */
async function orderFigures(win, figures) {
  await showView(win, 'Scenes', SHOWN.scenes);
  await win.evaluate(settle(1000));
  const header = element('[data-page="scenes"] [role="columnheader"]', 'Descriptor');
  for (const direction of ['ascending', 'descending']) {
    figures[`sort by a column header painted (${direction})`] = await pressUntil(
      win,
      header,
      `${header}?.getAttribute('aria-sort') === ${JSON.stringify(direction)}`,
      'the Descriptor header',
    );
    await win.evaluate(settle(500));
  }
  // The view's own state (sort, filters) goes with it: the filter meets the table in its stored order.
  await showView(win, 'Overview', SHOWN.overview);
  await showView(win, 'Scenes', SHOWN.scenes);
  await win.evaluate(settle(1000));
  await win.evaluate(click('[data-page="scenes"] button', 'Episodes'));
  await win.evaluate(waitFor('[role="dialog"] label', 'E2'));
  figures['episode filter painted'] = await pressUntil(
    win,
    `${element('[role="dialog"] label', 'E2')}?.querySelector('input')`,
    `${topRowText(0)} === 'E2'`,
    'the episode E2',
  );
  await win.request({ op: 'key', name: 'Escape' });
  await showView(win, 'Overview', SHOWN.overview);
}

/** Scrolls the scene grid until data row `row` is drawn with its fields. */
export async function scrollToRow(win, row, col = 2) {
  await win.evaluate(`
    const cell = () => document.querySelector('[data-page="scenes"] [data-row="${row}"][data-col="${col}"]');
    const field = () => { const c = cell(); return c && (c.matches('input, textarea') ? c : c.querySelector('input, textarea')); };
    const first = document.querySelector('[data-page="scenes"] [data-index]');
    let box = first;
    while (box && !(box.scrollHeight > box.clientHeight && /(auto|scroll)/.test(getComputedStyle(box).overflowY))) box = box.parentElement;
    // Rows differ in height (a long synopsis wraps): a first guess, then towards the row by what is drawn.
    box.scrollTop = ${row} * (first.getBoundingClientRect().height || 34);
    await new Promise((r) => setTimeout(r, 100));
    for (let tries = 0; tries < 400 && !field(); tries++) {
      const drawnRow = document.querySelector('[data-page="scenes"] [data-index="${row}"]');
      if (drawnRow) {
        // A row drawn light gets its fields when the pointer comes to it, as a user's would.
        drawnRow.dispatchEvent(new MouseEvent('mouseover', { bubbles: true, relatedTarget: document.body }));
      } else {
        // Towards the row by the places (data indices, in the table's own order) of the rows drawn: the
        // virtual list places rows not yet measured by an estimate, so the pixels per row are read off
        // where the view stands now.
        // The median, not the ends: the row holding the focus stays drawn wherever the view stands.
        const places = [...document.querySelectorAll('[data-page="scenes"] [data-index]')]
          .map((e) => Number(e.getAttribute('data-index')))
          .sort((a, b) => a - b);
        const middle = places.length ? places[Math.floor(places.length / 2)] : 0;
        const perRow = middle > 0 ? box.scrollTop / middle : 34;
        box.scrollTop += (${row} - middle) * perRow;
      }
      await new Promise((r) => setTimeout(r, 50));
    }
    if (!field())
      throw new Error('row ${row} is not drawn with its fields: ' + (cell()?.outerHTML.slice(0, 400) ?? 'no cell') +
        (document.querySelector('[role="dialog"], [role="alertdialog"]') ? ' (a dialog is open)' : ''));
    // Off the edges, where a sticky header or a scroll bar lies over the cell.
    cell().scrollIntoView({ block: 'center' });
    for (let tries = 0; tries < 100 && !field(); tries++) await new Promise((r) => setTimeout(r, 20));
    await new Promise((r) => setTimeout(r, 200));
    return 1;`);
}

const SCENES = '[data-page="scenes"]';

/** In the page: presses the field of a grid cell (in the grid inside `scope`) and says whether it has the focus. */
export const pressCell = (row, col, { shift = false, scope = SCENES } = {}) => `
  const cell = document.querySelector('${scope} [data-row="${row}"][data-col="${col}"]');
  const field = cell.matches('input, textarea') ? cell : cell.querySelector('input, textarea') ?? cell;
  window.__bench.press(field, { shiftKey: ${shift} });
  await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
  return document.activeElement === field;`;

// In the page: the value of a grid cell's field, wherever the field sits.
const cellValue = (row, col) =>
  `(() => { const c = document.querySelector('${SCENES} [data-row="${row}"][data-col="${col}"]'); const f = c && (c.matches('input, textarea') ? c : c.querySelector('input, textarea')); return f ? f.value : c?.textContent; })()`;

// The calls that are a write's own: its commands and the reads of one record its steps need (a stored
// row's scene before its update), not the lists and summaries read again once it is over.
const REFETCH = /^(list_|get_(app|project)_)/;

/**
 * A write's figures from the page's calls recorded since it began (`at`, the
 * page's time of the user's action): until its last write was answered (each
 * call is committed before its answer), and its own calls replayed back to
 * back in the backend on `copy`, the file as it was before the action.
 */
export async function callFigures(win, { name, at, calls, settled, copy, figures }) {
  const own = calls.filter((c) => !REFETCH.test(c.cmd));
  const writes = own.filter((c) => !c.cmd.startsWith('get_'));
  const stored = settled && writes.length ? Math.max(...writes.map((c) => c.replied)) - at : NaN;
  const replay = await win.request({
    op: 'replay',
    path: copy,
    data_dir: path.dirname(copy),
    calls: own.map(({ cmd, args }) => ({ cmd, args })),
  });
  if (replay.error || replay.failed)
    console.error(`  ${name}: the replay failed: ${replay.error ?? replay.first_error}`);
  const costs = Object.entries(replay.by_command ?? {})
    .map(([cmd, { calls: count, ms }]) => `${cmd} ${count} x ${(ms / count).toFixed(1)} ms`)
    .join(', ');
  console.error(`  ${name}: in the backend: ${costs}`);
  figures[`${name}: stored`] = stored;
  figures[`${name}: its calls back to back in the backend`] = replay.error || replay.failed ? NaN : replay.ms;
  figures[`${name}: stored / back to back`] = stored / replay.ms;
  figures[`${name}: calls that write`] = writes.length;
  figures[`${name}: calls that read`] = calls.length - writes.length;
  figures[`${name}: KB of replies`] = calls.reduce((sum, c) => sum + c.bytes, 0) / 1024;
}

/** In the page: the calls recorded since `recordCalls`, without the answers' text. */
export const RECORDED_CALLS =
  'window.__benchCalls.map(({cmd, args, sent, replied, bytes}) => ({cmd, args, sent, replied, bytes}))';

/** A copy of `file` in a folder of its own under `work`, made through SQLite's backup. */
export async function copyBefore(file, work) {
  const copy = path.join(await mkdtemp(path.join(work, 'before-')), 'project.db');
  await backup(file, copy);
  return copy;
}

/**
 * A write started by a real key (`key`, with Ctrl): until `paintedJs` is
 * painted, and until its last call is answered; then the same calls
 * replayed in the backend on the copy made before the key.
 */
async function timedWrite(win, { name, key, paintedJs, file, work, figures }) {
  const copy = await copyBefore(file, work);
  await win.tool('recordCalls');
  await win.evaluate(`window.__bench.armKey(() => Boolean(${paintedJs})); return 1;`);
  await win.request({ op: 'key', name: key, ctrl: true });
  figures[`${name}: painted`] = await win.evaluate('return await window.__benchArmed;', 300_000);
  const settled = await win.evaluate(
    'return await window.__bench.callsSettled({quietMs: 2000, timeoutMs: 300000});',
    400_000,
  );
  const { at, calls } = await win.evaluate(`return {at: window.__benchKeyAt, calls: ${RECORDED_CALLS}};`);
  await callFigures(win, { name, at, calls, settled, copy, figures });
}

/** Fills the descriptor of rows 0-499 down from row 0 with Ctrl+D, then pastes 500 rows below the last scene. */
async function writeFigures(win, figures, { file, work, scenes }) {
  await showView(win, 'Scenes', SHOWN.scenes);
  await win.evaluate(settle(1000));
  const rows = Math.min(500, scenes);
  const fill = `fill-down of ${rows} cells`;
  const top = await sql(file, 'SELECT title FROM scene ORDER BY position LIMIT 1');
  await scrollToRow(win, 0);
  await win.evaluate(pressCell(0, 2));
  await scrollToRow(win, rows - 1);
  await win.evaluate(pressCell(rows - 1, 2, { shift: true }));
  await timedWrite(win, {
    name: fill,
    key: 'd',
    paintedJs: `${cellValue(rows - 1, 2)} === ${JSON.stringify(top)}`,
    file,
    work,
    figures,
  });
  const filled = Number(
    await sql(
      file,
      `SELECT count(*) FROM (SELECT title FROM scene ORDER BY position LIMIT ${rows}) WHERE title = '${top.replaceAll("'", "''")}'`,
    ),
  );
  if (filled !== rows) {
    console.error(`  ${fill}: the file holds ${filled} of ${rows} cells filled`);
    figures[`${fill}: stored`] = NaN;
  }

  const paste = '500-row paste';
  await win.request({ op: 'clipboard', text: spreadsheetSceneLines(500, 'Character 2').join('\r\n') });
  await scrollToRow(win, scenes, 0);
  await win.evaluate(pressCell(scenes, 0));
  await timedWrite(win, {
    name: paste,
    key: 'v',
    paintedJs: `${cellValue(scenes, 2)} === 'Scene 1'`,
    file,
    work,
    figures,
  });
  const pasted = Number(
    await sql(
      file,
      "SELECT count(*) FROM scene s WHERE s.synopsis = 'Synopsis' AND EXISTS (SELECT 1 FROM scene_character c WHERE c.scene_id = s.id)",
    ),
  );
  if (pasted !== 500) {
    console.error(`  ${paste}: the file holds ${pasted} of 500 rows with their cast`);
    figures[`${paste}: stored`] = NaN;
  }
}

/** Deletes the lead (cast in the most scenes) from the Characters list: from Confirm until its row is gone. */
async function deleteFigure(win, figures, lead) {
  await showView(win, 'Characters', SHOWN.characters);
  await win.evaluate(
    `window.__bench.press(${element('[data-page="characters"] [role="tab"]', 'Characters')}); return 1;`,
  );
  const row = `[data-character-row="${lead.id}"]`;
  await win.evaluate(waitFor(row));
  await win.evaluate(settle(500));
  await win.evaluate(
    `window.__bench.press(document.querySelector(${JSON.stringify(`${row} button[aria-label="Delete"]`)})); return 1;`,
  );
  const confirm = '[role="alertdialog"] button, [role="dialog"] button';
  await win.evaluate(waitFor(confirm, 'Delete'));
  figures[`character delete painted (cast in ${lead.scenes} scenes)`] = await pressUntil(
    win,
    element(confirm, 'Delete'),
    `!document.querySelector(${JSON.stringify(row)})`,
    'Confirm',
  );
}

/** In a window just started: the time from the process's start until `selector` is painted. */
async function startUntil(win, selector) {
  await win.install();
  return win.evaluate(`
    await window.__bench.paintedWhen(() => document.querySelector(${JSON.stringify(selector)}), 0);
    return performance.timeOrigin + performance.now() - ${win.processStart};`);
}

/** The lead of a season: the character cast in the most scenes. */
export async function seasonLead(file) {
  const id = Number(
    await sql(file, 'SELECT character_id FROM scene_character GROUP BY character_id ORDER BY count(*) DESC LIMIT 1'),
  );
  return {
    id,
    name: await sql(file, `SELECT character_name FROM character WHERE id = ${id}`),
    scenes: Number(await sql(file, `SELECT count(*) FROM scene_character WHERE character_id = ${id}`)),
  };
}

/** The groups of steps a season run takes, in the order it takes them (`--steps`). */
export const SEASON_STEPS = ['views', 'orders', 'writes', 'delete'];

/**
 * One run of the steps on its own copy of the season (`file`): the start-up
 * on fresh settings (the dashboard), where the season is opened; then, in a
 * second start, the start-up that reopens it and the groups of `steps` (all
 * of SEASON_STEPS unless given) into `figures`.
 */
export async function stepsRun({ work, modeSettings, windowOptions, file, label, steps = SEASON_STEPS, figures }) {
  const { env } = await environment(work, modeSettings);
  let win = await openWindow(env, windowOptions);
  try {
    figures['start-up, fresh settings: dashboard shown'] = await startUntil(win, '[data-screen="dashboard"]');
    await win.command('open_project', { path: file });
  } finally {
    await win.close();
  }
  const lead = await seasonLead(file);
  const scenes = Number(await sql(file, 'SELECT count(*) FROM scene'));
  win = await openWindow(env, windowOptions);
  try {
    figures['start-up that reopens the project: rows shown'] = await startUntil(win, SHOWN.scenes);
    await win.evaluate(settle(2000));
    if (steps.includes('views')) await viewFigures(win, figures, lead);
    if (steps.includes('orders')) await orderFigures(win, figures);
    if (steps.includes('writes')) await writeFigures(win, figures, { file, work, scenes });
    if (steps.includes('delete')) await deleteFigure(win, figures, lead);
  } catch (error) {
    // The figures taken so far still count; the table shows the rest as missing.
    console.error(`  ${label}: the run stopped: ${error.message}`);
  } finally {
    await win.close();
  }
}

/** A run's figures, each also shown on standard error as it is taken: a run takes minutes. */
export function shownAsTaken(label) {
  return new Proxy(
    {},
    {
      set(target, name, value) {
        console.error(`  ${label}: ${String(name)}: ${typeof value === 'number' ? value.toFixed(1) : value}`);
        target[name] = value;
        return true;
      },
    },
  );
}

/** Each step's goal, given the medians of the run's figures; null for counts and floors. */
export function stepGoal(name, all) {
  // A write that takes longer than a second shows a count by then.
  if (name.endsWith(`: ${COUNT_SHOWN}`)) {
    const stored = all[`${name.slice(0, -COUNT_SHOWN.length - 2)}: stored`];
    return stored > COUNT_AFTER_MS
      ? { text: `<= ${COUNT_AFTER_MS} ms (stored takes longer)`, max: COUNT_AFTER_MS }
      : null;
  }
  if (name === 'start-up that reopens the project: rows shown') {
    const max = all['start-up, fresh settings: dashboard shown'] + all['Scenes table shown'];
    // Without the views (--steps) there is no Scenes table's time to add.
    if (Number.isNaN(max)) return { text: 'dashboard + Scenes table (views not taken)', max: null };
    return { text: `<= ${max.toFixed(0)} ms (dashboard + Scenes table)`, max };
  }
  if (name.endsWith('stored / back to back')) return { text: `<= ${WRITE_GOAL_RATIO}`, max: WRITE_GOAL_RATIO };
  if (name.endsWith(': stored')) return { text: `<= ${WRITE_GOAL_MS} ms`, max: WRITE_GOAL_MS };
  if (name.startsWith('start-up')) return null;
  if (/ shown( again| \(|$)/.test(name)) return { text: `<= ${VIEW_GOAL_MS} ms`, max: VIEW_GOAL_MS };
  if (/painted( \(|$)/.test(name) && !name.startsWith('fill-down'))
    return { text: `<= ${PAINT_GOAL_MS} ms`, max: PAINT_GOAL_MS };
  return null;
}
