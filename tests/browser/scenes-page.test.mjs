// What a user does on the Scenes page: switching between the table and the
// scene cards, editing a scene in its inline form, adding scenes, filtering,
// and sorting the scenes into a stored order.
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

/** An open project reopened by the page at start, on the Scenes view, with what `setUp` makes. */
async function projectWith(setUp = async () => {}) {
  await s.command('create_project', { path: path.join(s.files, 'Harbour.db'), title: 'Harbour' });
  const made = await setUp();
  await s.load();
  await s.page.locator('[data-screen="project"]').waitFor();
  await cell(0, 1).waitFor();
  return made;
}

const cell = (row, col) => s.page.locator(`[data-row="${row}"][data-col="${col}"]`);
const tab = (name) => s.page.getByRole('tab', { name, exact: true });
const card = (id) => s.page.locator(`[data-scene-card="${id}"]`);
const form = (id) => s.page.locator(`[data-scene-form="${id}"]`);
const formField = (id, name) => form(id).locator(`[name="${name}"]`);
const rowNumbers = () => s.page.locator('[role="row"][data-index] [role="cell"]:first-child').allTextContents();
const cardIds = () =>
  s.page.locator('[data-scene-card]').evaluateAll((els) => els.map((el) => Number(el.getAttribute('data-scene-card'))));
/** A press on the list panel below its entries: outside any form. */
const pressOutside = () => s.page.mouse.click(600, 700);

const sceneById = async (id) => (await s.command('list_scenes')).find((scene) => scene.id === id);

