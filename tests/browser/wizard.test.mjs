// What a user does in the setup wizard of a new project: start empty, or fill
// principals, extras and scenes in three tables before the project shell opens.
import assert from 'node:assert/strict';
import path from 'node:path';
import { afterEach, beforeEach, describe, test } from 'node:test';
import { openSession, pasteInto, until } from './harness.mjs';

let s;
beforeEach(async () => {
  s = await openSession();
});
afterEach(async () => {
  await s.close();
});

const cell = (row, col) => s.page.locator(`[data-row="${row}"][data-col="${col}"]`);
const charCell = (row, col) => s.page.locator(`[data-character-cell="${row}:${col}"]`);
const heading = (name) => s.page.getByRole('heading', { name });

/** Clicks a cell and types into it; the focus stays there. */
async function typeInto(row, col, text) {
  await cell(row, col).click();
  await s.page.keyboard.type(text);
}

const pasteAt = (row, col, text) => pasteInto(s.page, cell(row, col), text);

/** A new project through the dashboard's New Project, answered by the save dialog. */
async function newProject(fileName, labels = { newProject: 'New Project', setUp: 'Set up your project' }) {
  await s.load();
  await s.queueDialogs([path.join(s.files, fileName)]);
  await s.page.getByRole('button', { name: labels.newProject }).click();
  await s.page.locator('[data-screen="project-setup"]').waitFor();
  await heading(labels.setUp).waitFor();
}

const characters = async () =>
  (await s.command('list_all_characters')).map((c) => [c.role_number, c.character_name, c.character_type, c.quantity]);

async function expectShellOnScenes(title) {
  const shell = s.page.locator('[data-screen="project"]');
  await shell.waitFor();
  await shell.getByText(title).waitFor();
  assert.equal(await s.page.getByRole('button', { name: 'Scenes' }).getAttribute('aria-current'), 'page');
  assert.equal(await s.page.locator('[data-screen="project-setup"]').count(), 0);
}

