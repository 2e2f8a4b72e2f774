// A typist is ahead of a slow page: keys sent without pauses, while the page
// runs at a fraction of its speed, still land in the cells that the keys
// before them moved to.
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
const scenes = () => s.command('list_scenes');

/** Opens a project with the characters given, and slows the page down `rate` times. */
async function slowProject(characters, rate) {
  await s.command('create_project', {
    path: path.join(s.files, 'Typing.db'),
    title: 'Typing',
  });
  for (const [character_name, role_number] of characters) {
    await s.command('upsert_character', {
      input: { character_name, character_type: 'principal', role_number },
    });
  }
  await s.load();
  await cell(0, 1).waitFor();
  const cdp = await s.page.context().newCDPSession(s.page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate });
}

/** Sends keys and texts one after another with no pause between them. */
async function typeAhead(steps) {
  for (const step of steps) {
    if (step.key) await s.page.keyboard.press(step.key);
    else await s.page.keyboard.type(step.text, { delay: 0 });
  }
}

describe('type-ahead', () => {
  test('Enter, Tab and Escape move the focus before the next key arrives', async () => {
    await slowProject([['Anna', '1']], 12);
    await cell(0, 2).click();
    // Enter moves down within the grid; in the last row Tab goes on to a new row.
    await typeAhead([{ text: 'R4' }, { key: 'Enter' }, { text: '77' }, { key: 'Enter' }, { text: 'Z9' }]);
    await cell(0, 1).click();
    await typeAhead([{ text: '1' }, { key: 'Enter' }, { text: '2' }, { key: 'Enter' }, { text: '3' }]);
    // Rows 3 and 4: the cast picked from the list, closed with Escape, then on to the synopsis and the day.
    for (const row of [3, 4]) {
      await cell(row, 1).click();
      await typeAhead([
        { text: `${row + 1}` },
        { key: 'Tab' },
        { key: 'Tab' },
        { key: 'Tab' },
        { key: 'Tab' },
        { text: 'an' },
        { key: 'Enter' },
        { key: 'Escape' },
        { key: 'Tab' },
        { key: 'Tab' },
        { text: `Synopsis ${row + 1}` },
        { key: 'Tab' },
        { text: `${row}` },
        { key: 'Tab' },
      ]);
    }
    await cell(0, 2).click();
    const list = await until(scenes, (l) => l.length === 5 && l.slice(3).every((scene) => scene.story_day_id !== null));
    assert.deepEqual(
      list.map((scene) => [scene.scene_number, scene.title, scene.synopsis]),
      [
        ['1', 'R4', null],
        ['2', '77', null],
        ['3', 'Z9', null],
        ['4', null, 'Synopsis 4'],
        ['5', null, 'Synopsis 5'],
      ],
    );
    const days = new Map((await s.command('list_story_days')).map((day) => [day.id, day.day_number]));
    assert.deepEqual(
      list.slice(3).map((scene) => days.get(scene.story_day_id)),
      [3, 4],
    );
    // The cast goes after the scene's fields.
    const castsOf = (stored) =>
      Promise.all(
        stored.map(async (scene) =>
          (await s.command('list_scene_characters', { sceneId: scene.id })).map((c) => c.character_name),
        ),
      );
    assert.deepEqual(
      await until(
        () => castsOf(list.slice(3)),
        (casts) => casts.every((cast) => cast.length > 0),
      ),
      [['Anna'], ['Anna']],
    );
    assert.deepEqual(s.pageErrors, []);
  });
});