describe('scenes page', () => {
  test('a scene card opens the form; choosing from lists is no outside press, a press outside saves', async () => {
    const { page } = s;
    const made = await projectWith(async () => {
      const day = await s.command('upsert_story_day', { input: { day_number: 1, title: 'Storm' } });
      await s.command('upsert_story_day', { input: { day_number: 2 } });
      const harbour = await s.command('create_location', { name: 'Harbour', notes: null });
      await s.command('create_location_detail', { locationId: harbour.id, name: 'Pier' });
      const ada = await s.command('upsert_character', {
        input: { character_name: 'Ada', character_type: 'principal' },
      });
      const scene = await addScene(s, null, { scene_number: '1', title: 'Arrival', story_day_id: day.id });
      return { scene, ada };
    });
    const id = made.scene.id;

    await tab('Scenes').click();
    await card(id).waitFor();
    assert.match(await card(id).textContent(), /Arrival.*Day 1/);
    await card(id).click();
    assert.equal(await focusedSoon(formField(id, 'scene-number')), true);

    // The story-day list shows titles after the day's number.
    await form(id).locator('[data-field="scene-story-day"]').click();
    assert.deepEqual(await page.getByRole('option').allTextContents(), ['None', 'Day 1 — Storm', 'Day 2']);
    await page.getByRole('option', { name: 'Day 2' }).click();
    await page.getByRole('listbox').waitFor({ state: 'detached' });
    await form(id).locator('[data-field="scene-int-ext"]').click();
    await page.getByRole('option', { name: 'EXT', exact: true }).click();
    await page.getByRole('listbox').waitFor({ state: 'detached' });

    await formField(id, 'scene-loc-name').fill('harb');
    await page.getByRole('option', { name: 'Harbour' }).click();
    await formField(id, 'scene-loc-detail').click();
    await page.getByRole('option', { name: 'Pier' }).click();
    await formField(id, 'scene-synopsis').fill('First line');
    // Enter in the synopsis makes a new line and does not save.
    await page.keyboard.press('Enter');
    await page.keyboard.type('second line');

    // The cast changes at once, apart from the form's Save.
    await form(id).getByRole('button', { name: 'Add' }).click();
    await page.getByRole('dialog').getByText('Ada').click();
    await page.keyboard.press('Escape');
    await until(
      () => s.command('list_scene_characters', { sceneId: id }),
      (cast) => cast.length === 1,
    );
    await form(id).waitFor();
    assert.equal((await sceneById(id)).int_ext, null);
    await s.screenshot('scenes-page-form');

    await pressOutside();
    await form(id).waitFor({ state: 'detached' });
    const stored = await sceneById(id);
    const detail = (await s.command('list_all_location_details'))[0];
    assert.equal(stored.int_ext, 'EXT');
    assert.equal(stored.location_detail_id, detail.id);
    assert.equal(stored.synopsis, 'First line\nsecond line');
    assert.equal(stored.story_day_id, (await s.command('list_story_days'))[1].id);
    await until(
      () => card(id).textContent(),
      (text) => /EXT · Harbour · Pier/.test(text) && /Ada/.test(text),
    );
    await s.screenshot('scenes-page-list');
    assert.deepEqual(s.pageErrors, []);
  });

  test('adding scenes: an untouched form stays open, Escape keeps the empty number, Enter saves', async () => {
    const { page } = s;
    const first = await projectWith(() => addScene(s, null, { scene_number: '1' }));
    await tab('Scenes').click();
    await page.getByRole('button', { name: 'Scene', exact: true }).click();
    const added = await until(
      () => s.command('list_scenes'),
      (list) => list.length === 2,
    );
    const newId = added[1].id;
    await form(newId).waitFor();
    assert.equal(await formField(newId, 'scene-number').inputValue(), '');

    await pressOutside();
    await form(newId).waitFor();
    await formField(newId, 'scene-title').click();
    await page.keyboard.press('Escape');
    await form(newId).waitFor({ state: 'detached' });
    assert.equal((await sceneById(newId)).scene_number, '');
    assert.match(await card(newId).textContent(), /^—/);

    // A changed field changed back is no change: nothing is sent.
    await card(first.id).click();
    await formField(first.id, 'scene-title').fill('x');
    await formField(first.id, 'scene-title').fill('');
    await pressOutside();
    await form(first.id).waitFor();

    await formField(first.id, 'scene-number').fill(' 1A');
    await page.keyboard.press('Enter');
    await form(first.id).waitFor({ state: 'detached' });
    assert.equal((await sceneById(first.id)).scene_number, ' 1A');
    assert.deepEqual(await cardIds(), [first.id, newId]);
    assert.deepEqual(s.pageErrors, []);
  });

  test('filters apply across the tabs, and the sort button stores the order of every scene', async () => {
    const { page } = s;
    const ids = await projectWith(async () => {
      const anna = await s.command('upsert_character', {
        input: { character_name: 'Anna', character_type: 'principal' },
      });
      const a = await addScene(s, null, { scene_number: '10', episode: '2' });
      const b = await addScene(s, a.id, { scene_number: '2', episode: '1' });
      const c = await addScene(s, b.id, { scene_number: '1', episode: '2' });
      const d = await addScene(s, c.id, { scene_number: '5', episode: null });
      await s.command('assign_character_to_scene', { sceneId: a.id, characterId: anna.id });
      return { a: a.id, b: b.id, c: c.id, d: d.id };
    });

    // The character filter of the table tab.
    await page.getByRole('main').getByRole('button', { name: 'Characters' }).click();
    await page.getByRole('dialog').getByLabel(/Anna/).check();
    await page.keyboard.press('Escape');
    await until(
      () => page.locator('[role="row"][data-index]').count(),
      (n) => n === 1,
    );

    // The list tab: no character filter, no Columns menu; the episode filter keeps blank episodes.
    await tab('Scenes').click();
    await card(ids.a).waitFor();
    assert.equal(await page.getByRole('main').getByRole('button', { name: 'Characters' }).count(), 0);
    assert.equal(await page.getByRole('button', { name: 'Columns' }).count(), 0);
    await page.getByRole('main').getByRole('button', { name: 'Episodes' }).click();
    await page.getByRole('dialog').getByLabel('2').check();
    await page.keyboard.press('Escape');
    await until(cardIds, (shown) => shown.length === 3);
    assert.deepEqual(await cardIds(), [ids.a, ids.c, ids.d]);

    // Sorting stores the order of every scene, also those the filter hides.
    await page.getByRole('button', { name: 'Sort by episode + scene #' }).click();
    const sorted = [ids.b, ids.c, ids.a, ids.d];
    await until(
      async () => (await s.command('list_scenes')).map((scene) => scene.id),
      (order) => order.join() === sorted.join(),
    );
    await until(cardIds, (shown) => shown.join() === [ids.c, ids.a, ids.d].join());

    // Back in the table, both filters hold again and the rows follow the stored order.
    await tab('Table').click();
    // Rows are named by their place in the stored order: scene 10 is third now.
    await cell(2, 1).waitFor();
    assert.deepEqual(await rowNumbers(), ['3']);
    assert.equal(await cell(2, 1).inputValue(), '10');
    await page.getByRole('button', { name: 'Clear filter' }).first().click();
    await page.getByRole('button', { name: 'Clear filter' }).first().click();
    await until(
      () => cell(3, 1).inputValue(),
      (value) => value === '5',
    );
    assert.deepEqual(await Promise.all([0, 1, 2, 3].map((row) => cell(row, 1).inputValue())), ['2', '1', '10', '5']);
    assert.deepEqual(s.pageErrors, []);
  });

  test('a card asks before deleting and names a scene without number "(untitled)"', async () => {
    const { page } = s;
    const scene = await projectWith(() => addScene(s, null, { scene_number: '' }));
    await tab('Scenes').click();
    await card(scene.id).hover();
    await card(scene.id).getByRole('button', { name: 'Delete' }).click();
    const dialog = page.getByRole('alertdialog');
    assert.match(await dialog.textContent(), /scene "\(untitled\)"/);
    await dialog.getByRole('button', { name: 'Delete' }).click();
    await page.getByText('No scenes yet. Add a story day or scene to get started.').waitFor();
    assert.deepEqual(await s.command('list_scenes'), []);
    assert.equal(await page.getByRole('button', { name: 'Sort by episode + scene #' }).isDisabled(), true);
    assert.deepEqual(s.pageErrors, []);
  });
});
