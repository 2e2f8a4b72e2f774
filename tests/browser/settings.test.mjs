// What a user does on the settings page of an open project.
import assert from 'node:assert/strict';
import { access } from 'node:fs/promises';
import path from 'node:path';
import { afterEach, beforeEach, describe, test } from 'node:test';
import { openSession, setChecked, until } from './harness.mjs';

let s;
beforeEach(async () => {
  s = await openSession();
});
afterEach(async () => {
  await s.close();
});

const exists = (file) =>
  access(file).then(
    () => true,
    () => false,
  );

/** A project left open by an earlier session: the page reopens it into the shell. */
async function openProjectOnSettings(fileName = 'winter.db', title = 'Winter') {
  const file = path.join(s.files, fileName);
  await s.command('create_project', { path: file, title });
  await s.load();
  await s.page.locator('[data-screen="project"]').waitFor();
  await s.page.getByRole('button', { name: 'Settings' }).click();
  await s.page.getByRole('heading', { name: 'Settings' }).waitFor();
  return file;
}

describe('settings page', () => {
  test('renames the project and its file, then renames it again from the new path', async () => {
    const { page } = s;
    const file = await openProjectOnSettings();
    const shell = page.locator('[data-screen="project"]');
    const field = page.getByLabel('Project name');
    const rename = page.getByRole('button', { name: 'Rename', exact: true });
    assert.equal(await field.inputValue(), 'Winter');
    assert.equal(await rename.isDisabled(), true, 'an unchanged title cannot be saved');
    await s.screenshot('settings-light');

    await field.fill('  Winter Tale ');
    await rename.click();
    await shell.getByText('Winter Tale', { exact: true }).first().waitFor();
    const moved = path.join(s.files, 'Winter Tale.db');
    assert.equal(await exists(moved), true);
    assert.equal(await exists(file), false);
    assert.equal((await s.command('get_app_settings')).last_opened_path, moved);
    assert.equal(await field.inputValue(), '  Winter Tale ', 'the field keeps the text as typed');
    assert.equal(await page.getByRole('heading', { name: 'Settings' }).count(), 1, 'the view stays on Settings');

    // The second rename only works if the shell took over the moved file's path.
    await field.fill('Spring');
    await field.press('Enter');
    await shell.getByText('Spring', { exact: true }).first().waitFor();
    assert.equal(await exists(path.join(s.files, 'Spring.db')), true);
    assert.equal(await page.getByRole('alert').count(), 0);
    assert.deepEqual(s.pageErrors, []);
  });

  test('a refused rename says why and leaves title and file alone', async () => {
    const { page } = s;
    await s.command('create_project', { path: path.join(s.files, 'Summer.db'), title: 'Summer' });
    await s.command('close_project');
    const file = await openProjectOnSettings();
    const field = page.getByLabel('Project name');
    await field.fill('Summer');
    await page.getByRole('button', { name: 'Rename', exact: true }).click();
    const alert = page.getByRole('alert');
    await alert.waitFor();
    assert.equal(
      await alert.textContent(),
      "Could not rename project: A project named 'Summer' already exists in that folder",
    );
    assert.equal(await field.inputValue(), 'Summer');
    assert.equal(await exists(file), true);
    assert.equal((await s.command('get_app_settings')).last_opened_path, file);
    await page.locator('[data-screen="project"]').getByText('Winter', { exact: true }).first().waitFor();
  });

  test('theme and language apply at once and survive a reload', async () => {
    const { page } = s;
    await openProjectOnSettings();
    await page.getByRole('button', { name: 'Dark' }).click();
    assert.equal(await page.evaluate(() => document.documentElement.classList.contains('dark')), true);
    assert.equal(await page.getByRole('button', { name: 'Dark' }).getAttribute('aria-pressed'), 'true');

    await page.getByRole('button', { name: 'Deutsch' }).click();
    await page.getByRole('heading', { name: 'Einstellungen' }).waitFor();
    await page.getByRole('button', { name: 'Projekt schließen' }).waitFor();
    assert.deepEqual(await page.evaluate(() => [localStorage.getItem('theme'), localStorage.getItem('language')]), [
      'dark',
      'de',
    ]);
    await s.screenshot('settings-dark-de');

    await page.reload();
    await page.locator('[data-screen="project"]').waitFor();
    assert.equal(await page.evaluate(() => document.documentElement.classList.contains('dark')), true);
    await page.getByRole('button', { name: 'Einstellungen' }).click();
    assert.equal(await page.getByRole('button', { name: 'Deutsch' }).getAttribute('aria-pressed'), 'true');
    assert.equal(await page.getByRole('button', { name: 'Dunkel' }).getAttribute('aria-pressed'), 'true');
  });

  test('the zoom buttons store the zoom, then set the webview to it', async () => {
    const { page } = s;
    await openProjectOnSettings();
    const percent = page.locator('[data-zoom-percent]');
    assert.equal(await percent.textContent(), '100%');
    assert.equal(await page.getByRole('button', { name: 'Reset' }).count(), 0);

    // Start-up has already applied the stored zoom; only what the buttons do counts here.
    const zoomCalls = async () =>
      (await s.hostLog()).filter((c) => c.cmd === 'plugin:webview.set_zoom').map((c) => c.args.value);
    const before = (await zoomCalls()).length;
    const pressedZooms = async () => (await zoomCalls()).slice(before);

    await page.getByRole('button', { name: 'Zoom in' }).click();
    await page.locator('[data-zoom-percent]', { hasText: '110%' }).waitFor();
    assert.deepEqual(await until(pressedZooms, (values) => values.length === 1), [1.1]);
    assert.equal((await s.command('get_app_settings')).ui_zoom, 1.1);

    await page.getByRole('button', { name: 'Reset' }).click();
    await page.getByRole('button', { name: 'Reset' }).waitFor({ state: 'detached' });
    assert.equal(await percent.textContent(), '100%');
    assert.deepEqual(await until(pressedZooms, (values) => values.length === 2), [1.1, 1]);
    assert.equal((await s.command('get_app_settings')).ui_zoom, null);
  });

  test('column and print-mode options go into the project settings and come back after a reload', async () => {
    const { page } = s;
    await openProjectOnSettings();
    const columns = page.getByRole('group', { name: 'Visible columns' });
    const historyPrint = page.getByRole('group', { name: 'Quillamore List print content' });
    const sheet = page.getByRole('group', { name: 'Costume Sheet print content' });
    // The options act only once the project settings are in: the print buttons show when.
    await historyPrint.locator('button:enabled').first().waitFor();
    await setChecked(page.getByRole('checkbox', { name: 'Synopsis' }), false);
    await setChecked(page.getByRole('checkbox', { name: 'Ep.' }), false);
    await setChecked(page.getByRole('checkbox', { name: 'Split principals and extras into separate columns' }), false);
    await columns.getByRole('checkbox', { name: 'Extras' }).waitFor({ state: 'detached' });
    await historyPrint.getByRole('button', { name: 'Costumes' }).click();
    await sheet.getByRole('button', { name: 'Actor notes' }).click();

    const stored = await until(
      () => s.command('get_project_settings'),
      (v) => v.costume_sheet_print_mode === 'notes',
    );
    assert.deepEqual(stored.hidden_scene_columns, ['synopsis', 'episode']);
    assert.equal(stored.split_character_columns, false);
    assert.equal(stored.quillamore_print_mode, 'costume');

    await page.reload();
    await page.getByRole('button', { name: 'Settings' }).click();
    await page.getByRole('heading', { name: 'Settings' }).waitFor();
    await historyPrint.getByRole('button', { name: 'Costumes', pressed: true }).waitFor();
    assert.equal(await sheet.getByRole('button', { name: 'Actor notes' }).getAttribute('aria-pressed'), 'true');
    assert.equal(await page.getByRole('checkbox', { name: 'Synopsis' }).isChecked(), false);
    assert.equal(await page.getByRole('checkbox', { name: 'Location', exact: true }).isChecked(), true);
    assert.equal(await columns.getByRole('checkbox', { name: 'Extras' }).count(), 0);
    assert.deepEqual(s.pageErrors, []);
  });
});
