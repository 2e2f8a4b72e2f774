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
