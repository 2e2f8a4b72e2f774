// What a user does in a character's scene history: reading it by day, choosing
// costumes, writing actor notes, filtering by episode and printing.
import assert from 'node:assert/strict';
import path from 'node:path';
import { afterEach, beforeEach, describe, test } from 'node:test';
import { openSession, addScene, until } from './harness.mjs';

let s;
beforeEach(async () => {
  s = await openSession();
});
afterEach(async () => {
  await s.close();
});

function today() {
  const now = new Date();
  const pad = (n) => String(n).padStart(2, '0');
  return `${now.getFullYear()}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}`;
}

/** Anna in three scenes over one story day and the unassigned ones, with Ben and a crowd beside her. */
async function annaProject() {
  await s.command('create_project', { path: path.join(s.files, 'Harbour.db'), title: 'Harbour' });
  const market = await s.command('upsert_story_day', { input: { day_number: 1, title: 'Market' } });
  const harbour = await s.command('create_location', { name: 'Harbour', notes: null });
  const pier = await s.command('create_location_detail', { locationId: harbour.id, name: 'Pier' });
  const one = await addScene(s, null, {
    scene_number: '1',
    story_day_id: market.id,
    episode: 'E1',
    int_ext: 'INT',
    time_of_day: 'DAY',
    title: 'At the stall',
    synopsis: 'Anna sells fish',
    location_id: harbour.id,
    location_detail_id: pier.id,
  });
  const two = await addScene(s, one.id, { scene_number: '2', story_day_id: market.id, episode: 'E2' });
  const five = await addScene(s, two.id, { scene_number: '5' });
  const anna = await s.command('upsert_character', {
    input: { character_name: 'Anna', character_type: 'principal', role_number: '7', actor_name: 'Eva Berg' },
  });
  const ben = await s.command('upsert_character', {
    input: { character_name: 'Ben', character_type: 'principal', role_number: '8' },
  });
  const crowd = await s.command('upsert_character', {
    input: { character_name: 'Crowd', character_type: 'extra', quantity: 20 },
  });
  for (const scene of [one, two, five])
    await s.command('assign_character_to_scene', { sceneId: scene.id, characterId: anna.id });
  await s.command('assign_character_to_scene', { sceneId: one.id, characterId: ben.id });
  await s.command('assign_character_to_scene', { sceneId: one.id, characterId: crowd.id });
  await s.command('upsert_costume', { input: { character_id: anna.id, name: 'Apron' } });
  await s.command('upsert_costume', { input: { character_id: anna.id, name: 'Coat' } });
  const [apron] = await s.command('list_character_costumes', { characterId: anna.id });
  await s.command('set_scene_character_costume', { sceneId: one.id, costumeId: apron.id });
  await s.load();
  await s.page.locator('[data-screen="project"]').waitFor();
  return { anna, scenes: { one, two, five } };
}

const row = (number) => s.page.locator(`[data-history-scene="${number}"]`);
const shownScenes = () =>
  s.page.locator('[data-history-scene]').evaluateAll((rows) => rows.map((r) => r.dataset.historyScene));

/** The Characters page leads to a principal's history through its row number. */
async function openHistory() {
  const { page } = s;
  await page.getByRole('navigation').getByRole('button', { name: 'Characters' }).click();
  await page.getByTitle('Quillamore').first().click();
  await page.locator('[data-page="character-history"]').waitFor();
}

describe('character scene history', () => {
  test('shows the scenes by day, changes costume and notes in place, filters, prints and leads back', async () => {
    const { page } = s;
    const { anna, scenes } = await annaProject();
    await openHistory();

    assert.equal(await page.getByRole('heading', { name: 'Anna' }).count(), 1);
    assert.equal(await page.getByText('#7', { exact: true }).count(), 1);
    assert.deepEqual(await page.locator('[data-day-bar]').allInnerTexts(), ['Day 1 — Market', 'Unassigned']);
    assert.deepEqual(await shownScenes(), ['1', '2', '5']);
    assert.match(await row('1').innerText(), /At the stall/);
    assert.match(await row('1').innerText(), /Harbour \/ Pier/);
    assert.equal(await row('1').locator('[data-co="principals"]').innerText(), 'Ben');
    assert.equal(await row('1').locator('[data-co="extras"]').innerText(), 'Crowd');
    await s.screenshot('character-history-light');

    // A costume chosen in scene 2; the select follows once the assignments are read again.
    const costume = (number) => row(number).getByRole('combobox', { name: 'Costume' });
    await page.waitForFunction(
      () => document.querySelector('[data-history-scene="1"] [role="combobox"]')?.textContent === 'Apron',
    );
    await costume('2').click();
    await page.getByRole('option', { name: 'Coat' }).click();
    await until(
      () => costume('2').innerText(),
      (text) => text === 'Coat',
    );
    const worn = await s.command('list_character_scene_costumes', { characterId: anna.id });
    assert.deepEqual(worn.map((a) => a.scene_id).sort(), [scenes.one.id, scenes.two.id].sort());
    await costume('1').click();
    await page.getByRole('option', { name: '— None —' }).click();
    await until(
      () => costume('1').innerText(),
      (text) => text === '— None —',
    );

    // Actor notes are trimmed and sent when the field is left.
    const notes = row('5').getByPlaceholder('Notes…');
    await notes.fill('  limps  ');
    await notes.press('Tab');
    const history = await until(
      () => s.command('get_character_quillamore', { characterId: anna.id }),
      (h) => h.unassigned_scenes[0]?.actor_notes === 'limps',
    );
    assert.equal(history.unassigned_scenes[0].actor_notes, 'limps');
    assert.equal(await notes.inputValue(), '  limps  ');

    // Episode E2: scene 1 (E1) goes, scene 5 without an episode stays.
    await page.getByRole('button', { name: /^Episodes/ }).click();
    await page.getByRole('checkbox', { name: 'E2' }).click();
    await page.keyboard.press('Escape');
    await until(shownScenes, (list) => list.join() === '2,5');

    // Printing: the dialog is replaced by a recorder; the document holds only the shown scenes.
    await page.evaluate(() => {
      window.__printed = [];
      window.print = () => {
        const layout = document.querySelector('.print-layout');
        window.__printed.push({ title: document.title, text: layout ? layout.textContent : null });
      };
    });
    await page.getByRole('button', { name: 'Quillamore List' }).click();
    await page.waitForFunction(() => window.__printed.length === 1);
    const [printed] = await page.evaluate(() => window.__printed);
    assert.equal(printed.title, `7_Anna_QuillamoreList_${today()}`);
    assert.match(printed.text, /limps/);
    assert.doesNotMatch(printed.text, /At the stall/);

    // In print only the document shows; after printing it goes.
    await page.emulateMedia({ media: 'print' });
    assert.equal(await page.locator('.print-layout').isVisible(), true);
    assert.equal(await page.getByRole('heading', { name: 'Anna' }).isVisible(), false);
    await page.emulateMedia({ media: 'screen' });
    await page.evaluate(() => window.dispatchEvent(new Event('afterprint')));
    await page.locator('.print-layout').waitFor({ state: 'detached' });

    await page.getByRole('button', { name: 'Costume Sheet' }).click();
    await page.waitForFunction(() => window.__printed.length === 2);
    assert.equal((await page.evaluate(() => window.__printed))[1].title, `7_Anna_CostumeSheet_${today()}`);
    await page.evaluate(() => window.dispatchEvent(new Event('afterprint')));

    await page.getByRole('button', { name: 'Back to Characters' }).click();
    await page.locator('[data-view="characters"]').waitFor();
    assert.deepEqual(s.pageErrors, []);
  });
});
