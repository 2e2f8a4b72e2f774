// A cell being edited in the scene table keeps its text, its caret and the
// focus however far the grid scrolls before the cell is left.
import assert from 'node:assert/strict';
import path from 'node:path';
import { afterEach, beforeEach, describe, test } from 'node:test';
import { openSession, until } from './harness.mjs';

let s;
beforeEach(async () => {
  s = await openSession();
});
afterEach(async () => {
  await s.close();
});

const cell = (row, col) => s.page.locator(`[data-row="${row}"][data-col="${col}"]`);

/** A project of `count` numbered scenes, open on the scene table. */
async function projectOf(count) {
  await s.command('create_project', { path: path.join(s.files, 'Season.db'), title: 'Season' });
  let after = null;
  for (let n = 1; n <= count; n++) {
    const created = await s.command('insert_scene_after', { afterId: after });
    await s.command('update_scene', { input: { ...created, scene_number: String(n) } });
    after = created.id;
  }
  await s.load();
  await s.page.locator('[data-screen="project"]').waitFor();
  await cell(0, 1).waitFor();
}

const scrollTop = () => s.page.evaluate(() => document.querySelector('[role="table"]').parentElement.scrollTop);

/** Turns the mouse wheel over the grid a notch (100 px) at a time and waits for the drawn rows to settle. */
async function wheel(notches) {
  const { page } = s;
  const box = await page.locator('[role="table"]').boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + 200);
  const from = await scrollTop();
  for (let i = 0; i < Math.abs(notches); i++) {
    await page.mouse.wheel(0, Math.sign(notches) * 100);
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  }
  const wanted = Math.max(0, from + notches * 100);
  await until(scrollTop, (top) => Math.abs(top - wanted) < 2);
  await page.waitForTimeout(300);
}

const isFocused = (row, col) =>
  s.page.evaluate(([r, c]) => !!document.activeElement?.matches(`[data-row="${r}"][data-col="${c}"]`), [row, col]);

describe('a cell being edited', () => {
  // [kind, row, column, typed first, typed while away, typed back, the cell after leaving, the stored value]
  const kinds = [
    ['descriptor', 0, 2, 'Fi', 'gh', 't', 'Fight', (scene) => scene.title],
    ['mood', 1, 3, 'i', 'n', 't', 'INT', (scene) => scene.int_ext],
    ['location', 2, 4, 'Har', 'bo', 'ur', 'Harbour', (scene) => (scene.location_id === null ? null : 'Harbour')],
    ['synopsis', 3, 8, 'They', ' me', 'et', 'They meet', (scene) => scene.synopsis],
    ['story day', 4, 9, '1', '2', '3', '123', (scene) => (scene.story_day_id === null ? null : '123')],
  ];

  test('keeps its text and the focus while its row is wheeled 600 px away and back, and is stored on leaving', async () => {
    const { page } = s;
    await projectOf(120);
    for (const [kind, row, col, first, away, back, shown, stored] of kinds) {
      await cell(row, col).click();
      await page.keyboard.type(first);
      await wheel(6);
      assert.ok((await scrollTop()) >= 600, `${kind}: the grid scrolled`);
      // Keys typed while the row is out of view go into the cell.
      await page.keyboard.type(away);
      assert.equal(await isFocused(row, col), true, `${kind}: the focus stayed in the cell while away`);
      await wheel(-6);
      assert.equal(await isFocused(row, col), true, `${kind}: the focus stayed in the cell`);
      await page.keyboard.type(back);
      assert.equal(await cell(row, col).inputValue(), first + away + back, `${kind}: the cell holds every key`);
      await cell(row + 10, 1).click();
      assert.equal(await cell(row, col).inputValue(), shown, `${kind}: the cell after leaving`);
      const scenes = await until(
        () => s.command('list_scenes'),
        (list) => stored(list[row]) !== null,
      );
      assert.equal(stored(scenes[row]), shown, `${kind}: stored`);
    }
    assert.deepEqual(s.pageErrors, []);
  });
});

