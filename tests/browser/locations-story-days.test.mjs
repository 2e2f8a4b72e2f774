// What a user does on the Locations and Story days pages.
import assert from 'node:assert/strict';
import path from 'node:path';
import { afterEach, beforeEach, describe, test } from 'node:test';
import { openSession, focusedSoon, addScene } from './harness.mjs';

let s;
beforeEach(async () => {
  s = await openSession();
});
afterEach(async () => {
  await s.close();
});

/** An open project reopened by the page at start, with the rows that `setUp` makes. */
async function projectWith(setUp) {
  await s.command('create_project', { path: path.join(s.files, 'Harbour.db'), title: 'Harbour' });
  await setUp();
  await s.load();
  await s.page.locator('[data-screen="project"]').waitFor();
}

const card = (name) => s.page.locator(`[data-location-card="${name}"]`);
const dayCard = (number) => s.page.locator(`[data-day-card="${number}"]`);

describe('locations page', () => {
  test('shows scenes per detail and location, adds, renames, refuses a duplicate and deletes', async () => {
    const { page } = s;
    await projectWith(async () => {
      const harbour = await s.command('create_location', { name: 'Harbour', notes: 'Cold at night' });
      const pier = await s.command('create_location_detail', { locationId: harbour.id, name: 'Pier' });
      await s.command('create_location', { name: 'Mill', notes: null });
      const a = await addScene(s, null, {
        scene_number: '3',
        location_id: harbour.id,
        int_ext: 'INT',
        time_of_day: 'DAY',
      });
      const b = await addScene(s, a.id, { scene_number: '12', location_id: harbour.id, location_detail_id: pier.id });
      await addScene(s, b.id, {
        scene_number: '4A',
        location_id: harbour.id,
        location_detail_id: pier.id,
        synopsis: 'Nets',
      });
    });
    await page.getByRole('button', { name: 'Locations' }).click();
    await card('Harbour').waitFor();
    await s.screenshot('locations-light');

    // The location's own scenes, then the detail's, each behind a closed toggle.
    const own = card('Harbour').locator('[data-location-scenes]');
    await own.getByRole('button', { name: '1 scene' }).click();
    assert.equal(await own.locator('[data-scene-chip="3"]').innerText(), '3\nINT · DAY · Harbour');
    const pier = card('Harbour').locator('[data-detail-row="Pier"]');
    await pier.getByRole('button', { name: '2 scenes' }).click();
    assert.deepEqual(
      await pier.locator('[data-scene-chip]').evaluateAll((chips) => chips.map((c) => c.dataset.sceneChip)),
      ['4A', '12'],
    );
    assert.equal(await pier.locator('[data-scene-chip="4A"]').getAttribute('title'), 'Nets');
    assert.equal(await card('Mill').locator('[data-location-scenes]').count(), 0);

    // A new location: blanks trimmed, empty notes stored as none.
    await page.getByRole('button', { name: 'Add location' }).click();
    const nameField = page.getByLabel('Location name');
    assert.equal(await focusedSoon(nameField), true);
    await nameField.fill('   ');
    assert.equal(await page.getByRole('button', { name: 'Save' }).isDisabled(), true);
    await nameField.fill('  Quay ');
    await nameField.press('Enter');
    await card('Quay').waitFor();
    const quay = (await s.command('list_locations')).find((l) => l.name === 'Quay');
    assert.equal(quay.notes, null);

    // Renaming to a taken name is refused with the backend's message; the form keeps the text.
    await card('Mill').getByText('Mill').click();
    const millName = card('Mill').getByLabel('Location name');
    await millName.fill('harbour');
    await millName.press('Enter');
    const alert = page.getByRole('alert');
    await alert.waitFor();
    assert.equal(await alert.textContent(), "Save failed: Location 'harbour' already exists");
    assert.equal(await millName.inputValue(), 'harbour');
    await millName.fill('Old Mill');
    await millName.press('Enter');
    await card('Old Mill').waitFor();
    assert.equal(await alert.count(), 0);

    // A detail added beside an open location form; Escape closes the form unsent.
    await card('Quay').getByText('Quay').click();
    await card('Old Mill').getByRole('button', { name: 'Add detail' }).click();
    const detailName = card('Old Mill').getByLabel('Detail name');
    await detailName.fill(' Attic ');
    await detailName.press('Enter');
    await card('Old Mill').locator('[data-detail-row="Attic"]').waitFor();
    await card('Quay').getByLabel('Notes').press('Escape');
    assert.equal(await page.getByLabel('Location name').count(), 0);

    // Deleting the Harbour names all its scenes and leaves them without a location.
    await card('Harbour').getByText('Harbour', { exact: true }).first().hover();
    await card('Harbour').getByRole('button', { name: 'Delete' }).first().click();
    const dialog = page.getByRole('alertdialog', { name: 'Delete location' });
    assert.match(await dialog.textContent(), /Scenes 3, 12, 4A are assigned to this location\./);
    await s.screenshot('locations-delete-confirm');
    await dialog.getByRole('button', { name: 'Delete' }).click();
    await card('Harbour').waitFor({ state: 'detached' });
    const scenes = await s.command('list_scenes');
    assert.deepEqual(
      scenes.map((sc) => [sc.location_id, sc.location_detail_id]),
      [
        [null, null],
        [null, null],
        [null, null],
      ],
    );
    assert.deepEqual(s.pageErrors, []);
  });
});