describe('setup wizard', () => {
  test('Quick Import stores principals, extras and scenes step by step, and Finish opens the shell', async () => {
    const { page } = s;
    await newProject('Harbour.db');
    await s.screenshot('wizard-mode-select');
    await page.getByRole('button', { name: /Quick Import/ }).click();

    // Step 1: principals, stored only by Continue.
    await heading('Principal Cast').waitFor();
    await typeInto(0, 0, '01');
    await page.keyboard.press('Tab');
    await page.keyboard.type('Anna');
    await page.keyboard.press('Tab');
    await page.keyboard.type('Jo Actor');
    await typeInto(1, 1, 'Bert');
    await typeInto(2, 0, '03');
    await page.getByText('2 entered').waitFor();
    assert.deepEqual(await s.command('list_all_characters'), []);
    await s.screenshot('wizard-principals');
    await page.getByRole('button', { name: 'Continue' }).click();

    // Step 2: extras; a row without a Type is an extra.
    await heading('Background & Stunts').waitFor();
    assert.deepEqual(await characters(), [
      ['01', 'Anna', 'principal', 1],
      [null, 'Bert', 'principal', 1],
    ]);
    const [anna] = await s.command('list_all_characters');
    assert.equal(anna.actor_name, 'Jo Actor');
    await typeInto(0, 1, 'Guests');
    await page.keyboard.press('Tab');
    await page.keyboard.type('3');
    await typeInto(1, 1, 'Riders');
    await page.getByRole('combobox', { name: 'Type' }).nth(1).click();
    await page.getByRole('option', { name: 'Stunt', exact: true }).click();
    await page.getByRole('button', { name: 'Continue' }).click();

    // Step 3: scenes, with the characters just stored on offer.
    await heading('Scene Breakdown').waitFor();
    const stored = await characters();
    assert.deepEqual(stored.slice(2), [
      [null, 'Guests', 'extra', 3],
      [null, 'Riders', 'stunt', 1],
    ]);
    const subtitle = page.locator('p', { has: page.locator('code') });
    assert.equal(
      await subtitle.textContent(),
      'Step 3 of 3 — Enter your scenes. Int/Ext · Time of Day accepts shorthand like I/T, A/N, I+A/M.',
    );
    assert.equal(
      await subtitle
        .locator('code')
        .first()
        .evaluate((el) => getComputedStyle(el).fontFamily.includes('monospace')),
      true,
    );

    await typeInto(0, 0, '1');
    await page.keyboard.press('Tab');
    await page.keyboard.type('1');
    await page.keyboard.press('Tab');
    await page.keyboard.type('Dawn');
    await page.keyboard.press('Tab');
    await page.keyboard.type('i/t');
    await typeInto(0, 9, '1');
    // Leaving the row stores it before Finish.
    await typeInto(1, 1, '2');
    // A new scene is inserted blank and then written, so wait for its fields.
    const [first] = await until(
      () => s.command('list_scenes'),
      (list) => list.length === 1 && list[0].int_ext !== null,
    );
    assert.equal(first.scene_number, '1');
    assert.deepEqual([first.int_ext, first.time_of_day], ['INT', 'DAY']);

    await page.keyboard.press('Tab');
    await page.keyboard.press('Tab');
    await page.keyboard.type('A/N');
    await charCell(0, 6).getByRole('button', { name: 'Add' }).click();
    await page.getByRole('dialog').getByText('Anna').click();
    await page.keyboard.press('Escape');
    await charCell(0, 7).getByRole('button', { name: 'Add' }).click();
    await page.getByRole('dialog').getByText('Guests').click();
    await page.keyboard.press('Escape');
    await s.screenshot('wizard-scenes');
    await page.getByRole('button', { name: 'Finish' }).click();

    await expectShellOnScenes('Harbour');
    const scenes = await s.command('list_scenes');
    assert.deepEqual(
      scenes.map((scene) => [
        scene.id,
        scene.episode,
        scene.scene_number,
        scene.title,
        scene.int_ext,
        scene.time_of_day,
      ]),
      [
        [first.id, '1', '1', 'Dawn', 'INT', 'DAY'],
        [scenes[1].id, null, '2', null, 'EXT', 'NIGHT'],
      ],
    );
    const days = await s.command('list_story_days');
    assert.deepEqual(
      days.map((day) => [day.day_number, day.title]),
      [[1, null]],
    );
    assert.equal(scenes[0].story_day_id, days[0].id);
    assert.equal(scenes[1].story_day_id, null);
    const cast = (await s.command('list_scene_characters', { sceneId: first.id })).map((c) => c.character_name).sort();
    assert.deepEqual(cast, ['Anna', 'Guests']);
    // Nothing was created twice.
    assert.equal((await s.command('list_all_characters')).length, 4);

    // The wizard does not come back on the next start.
    await page.reload();
    await expectShellOnScenes('Harbour');
    assert.deepEqual(s.pageErrors, []);
  });

  test('a pasted breakdown is stored by the paste itself, casts and story days too; Finish then inserts nothing again', async () => {
    const { page } = s;
    await newProject('Paste.db');
    await page.getByRole('button', { name: /Quick Import/ }).click();
    await heading('Principal Cast').waitFor();
    const principals = Array.from({ length: 10 }, (_, i) => [String(i + 1), `Principal ${i + 1}`, `Actor ${i + 1}`]);
    await pasteAt(0, 0, principals.map((cells) => cells.join('\t')).join('\r\n'));
    await page.getByText('10 entered').waitFor();
    await page.getByRole('button', { name: 'Continue' }).click();
    await heading('Background & Stunts').waitFor();
    const extras = Array.from({ length: 10 }, (_, i) => [`E${i + 1}`, `Extra ${i + 1}`, '2', '']);
    await pasteAt(0, 0, extras.map((cells) => cells.join('\t')).join('\r\n'));
    await page.getByText('10 entered').waitFor();
    await page.getByRole('button', { name: 'Continue' }).click();
    await heading('Scene Breakdown').waitFor();

    const count = 40;
    const lines = Array.from({ length: count }, (_, i) =>
      [
        '1',
        String(i + 1),
        `Wizard scene ${i + 1}`,
        'I/T',
        `Place ${i % 20}`,
        'Door',
        `Principal ${(i % 10) + 1}, Principal ${((i + 3) % 10) + 1}`,
        `Extra ${(i % 10) + 1}`,
        'Synopsis',
        String((i % 30) + 1),
      ].join('\t'),
    );
    await pasteAt(0, 0, lines.join('\r\n'));
    await page.getByText(`${count} entered`).waitFor();
    const whole = (list) =>
      list.length === count && list.every((scene) => scene.synopsis !== null && scene.story_day_id !== null);
    const stored = await until(() => s.command('list_scenes'), whole);
    assert.equal(stored.length, count);
    assert.ok(whole(stored), 'every pasted scene is stored with its fields before Finish');
    const casts = await until(
      () => s.command('list_scene_characters', { sceneId: stored[count - 1].id }),
      (cast) => cast.length === 3,
    );
    assert.equal(casts.length, 3);
    await until(
      () => page.locator('[data-save-state]').first().getAttribute('data-save-state'),
      (state) => state === 'saved',
    );

    const sent = [];
    await page.route('**/ipc', async (route) => {
      sent.push(route.request().postDataJSON().cmd);
      await route.continue();
    });
    await page.getByRole('button', { name: 'Finish' }).click();
    await expectShellOnScenes('Paste');
    assert.deepEqual(
      sent.filter((cmd) => cmd === 'insert_scene_after' || cmd === 'assign_character_to_scene'),
      [],
    );
    assert.equal((await s.command('list_scenes')).length, count);
    assert.deepEqual(s.pageErrors, []);
  });

  test('Empty Project opens the shell at once on an empty project', async () => {
    const { page } = s;
    await newProject('Blank.db');
    await page.getByRole('button', { name: /Empty Project/ }).click();
    await expectShellOnScenes('Blank');
    assert.deepEqual(await s.command('list_all_characters'), []);
    assert.deepEqual(await s.command('list_scenes'), []);
    assert.deepEqual(s.pageErrors, []);
  });

  const languages = {
    en: {
      newProject: 'New Project',
      setUp: 'Set up your project',
      quickImport: /Quick Import/,
      principals: 'Principal Cast',
      extras: 'Background & Stunts',
      continue: 'Continue',
      failed: 'Row 2: Save failed: Database error: disk I/O error',
    },
    de: {
      newProject: 'Neues Projekt',
      setUp: 'Projekt einrichten',
      quickImport: /Schnellimport/,
      principals: 'Hauptbesetzung',
      extras: 'Komparsen & Stunts',
      continue: 'Weiter',
      failed: 'Zeile 2: Speichern fehlgeschlagen: Database error: disk I/O error',
    },
  };
  for (const [language, labels] of Object.entries(languages)) {
    test(`in ${language}: Continue names the row whose save failed and stops there; pressing it again stores the rest once`, async () => {
      const { page } = s;
      await page.addInitScript((lang) => localStorage.setItem('language', lang), language);
      await newProject('Cast.db', labels);
      await page.getByRole('button', { name: labels.quickImport }).click();
      await heading(labels.principals).waitFor();
      const names = ['Anna', 'Bert', 'Cleo', 'Dora'];
      for (const [row, name] of names.entries()) await typeInto(row, 1, name);
      let failing = true;
      const sent = [];
      await page.route('**/ipc', async (route) => {
        const call = route.request().postDataJSON();
        if (call.cmd === 'upsert_character') {
          sent.push(call.args.input.character_name);
          if (failing && call.args.input.character_name === 'Bert') {
            await route.fulfill({ body: JSON.stringify({ err: 'Database error: disk I/O error' }) });
            return;
          }
        }
        await route.continue();
      });
      await page.getByRole('button', { name: labels.continue }).click();
      await page.getByRole('alert').getByText(labels.failed, { exact: true }).waitFor();
      assert.deepEqual(sent, ['Anna', 'Bert']);
      assert.deepEqual(await characters(), [[null, 'Anna', 'principal', 1]]);
      await heading(labels.principals).waitFor();

      failing = false;
      await page.getByRole('button', { name: labels.continue }).click();
      await heading(labels.extras).waitFor();
      assert.deepEqual(
        (await characters()).map(([, name]) => name),
        names,
      );
      assert.deepEqual(s.pageErrors, []);
    });
  }

  test('a restart during the extras step keeps the stored principals and opens the project, not the wizard', async () => {
    const { page } = s;
    await newProject('Cut.db');
    await page.getByRole('button', { name: /Quick Import/ }).click();
    await heading('Principal Cast').waitFor();
    await typeInto(0, 1, 'Anna');
    await page.getByRole('button', { name: 'Continue' }).click();
    await heading('Background & Stunts').waitFor();
    // Typed but never continued: lost with the page.
    await typeInto(0, 1, 'Guests');

    await page.reload();
    await expectShellOnScenes('Cut');
    assert.deepEqual(await characters(), [[null, 'Anna', 'principal', 1]]);
  });
});