describe('a mood cell of a stored scene with one value', () => {
  // [int_ext, time_of_day, shown in English, shown in German]
  const moods = [
    ['EXT', null, 'EXT', 'A'],
    ['INT', null, 'INT', 'I'],
    [null, 'NIGHT', 'NIGHT', 'N'],
    [null, 'EVENING', 'EVENING', 'A'],
  ];

  /** A project of one scene per mood, shown in `language`. */
  async function moodProject(language) {
    await s.page.addInitScript((lang) => localStorage.setItem('language', lang), language);
    await s.command('create_project', { path: path.join(s.files, 'Moods.db'), title: 'Moods' });
    let after = null;
    for (const [i, [int_ext, time_of_day]] of moods.entries()) {
      const created = await s.command('insert_scene_after', { afterId: after });
      await s.command('update_scene', { input: { ...created, scene_number: String(i + 1), int_ext, time_of_day } });
      after = created.id;
    }
    await s.load();
    await s.page.locator('[data-screen="project"]').waitFor();
    await cell(0, 1).waitFor();
  }

  const storedMoods = async () =>
    (await s.command('list_scenes')).map((scene) => [scene.title, scene.int_ext, scene.time_of_day]);

  for (const [language, shownAt] of [
    ['en', 2],
    ['de', 3],
  ]) {
    test(`in ${language}: shows one label, is kept when another cell of its row is edited, and reads back when retyped`, async () => {
      const { page } = s;
      await moodProject(language);
      assert.deepEqual(
        await Promise.all(moods.map((_, row) => cell(row, 3).inputValue())),
        moods.map((mood) => mood[shownAt]),
      );
      // Another cell of each row is edited; the mood cell is left as it is.
      for (const row of moods.keys()) {
        await cell(row, 2).click();
        await page.keyboard.type(`Edited ${row + 1}`);
      }
      await cell(8, 1).click();
      const kept = moods.map(([int_ext, time_of_day], row) => [`Edited ${row + 1}`, int_ext, time_of_day]);
      assert.deepEqual(await until(storedMoods, (list) => list.every((scene) => scene[0] !== null)), kept);
      // The mood cell itself edited back to what it showed: the same values.
      for (const row of moods.keys()) {
        await cell(row, 3).click();
        await page.keyboard.press('Control+a');
        await page.keyboard.press('Backspace');
        await page.keyboard.type(moods[row][shownAt]);
        await page.keyboard.press('Enter');
      }
      await cell(8, 1).click();
      await page.waitForTimeout(500);
      await until(
        () => page.evaluate(() => document.querySelector('[data-save-state]')?.getAttribute('data-save-state')),
        (state) => state !== 'saving',
      );
      assert.deepEqual(await storedMoods(), kept);
      assert.equal(await page.getByRole('alert').count(), 0);
      assert.deepEqual(s.pageErrors, []);
    });
  }

  test('typed alone, a time of day is stored without interior or exterior; A alone is still refused', async () => {
    const { page } = s;
    await moodProject('de');
    for (const [row, typed] of [
      [4, 'N'],
      [5, 'A'],
    ]) {
      await cell(row, 1).click();
      await page.keyboard.type(String(row + 1));
      await cell(row, 3).click();
      await page.keyboard.type(typed);
      await page.keyboard.press('Enter');
    }
    await cell(8, 1).click();
    const list = await until(
      () => s.command('list_scenes'),
      (l) => l.length === 6,
    );
    assert.deepEqual([list[4].int_ext, list[4].time_of_day], [null, 'NIGHT']);
    assert.deepEqual([list[5].int_ext, list[5].time_of_day], [null, null]);
    await page
      .getByRole('alert')
      .getByText(/^Zeile 6: Expected X\/Y format/)
      .waitFor();
    assert.equal(await page.getByRole('alert').locator('p').count(), 1);
  });
});

describe('a line break in a one-line cell', () => {
  test('a pasted break is stored, shown as a mark, and kept by an edit of the cell', async () => {
    const { page } = s;
    await projectOf(1);
    await page.context().grantPermissions(['clipboard-read', 'clipboard-write']);
    // A spreadsheet cell holding a break comes quoted; the descriptor is a one-line cell, the synopsis is not.
    await page.evaluate((text) => navigator.clipboard.writeText(text), '"two\nlines"\t\t\t\t\t\t"line one\nline two"');
    await cell(0, 2).click();
    await page.keyboard.press('Control+v');
    const stored = async () => {
      const [scene] = await s.command('list_scenes');
      return [scene.title, scene.synopsis];
    };
    assert.deepEqual(await until(stored, ([title]) => title !== null), ['two\nlines', 'line one\nline two']);
    assert.equal(await cell(0, 2).inputValue(), 'two\u21b5lines');
    assert.equal(await cell(0, 8).inputValue(), 'line one\nline two');
    // Typing into the cell keeps the break the user did not touch.
    await cell(0, 2).click();
    await page.keyboard.press('End');
    await page.keyboard.type('!');
    await cell(2, 1).click();
    assert.deepEqual(await until(stored, ([title]) => title.endsWith('!')), ['two\nlines!', 'line one\nline two']);
    assert.deepEqual(s.pageErrors, []);
  });
});
