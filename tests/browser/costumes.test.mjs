// What a user does on the Costumes page and in a character's wardrobe:
// finding the character, keeping its costumes, and choosing per scene what it
// wears, whether the costume sheet shows it and the notes of that choice.
import assert from 'node:assert/strict';
import path from 'node:path';
import { afterEach, beforeEach, describe, test } from 'node:test';
import { openSession, focusedSoon, addScene, until } from './harness.mjs';

let s;
beforeEach(async () => {
  s = await openSession();
});
afterEach(async () => {
  await s.close();
});

async function annaProject() {
  await s.command('create_project', { path: path.join(s.files, 'Harbour.db'), title: 'Harbour' });
  const market = await s.command('upsert_story_day', { input: { day_number: 1, title: 'Market' } });
  const one = await addScene(s, null, { scene_number: '4', story_day_id: market.id, episode: '101', int_ext: 'EXT' });
  const two = await addScene(s, one.id, { scene_number: '9', title: 'The quay' });
  const anna = await s.command('upsert_character', {
    input: { character_name: 'Anna', character_type: 'principal', role_number: '7', actor_name: 'Eva Berg' },
  });
  await s.command('upsert_character', { input: { character_name: 'Guests', character_type: 'extra', quantity: 12 } });
  for (const scene of [one, two])
    await s.command('assign_character_to_scene', { sceneId: scene.id, characterId: anna.id });
  await s.load();
  await s.page.locator('[data-screen="project"]').waitFor();
  return { anna, one, two };
}

const costumes = (characterId) => s.command('list_character_costumes', { characterId });
const assignments = (characterId) => s.command('list_character_scene_costumes', { characterId });
const costumeRow = (name) => s.page.locator(`[data-costume-row="${name}"]`);
const sceneRow = (number) => s.page.locator(`[data-assignment-scene="${number}"]`);

describe('costumes', () => {
  test('leads to a wardrobe, keeps costumes, assigns them to scenes and deletes one in use', async () => {
    const { page } = s;
    const { anna, one } = await annaProject();

    await page.getByRole('navigation').getByRole('button', { name: 'Costumes' }).click();
    await page.getByRole('heading', { name: 'Costumes' }).waitFor();
    const annaRow = page.locator('[data-character-row="Anna"]');
    assert.equal(await annaRow.innerText().then((t) => t.replace(/\s+/g, ' ').trim()), '#7 Anna (Eva Berg)');
    await page.getByRole('tab', { name: 'Extras' }).click();
    assert.match(await page.locator('[data-character-row="Guests"]').innerText(), /×12/);
    await page.getByRole('tab', { name: 'Principals' }).click();
    await annaRow.click();

    // The wardrobe, empty at first.
    await page.getByRole('heading', { name: '#7 · Anna' }).waitFor();
    await page.getByText('No costumes yet.').waitFor();

    // A blank name cannot be saved; blanks around the texts are not sent; empty notes are none.
    await page.getByRole('button', { name: 'Add costume' }).click();
    const name = page.locator('#costume-name');
    assert.equal(await focusedSoon(name), true);
    await name.fill('   ');
    assert.equal(await page.getByRole('button', { name: 'Save' }).isDisabled(), true);
    await name.fill('  Apron ');
    await page.locator('#costume-description').fill(' Blue linen ');
    await name.press('Enter');
    await costumeRow('Apron').waitFor();
    let stored = await costumes(anna.id);
    assert.deepEqual(
      stored.map((c) => [c.name, c.description, c.notes]),
      [['Apron', 'Blue linen', null]],
    );

    // Editing through the row; Escape drops a change unsent.
    await costumeRow('Apron').click();
    await page.locator('#costume-notes').fill('Wash cold');
    await page.locator('#costume-notes').press('Escape');
    await costumeRow('Apron').waitFor();
    await costumeRow('Apron').hover();
    await costumeRow('Apron').getByRole('button', { name: 'Edit' }).click();
    await page.locator('#costume-notes').fill('Wash cold');
    await page.getByRole('button', { name: 'Save' }).click();
    await costumeRow('Apron').getByText('Wash cold').waitFor();
    await page.getByRole('button', { name: 'Add costume' }).click();
    await page.locator('#costume-name').fill('Coat');
    await page.locator('#costume-name').press('Enter');
    await costumeRow('Coat').waitFor();
    stored = await costumes(anna.id);
    assert.deepEqual(
      stored.map((c) => [c.name, c.notes]),
      [
        ['Apron', 'Wash cold'],
        ['Coat', null],
      ],
    );
    const apron = stored[0];
    await s.screenshot('costumes-wardrobe-light');

    // The tab Scenes: the day bar, the episode before the scene number, no flag before a choice.
    await page.getByRole('tab', { name: 'Scenes' }).click();
    await sceneRow('4').waitFor();
    assert.deepEqual(await page.locator('[data-day-bar]').allInnerTexts(), ['Day 1 — Market', 'Unassigned']);
    assert.match(await sceneRow('4').innerText(), /101 - 4/);
    assert.equal(await sceneRow('4').getByRole('checkbox').count(), 0);
    assert.equal(await sceneRow('4').getByLabel('Notes').isDisabled(), true);

    await sceneRow('4').getByRole('combobox', { name: 'Costume' }).click();
    await page.getByRole('option', { name: 'Apron' }).click();
    const flag = sceneRow('4').getByRole('checkbox', { name: 'Show on costume sheet' });
    await flag.waitFor();
    assert.equal(await flag.isChecked(), true);
    await flag.click();
    await until(
      () => flag.isChecked(),
      (checked) => checked === false,
    );
    const notes = sceneRow('4').getByLabel('Notes');
    await notes.fill('  torn sleeve ');
    await notes.press('Tab');
    const worn = await until(
      () => assignments(anna.id),
      (list) => list[0]?.notes === 'torn sleeve',
    );
    assert.deepEqual(worn, [
      {
        scene_id: one.id,
        character_id: anna.id,
        costume_id: apron.id,
        notes: 'torn sleeve',
        show_in_costume_sheet: false,
      },
    ]);
    await s.screenshot('costumes-scenes-light');

    // Deleting the costume in use says where it is used and removes it there too.
    await page.getByRole('tab', { name: 'Wardrobe' }).click();
    await costumeRow('Apron').hover();
    await costumeRow('Apron').getByRole('button', { name: 'Delete' }).click();
    const dialog = page.getByRole('alertdialog', { name: 'Delete costume' });
    assert.match(await dialog.innerText(), /This will permanently delete "Apron" and remove it from 1 scene\./);
    await dialog.getByRole('button', { name: 'Delete' }).click();
    await costumeRow('Apron').waitFor({ state: 'detached' });
    assert.deepEqual(await assignments(anna.id), []);
    assert.deepEqual(
      (await costumes(anna.id)).map((c) => c.name),
      ['Coat'],
    );

    await page.getByRole('button', { name: 'Back to Costumes' }).click();
    await page.getByRole('heading', { name: 'Costumes' }).waitFor();
    assert.deepEqual(s.pageErrors, []);
  });
});