describe('story days page', () => {
  test('adds, validates, edits and deletes days by pointer and keyboard', async () => {
    const { page } = s;
    let days;
    await projectWith(async () => {
      const one = await s.command('upsert_story_day', { input: { day_number: 1, title: 'Arrival' } });
      await s.command('upsert_story_day', { input: { day_number: 2, date: 'Mon Jan 5', notes: 'Snow' } });
      await s.command('upsert_story_day', { input: { day_number: 5 } });
      const a = await addScene(s, null, { scene_number: '2', story_day_id: one.id, int_ext: 'EXT' });
      await addScene(s, a.id, { scene_number: '1', story_day_id: one.id });
    });
    await page.getByRole('button', { name: 'Story Days' }).click();
    await dayCard(1).waitFor();
    await s.screenshot('story-days-light');

    // The toggle opens the chips by keyboard and leaves the card's form closed.
    const toggle = dayCard(1).getByRole('button', { name: '2 scenes' });
    await toggle.focus();
    await page.keyboard.press('Enter');
    assert.deepEqual(
      await dayCard(1)
        .locator('[data-scene-chip]')
        .evaluateAll((chips) => chips.map((c) => c.dataset.sceneChip)),
      ['1', '2'],
    );
    await dayCard(5).getByRole('button', { name: '0 scenes' }).click();
    await dayCard(5).getByText('No scenes assigned.').waitFor();
    assert.equal(await page.locator('form').count(), 0);

    // A new day proposes one past the largest; a number below 1 is held by the field.
    await page.getByRole('button', { name: 'Add Day' }).click();
    const number = page.locator('#day-number');
    assert.equal(await number.inputValue(), '6');
    assert.equal(await page.getByRole('button', { name: 'Add Day' }).first().isDisabled(), true);
    await number.fill('0');
    await number.press('Enter');
    assert.equal(await number.evaluate((el) => el.validity.valid), false);
    await number.fill('2.5');
    await page.locator('form').getByRole('button', { name: 'Add Day' }).click();
    assert.equal(await number.evaluate((el) => el.validity.valid), false);
    await page.evaluate(() => fetch('/test/host-log'));
    assert.equal((await s.command('list_story_days')).length, 3, 'nothing was sent');

    await number.fill('');
    await page.locator('#day-title').fill('  Storm  night ');
    await page.locator('#day-notes').press('Enter');
    await dayCard(6).waitFor();
    days = await s.command('list_story_days');
    assert.deepEqual(days.at(-1), {
      id: days.at(-1).id,
      day_number: 6,
      title: 'Storm  night',
      date: null,
      notes: null,
    });

    // Space on the focused card opens its form; Cancel closes it unsent.
    await dayCard(2)
      .getByRole('button', { name: /^Day 2/ })
      .focus();
    await page.keyboard.press(' ');
    assert.equal(await page.locator('#day-date').inputValue(), 'Mon Jan 5');
    await page.locator('#day-title').pressSequentially('a b');
    assert.equal(await page.locator('#day-title').inputValue(), 'a b');
    await page.getByRole('button', { name: 'Cancel', exact: true }).click();
    assert.equal(await page.locator('form').count(), 0);

    // Editing day 2 with its number emptied makes it the next day.
    await dayCard(2).click();
    await page.locator('#day-number').fill('');
    await page.getByRole('button', { name: 'Save', exact: true }).click();
    await dayCard(7).waitFor();
    assert.equal(await dayCard(2).count(), 0);

    // Deleting day 1 keeps its scenes, now without a day.
    await dayCard(1).getByRole('button', { name: 'Delete' }).click();
    const dialog = page.getByRole('alertdialog', { name: 'Delete story day' });
    assert.match(await dialog.textContent(), /This will permanently delete Day 1\./);
    assert.equal(await page.locator('form').count(), 0, 'the delete button does not open the form');
    await dialog.getByRole('button', { name: 'Delete' }).click();
    await dayCard(1).waitFor({ state: 'detached' });
    const scenes = await s.command('list_scenes');
    assert.deepEqual(
      scenes.map((sc) => sc.story_day_id),
      [null, null],
    );
    assert.deepEqual(s.pageErrors, []);
  });
});
