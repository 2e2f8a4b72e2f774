// What a user sees and does on the Overview page: the scenes by story day,
// the episode filter and the PDF export.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { afterEach, beforeEach, describe, test } from 'node:test';
import { openSession, addScene } from './harness.mjs';

let s;
beforeEach(async () => {
  s = await openSession();
});
afterEach(async () => {
  await s.close();
});

async function projectWith(setUp) {
  await s.command('create_project', { path: path.join(s.files, 'Harbour.db'), title: 'Harbour' });
  await setUp();
  await s.load();
  await s.page.locator('[data-screen="project"]').waitFor();
}

async function waitUntil(check) {
  for (;;) {
    if (await check()) return;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

const openOverview = async () => {
  await s.page.getByRole('navigation').getByRole('button', { name: 'Overview' }).click();
  await s.page.locator('[data-page="overview"]').waitFor();
};
const shownScenes = () =>
  s.page
    .locator('[data-overview-scene]')
    .evaluateAll((rows) => rows.map((row) => row.querySelector('[data-scene-label]').textContent));
const exportButton = () => s.page.getByRole('button', { name: 'Export PDF' });

describe('overview page', () => {
  test('an empty project has nothing to show or export', async () => {
    await projectWith(async () => {});
    await openOverview();
    await s.page.getByText('No scenes yet.').waitFor();
    assert.equal(await exportButton().isDisabled(), true);
  });

  test('shows scenes by day with location and cast, filters by episode and writes the PDF', async () => {
    const { page } = s;
    await projectWith(async () => {
      const harbour = await s.command('create_location', { name: 'Harbour', notes: null });
      const pier = await s.command('create_location_detail', { locationId: harbour.id, name: 'Pier' });
      const one = await s.command('upsert_story_day', { input: { day_number: 1, title: 'Arrival' } });
      await s.command('upsert_story_day', { input: { day_number: 2 } });
      const anna = await s.command('upsert_character', {
        input: { character_name: 'Anna', character_type: 'principal', quantity: 1 },
      });
      const crowd = await s.command('upsert_character', {
        input: { character_name: 'Crowd', character_type: 'extra', quantity: 12 },
      });
      const a = await addScene(s, null, {
        scene_number: '14',
        episode: ' 2 ',
        story_day_id: one.id,
        title: 'Landing',
        int_ext: 'EXT',
        time_of_day: 'NIGHT',
        location_id: harbour.id,
        location_detail_id: pier.id,
        synopsis: 'The boat comes in.',
      });
      const b = await addScene(s, a.id, {
        scene_number: '3',
        episode: '1',
        story_day_id: one.id,
        location_id: harbour.id,
      });
      await addScene(s, b.id, { scene_number: '7' });
      await s.command('assign_character_to_scene', { sceneId: a.id, characterId: crowd.id });
      await s.command('assign_character_to_scene', { sceneId: a.id, characterId: anna.id });
    });
    await openOverview();

    // Day 1 by episode, then scene number; day 2 is a bar alone; then the scene without a day.
    await page.locator('[data-overview-scene]').first().waitFor();
    assert.deepEqual(await shownScenes(), ['1 - 3', '2 - 14', '7']);
    const cells = await page
      .locator('[data-overview-scene]')
      .evaluateAll((rows) =>
        rows.map((row) => [...row.children].map((cell) => cell.innerText.replace(/\s+/g, ' ').trim())),
      );
    assert.deepEqual(cells, [
      ['1 - 3', 'Harbour', '', ''],
      ['2 - 14 Landing EXT/NIGHT', 'Harbour, Pier', 'The boat comes in.', 'Anna Crowd ×12'],
      ['7', '', '', ''],
    ]);
    assert.deepEqual(await page.locator('[data-overview-day] > div:first-child').allInnerTexts(), [
      'Day 1 — Arrival',
      'Day 2',
    ]);
    assert.equal(await page.locator('[data-overview-day="2"] [data-overview-scene]').count(), 0);
    assert.match(await page.locator('[data-overview-unassigned]').innerText(), /^Unassigned\n7$/);
    await s.screenshot('overview-light');

    // Episode 1: the scene without an episode stays, day 2 without scenes goes.
    await page.getByRole('button', { name: 'Episodes' }).click();
    await page.getByRole('dialog').getByLabel('1', { exact: true }).check();
    await page.keyboard.press('Escape');
    assert.deepEqual(await shownScenes(), ['1 - 3', '7']);
    assert.equal(await page.locator('[data-overview-day]').count(), 1);

    // A cancelled save dialog starts nothing and stores no folder.
    await s.queueDialogs([null]);
    await exportButton().click();
    await s.waitForHostCall('plugin:dialog.save');
    assert.equal((await s.command('get_app_settings')).pdf_export_path, null);

    const file = path.join(s.files, 'overview.pdf');
    await s.queueDialogs([file]);
    await exportButton().click();
    await waitUntil(async () => (await s.hostLog()).filter((call) => call.cmd === 'plugin:dialog.save').length === 2);
    const [, saveCall] = (await s.hostLog()).filter((call) => call.cmd === 'plugin:dialog.save');
    assert.match(saveCall.args.defaultPath, /^Overview_\d{4}-\d{2}-\d{2}\.pdf$/);
    // The backend writes the file in pieces: wait for its end marker.
    await waitUntil(async () => (await readFile(file).catch(() => Buffer.alloc(0))).includes('%%EOF'));
    const bytes = await readFile(file);
    assert.equal(bytes.subarray(0, 5).toString('latin1'), '%PDF-');
    assert.equal((await s.command('get_app_settings')).pdf_export_path, s.files);
    assert.deepEqual(s.pageErrors, []);
  });
});
