// The setup wizard's Finish in the program's window, as a user fills a new
// project: New Project on the dashboard, Quick Import, principals and extras
// pasted (Ctrl+V from the GTK clipboard) and stored by each step's Continue,
// then the scenes pasted. Once the paste's own saves are over, Finish is
// pressed and timed until its last write is answered; the file is checked
// with the sqlite3 shell and the same calls are replayed back to back in the
// backend on a copy made just before the press.
import path from 'node:path';
import { callFigures, copyBefore, COUNT_SHOWN, element, pressCell, RECORDED_CALLS, sql } from './season_steps.mjs';
import { click, environment, find, openWindow, settle, waitFor } from './window_driver.mjs';

export const WIZARD_PRINCIPALS = 50;
export const WIZARD_EXTRAS = 50;
export const WIZARD_SCENES = 300;
export const WIZARD_NAME = `wizard Finish, ${WIZARD_SCENES} scenes + ${WIZARD_PRINCIPALS + WIZARD_EXTRAS} characters`;

const SETUP = '[data-screen="project-setup"]';

const principalLines = () =>
  Array.from({ length: WIZARD_PRINCIPALS }, (_, i) => [String(i + 1), `Principal ${i + 1}`, `Actor ${i + 1}`]);

// Every fifth a stunt; blank types are stored as extras.
const extraLines = () =>
  Array.from({ length: WIZARD_EXTRAS }, (_, i) => [
    `E${i + 1}`,
    `Extra ${i + 1}`,
    String((i % 4) + 1),
    i % 5 === 0 ? 'stunt' : '',
  ]);

// Two principals and one extra in each scene, 20 locations with a detail, 30 story days.
const sceneLines = () =>
  Array.from({ length: WIZARD_SCENES }, (_, i) => [
    String(Math.floor(i / 100) + 1),
    String(i + 1),
    `Wizard scene ${i + 1}`,
    'I/T',
    `Place ${i % 20}`,
    'Door',
    `Principal ${(i % WIZARD_PRINCIPALS) + 1}, Principal ${((i + 13) % WIZARD_PRINCIPALS) + 1}`,
    `Extra ${(i % WIZARD_EXTRAS) + 1}`,
    'Synopsis',
    String((i % 30) + 1),
  ]);
const CAST_PER_SCENE = 3;

/** Pastes `rows` (arrays of cells) into the step's grid at its first cell with a real Ctrl+V. */
async function pasteRows(win, rows) {
  await win.request({ op: 'clipboard', text: rows.map((cells) => cells.join('\t')).join('\r\n') });
  await win.evaluate(waitFor(`${SETUP} [data-row="0"][data-col="0"]`));
  if (!(await win.evaluate(pressCell(0, 0, { scope: SETUP })))) throw new Error('the first cell took no focus');
  await win.request({ op: 'key', name: 'v', ctrl: true });
  // The frame counts the rows that have a name (a scene number in the scene step).
  await win.evaluate(find(`${SETUP} span`, `${rows.length} entered`));
}

/** Presses a button of the wizard whose text begins with `text` (a choice's title, a frame's action). */
async function pressButton(win, text) {
  await win.install();
  await win.evaluate(`
    const button = ${element(`${SETUP} button`, text)};
    if (!button) throw new Error(${JSON.stringify(`no button ${text}`)});
    window.__bench.press(button);
    return 1;`);
}

// In the page: a save count shown by the frame (its button, its state line or a label of its own), "Saving 120
// of 300…"; not the subtitle's "Step 3 of 3".
const COUNT_JS = `[...document.querySelectorAll('${SETUP} :is(button, [role="status"], [aria-live], span)')].some((e) => /\\d[\\d,.]*\\s+(of|von)\\s+\\d/.test(e.textContent))`;

/**
 * Presses Finish: until the last write is answered, and until a save count
 * is first painted (none when the frame shows none before the calls end).
 */
