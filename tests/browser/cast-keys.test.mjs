// Casting by keyboard: Tab and the arrow keys reach the character cells, typing
// opens the picker filtered by the typed text, Enter picks, Escape closes.
import assert from 'node:assert/strict';
import path from 'node:path';
import { afterEach, beforeEach, describe, test } from 'node:test';
import { openSession, focusedSoon, until } from './harness.mjs';

let s;
beforeEach(async () => {
  s = await openSession();
});
afterEach(async () => {
  await s.close();
});

const cell = (row, col) => s.page.locator(`[data-row="${row}"][data-col="${col}"]`);
const charCell = (row, col) => s.page.locator(`[data-character-cell="${row}:${col}"]`);
const isFocused = (locator) => locator.evaluate((el) => el === document.activeElement);

async function castOfScene(number) {
  const scene = (await s.command('list_scenes')).find((x) => x.scene_number === number);
  if (!scene) return null;
  return (await s.command('list_scene_characters', { sceneId: scene.id })).map((c) => c.character_name).sort();
}

describe('casting by keyboard', () => {
  test('Tab reaches the principals cell; typing filters the picker, Enter picks, Escape closes', async () => {
    const { page } = s;
    await s.command('create_project', {
      path: path.join(s.files, 'Keys.db'),
      title: 'Keys',
    });
    for (const [character_name, role_number] of [
      ['Anna', '1'],
      ['Bert', '2'],
    ]) {
      await s.command('upsert_character', {
        input: { character_name, character_type: 'principal', role_number },
      });
    }
    await s.load();
    await cell(0, 1).waitFor();

    await cell(0, 1).click();
    await page.keyboard.type('12');
    let reached = false;
    for (let i = 0; i < 8 && !reached; i++) {
      await page.keyboard.press('Tab');
      reached = await isFocused(charCell(0, 6));
    }
    assert.ok(reached, 'Tab never reached the principals cell');

    await page.keyboard.type('be');
    const list = page.getByRole('dialog');
    const search = list.getByPlaceholder('Search characters…');
    assert.equal(await search.inputValue(), 'be');
    assert.deepEqual(await list.locator('[data-candidate]').allTextContents(), ['2Bert']);
    await page.keyboard.press('Enter');
    await charCell(0, 6).locator('[data-character-badge]').getByText('Bert').waitFor();
    assert.deepEqual(
      await until(
        () => castOfScene('12'),
        (cast) => cast?.length === 1,
      ),
      ['Bert'],
    );

    // Escape closes the list without a change and gives the focus back to the cell.
    await page.keyboard.type('an');
    await page.keyboard.press('Escape');
    await list.waitFor({ state: 'detached' });
    assert.ok(await focusedSoon(charCell(0, 6)));
    assert.deepEqual(await castOfScene('12'), ['Bert']);

    // The arrow keys move between the character cells; Enter opens the picker unfiltered.
    await page.keyboard.press('ArrowRight');
    assert.ok(await focusedSoon(charCell(0, 7)));
    await page.keyboard.press('ArrowDown');
    assert.ok(await focusedSoon(charCell(1, 7)));
    await page.keyboard.press('ArrowLeft');
    assert.ok(await focusedSoon(charCell(1, 6)));
    await page.keyboard.press('ArrowUp');
    assert.ok(await focusedSoon(charCell(0, 6)));
    await page.keyboard.press('Enter');
    assert.equal(await search.inputValue(), '');
    assert.deepEqual(await list.locator('[data-candidate]').allTextContents(), ['1Anna']);
    await page.keyboard.press('Enter');
    assert.deepEqual(
      await until(
        () => castOfScene('12'),
        (cast) => cast?.length === 2,
      ),
      ['Anna', 'Bert'],
    );
  });
});
