// What a user does on the Characters page: the table and list of principals
// and extras, the inline character form, and a character export to PDF.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { afterEach, beforeEach, describe, test } from 'node:test';
import { openSession } from './harness.mjs';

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
  const made = await setUp();
  await s.load();
  await s.page.locator('[data-screen="project"]').waitFor();
  return made;
}

const upsert = (input) => s.command('upsert_character', { input: { quantity: 1, ...input } });

/** The character commands the page sends, in order. */
function recordCalls(page, names) {
  const calls = [];
  page.on('request', (request) => {
    if (!request.url().endsWith('/ipc')) return;
    const { cmd, args } = JSON.parse(request.postData() ?? '{}');
    if (names.includes(cmd)) calls.push({ cmd, args });
  });
  return calls;
}

async function waitUntil(check) {
  for (;;) {
    if (await check()) return;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

describe('characters page', () => {
  test('tables and lists of principals and extras, the form and deleting', async () => {
    const { page } = s;
    const ids = await projectWith(async () => {
      const anna = await upsert({
        character_name: 'Anna',
        role_number: '10',
        actor_name: 'Ann Lee',
        character_type: 'principal',
      });
      const bert = await upsert({ character_name: 'Bert', role_number: '2', character_type: 'principal' });
      await upsert({ character_name: 'Nobody', character_type: 'principal' });
      const crowd = await upsert({
        character_name: 'Crowd',
        role_number: '1',
        character_type: 'extra',
        quantity: 12,
        notes: 'Coats',
      });
      return { anna: anna.id, bert: bert.id, crowd: crowd.id };
    });
    const calls = recordCalls(page, ['upsert_character', 'delete_character']);
    await page.getByRole('navigation').getByRole('button', { name: 'Characters' }).click();

    // The principals' table in natural role order, blank last; a row number leads to the history view.
    const grid = page.locator('[data-page="characters"]');
    await grid.locator('[data-row="2"][data-col="1"]').waitFor();
    const names = await grid.locator('[data-col="1"]').evaluateAll((cells) => cells.slice(0, 3).map((c) => c.value));
    assert.deepEqual(names, ['Bert', 'Anna', 'Nobody']);
    await s.screenshot('characters-table');

    // The list of extras; the character tab stays when the outer tab changes.
    await page.getByRole('tab', { name: 'Extras' }).click();
    await grid.locator('[data-row="0"][data-col="1"]').waitFor();
    assert.equal(await grid.locator('[data-row="0"][data-col="2"]').inputValue(), '12');
    await page.getByRole('tab', { name: 'Characters' }).click();
    const crowdRow = page.locator(`[data-character-row="${ids.crowd}"]`);
    assert.equal(
      await crowdRow.innerText().then((text) => text.replace(/\s+/g, ' ').trim()),
      '#1 Crowd ×12 Extra Coats',
    );
    for (const name of ['Quillamore List', 'Costume Sheet']) {
      assert.equal(await page.getByRole('button', { name }).isVisible(), true);
    }

    // An extra opens its form; its type becomes Stunt and an empty quantity is stored as 1.
    await crowdRow.getByText('Crowd').click();
    await page.locator('#char-type').click();
    assert.deepEqual(await page.getByRole('option').allInnerTexts(), ['Extra', 'Stunt', 'Double', 'Stunt Double']);
    await page.getByRole('option', { name: 'Stunt', exact: true }).click();
    // The closing list keeps the focus until it is gone; a field filled before then stays as it was.
    await page.getByRole('listbox').waitFor({ state: 'detached' });
    await page.locator('#char-qty').fill('');
    assert.equal(await page.locator('#char-qty').inputValue(), '');
    await page.locator('#char-notes').press('Enter');
    await page.locator('[data-character-form]').waitFor({ state: 'detached' });
    await crowdRow.getByText('Stunt', { exact: true }).waitFor();
    const [stored] = await s.command('list_extras');
    assert.equal(stored.character_type, 'stunt');
    assert.equal(stored.quantity, 1);
    assert.equal(stored.notes, 'Coats');

    // An unchanged form is saved once more by a press outside it, and closes.
    await crowdRow.getByRole('button', { name: 'Edit' }).click();
    const before = calls.length;
    await page
      .locator('[data-page="characters"] [role="tablist"]')
      .first()
      .click({ position: { x: 2, y: 2 } });
    await page.locator('[data-character-form]').waitFor({ state: 'detached' });
    assert.equal(calls.length, before + 1);
    assert.deepEqual(calls.at(-1).args.input, {
      id: ids.crowd,
      character_name: 'Crowd',
      actor_name: null,
      role_number: '1',
      character_type: 'stunt',
      quantity: 1,
      notes: 'Coats',
    });

    // A new principal: an empty name ignores the outside press, Escape drops the form unsent.
    await page.getByRole('tab', { name: 'Principals' }).click();
    await page.getByRole('button', { name: 'Add principal' }).click();
    assert.equal(await page.locator('#char-type').count(), 0);
    assert.equal(await page.locator('#char-qty').count(), 0);
    await page
      .locator('[data-page="characters"] [role="tablist"]')
      .first()
      .click({ position: { x: 2, y: 2 } });
    assert.equal(await page.locator('[data-character-form="new"]').count(), 1);
    await page.locator('#char-actor').press('Escape');
    assert.equal(await page.locator('[data-character-form]').count(), 0);
    const sent = calls.length;

    await page.getByRole('button', { name: 'Add principal' }).click();
    await page.locator('#char-name').fill('  Cleo ');
    await page.locator('#char-role').fill('3');
    await page.getByRole('button', { name: 'Add', exact: true }).click();
    await page.getByText('Cleo', { exact: true }).waitFor();
    assert.equal(calls.length, sent + 1);
    const rows = await page.locator('[data-character-row]').allInnerTexts();
    assert.deepEqual(
      rows.map((text) => text.split(/\s+/).slice(0, 2).join(' ')),
      ['#2 Bert', '#3 Cleo', '#10 Anna', 'Nobody'],
    );
    await s.screenshot('characters-list');

    // A principal's row leads to its history view; the trash asks first.
    const bertRow = page.locator(`[data-character-row="${ids.bert}"]`);
    await bertRow.hover();
    await bertRow.getByRole('button', { name: 'Delete' }).click();
    const dialog = page.getByRole('alertdialog', { name: 'Delete character' });
    assert.match(await dialog.textContent(), /This will permanently delete "Bert" and remove them from all scenes\./);
    await dialog.getByRole('button', { name: 'Delete' }).click();
    await bertRow.waitFor({ state: 'detached' });
    assert.deepEqual(calls.at(-1), { cmd: 'delete_character', args: { id: ids.bert } });

    await page.locator(`[data-character-row="${ids.anna}"]`).getByText('Anna').click();
    await page.locator('[data-view="character-history"]').waitFor();
    assert.deepEqual(s.pageErrors, []);
  });

  test('writes the Quillamore list of the principals into one PDF and stores its folder', async () => {
    const { page } = s;
    await projectWith(async () => {
      const anna = await upsert({ character_name: 'Anna', role_number: '1', character_type: 'principal' });
      await upsert({ character_name: 'Bert', role_number: '2', character_type: 'principal' });
      const scene = await s.command('insert_scene_after', { afterId: null });
      await s.command('update_scene', { input: { ...scene, scene_number: '4', synopsis: 'Rain' } });
      await s.command('assign_character_to_scene', { sceneId: scene.id, characterId: anna.id });
    });
    await page.getByRole('navigation').getByRole('button', { name: 'Characters' }).click();
    await page.getByRole('tab', { name: 'Characters' }).click();
    await page.getByText('Anna').waitFor();

    const file = path.join(s.files, 'lists.pdf');
    await s.queueDialogs([file]);
    await page.getByRole('button', { name: 'Quillamore List' }).click();
    const dialog = page.getByRole('dialog');
    await dialog.getByRole('button', { name: 'Add', exact: true }).click();
    await page.getByText('Select all').click();
    await dialog.getByRole('button', { name: 'Save as PDF' }).click();
    await dialog.getByRole('button', { name: 'Export (2)' }).click();

    const saveCall = await s.waitForHostCall('plugin:dialog.save');
    assert.match(saveCall.args.defaultPath, /^All_QuillamoreList_\d{4}-\d{2}-\d{2}\.pdf$/);
    // The backend writes the file in pieces: wait for its end marker.
    await waitUntil(async () => (await readFile(file).catch(() => Buffer.alloc(0))).includes('%%EOF'));
    const bytes = await readFile(file);
    assert.equal(bytes.subarray(0, 5).toString('latin1'), '%PDF-');
    assert.equal((await s.command('get_app_settings')).pdf_export_path, s.files);
    assert.deepEqual(s.pageErrors, []);
  });
});