async function timedFinish(win, { file, work, figures }) {
  const copy = await copyBefore(file, work);
  await win.tool('recordCalls');
  await win.evaluate(`
    const finish = ${element(`${SETUP} button`, 'Finish')};
    if (!finish) throw new Error('no Finish button');
    let counted = false;
    window.__benchFinishOver = false;
    const since = performance.now();
    window.__benchFinishAt = since;
    window.__benchCount = window.__bench
      .paintedWhen(() => window.__benchFinishOver || (counted = ${COUNT_JS}), since)
      .then((ms) => (counted ? ms : null));
    window.__bench.press(finish);
    return 1;`);
  const settled = await win.evaluate(
    'return await window.__bench.callsSettled({quietMs: 2000, timeoutMs: 300000});',
    400_000,
  );
  const { at, calls, count } = await win.evaluate(`
    window.__benchFinishOver = true;
    const count = await window.__benchCount;
    return {at: window.__benchFinishAt, calls: ${RECORDED_CALLS}, count};`);
  await callFigures(win, { name: WIZARD_NAME, at, calls, settled, copy, figures });
  figures[`${WIZARD_NAME}: ${COUNT_SHOWN}`] = count ?? NaN;
}

/** What the file holds after Finish, beside what was pasted; a failure names what is missing. */
async function checkStored(file) {
  const counts = {
    characters: [Number(await sql(file, 'SELECT count(*) FROM character')), WIZARD_PRINCIPALS + WIZARD_EXTRAS],
    scenes: [Number(await sql(file, "SELECT count(*) FROM scene WHERE title LIKE 'Wizard scene %'")), WIZARD_SCENES],
    'cast rows': [Number(await sql(file, 'SELECT count(*) FROM scene_character')), WIZARD_SCENES * CAST_PER_SCENE],
    'scenes with a location and a story day': [
      Number(
        await sql(
          file,
          'SELECT count(*) FROM scene WHERE location_id IS NOT NULL AND location_detail_id IS NOT NULL AND story_day_id IS NOT NULL',
        ),
      ),
      WIZARD_SCENES,
    ],
  };
  const wrong = Object.entries(counts).filter(([, [held, pasted]]) => held !== pasted);
  return wrong.map(([what, [held, pasted]]) => `${held} of ${pasted} ${what}`);
}

/** One run of the wizard in a window started on fresh settings; its figures. */
export async function wizardRun({ work, modeSettings, windowOptions, figures }) {
  const { env, home } = await environment(work, modeSettings);
  const file = path.join(home, 'Documents', 'Wizard.db');
  const win = await openWindow(env, windowOptions);
  try {
    await win.evaluate(waitFor('[data-screen="dashboard"]'));
    await win.request({ op: 'next_save', path: file });
    await win.evaluate(click('[data-screen="dashboard"] button', 'New Project'));
    await win.evaluate(waitFor(`${SETUP} h1`, 'Set up your project'));
    await pressButton(win, 'Quick Import');
    await pasteRows(win, principalLines());
    await pressButton(win, 'Continue');
    await win.evaluate(waitFor(`${SETUP} h2`, 'Background & Stunts'));
    await pasteRows(win, extraLines());
    await pressButton(win, 'Continue');
    await win.evaluate(waitFor(`${SETUP} h2`, 'Scene Breakdown'));
    // The step reads the characters just stored as it mounts; the pasted names are matched against them.
    await win.evaluate(settle(1000));
    await win.tool('recordCalls');
    await pasteRows(win, sceneLines());
    // The paste stores its rows by itself: Finish is pressed once they are in the file, as a user waits. Its
    // saves begin only after its rows are painted, so the count above may show before the first one is sent.
    const pasteStored = await win.evaluate(
      'return await window.__bench.callsSettled({quietMs: 2000, timeoutMs: 300000, firstCall: true});',
      400_000,
    );
    if (!pasteStored) {
      console.error(`  ${WIZARD_NAME}: the scene paste's saves did not settle before Finish`);
      figures[`${WIZARD_NAME}: stored`] = NaN;
    }
    await timedFinish(win, { file, work, figures });
    await win.evaluate(waitFor('[data-screen="project"]'));
    const wrong = await checkStored(file);
    if (wrong.length) {
      console.error(`  ${WIZARD_NAME}: the file holds ${wrong.join(', ')}`);
      figures[`${WIZARD_NAME}: stored`] = NaN;
    }
  } finally {
    await win.close();
  }
}
