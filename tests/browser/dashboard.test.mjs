// What a user does on the dashboard and in the project shell.
import assert from 'node:assert/strict';
import { rm } from 'node:fs/promises';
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

const recentTitles = () => s.page.locator('[data-recent-path] span:first-child').allTextContents();

/**
 * A project made by the backend and closed again, as if from an earlier
 * session; without a last opened path the page starts on the dashboard.
 */
async function existingProject(fileName, title) {
  const file = path.join(s.files, fileName);
  await s.command('create_project', { path: file, title });
  await s.command('close_project');
  await s.command('clear_last_opened');
  return file;
}

describe('dashboard and project shell', () => {
  test('creates a project, shows the shell after a restart, closes it and reopens it from its card', async () => {
    const { page } = s;
    await s.load();
    await page.getByRole('heading', { name: 'Costume Quillamore' }).waitFor();
    assert.equal(await page.getByText('Recent Projects').count(), 0, 'no recent list on a first start');
    await s.screenshot('dashboard-light-empty');

    const file = path.join(s.files, 'Winter Shoot.db');
    await s.queueDialogs([file]);
    await page.getByRole('button', { name: 'New Project' }).click();
    // A new project goes to the setup wizard first.
    await page.locator('[data-screen="project-setup"]').getByRole('heading', { name: 'Set up your project' }).waitFor();
    const [saveCall] = (await s.hostLog()).filter((c) => c.cmd === 'plugin:dialog.save');
    assert.equal(saveCall.args.title, 'Create New Project');
    assert.deepEqual(saveCall.args.filters, [{ name: 'Quillamore DB', extensions: ['db'] }]);

    // The next start reopens the last project: the shell, on Scenes.
    await page.reload();
    const shell = page.locator('[data-screen="project"]');
    await shell.waitFor();
    await shell.getByText('Winter Shoot').waitFor();
    assert.equal(await page.getByRole('button', { name: 'Scenes' }).getAttribute('aria-current'), 'page');
    await s.screenshot('shell-light');

    await page.getByRole('button', { name: 'Characters' }).click();
    assert.equal(await page.getByRole('button', { name: 'Characters' }).getAttribute('aria-current'), 'page');
    assert.equal(await page.getByRole('button', { name: 'Scenes' }).getAttribute('aria-current'), null);

    // Collapsed, the entries are icons with their label as tooltip, and closing still works.
    await page.getByRole('button', { name: 'Collapse sidebar' }).click();
    await page.getByRole('button', { name: 'Expand sidebar' }).waitFor();
    assert.equal(await page.getByTitle('Story Days').count(), 1);
    assert.equal(await shell.getByText('Winter Shoot').count(), 0);
    await page.getByRole('button', { name: 'Close Project' }).click();

    await page.locator('[data-screen="dashboard"]').waitFor();
    await page.getByText('Recent Projects').waitFor();
    assert.deepEqual(await recentTitles(), ['Winter Shoot']);
    await s.screenshot('dashboard-light');

    await page.locator('[data-recent-path]').first().click();
    await shell.waitFor();
    await shell.getByText('Winter Shoot').waitFor();
    // A reopened project starts on Scenes with the sidebar expanded again.
    assert.equal(await page.getByRole('button', { name: 'Scenes' }).getAttribute('aria-current'), 'page');
    await page.getByRole('button', { name: 'Collapse sidebar' }).waitFor();
    assert.deepEqual(s.pageErrors, []);
  });

  test('renames a recent project from its card', async () => {
    const { page } = s;
    await existingProject('w1.db', 'Winter');
    await s.load();
    await page.locator('[data-recent-path]').first().hover();
    await page.getByRole('button', { name: 'Rename…' }).click();

    const dialog = page.getByRole('dialog', { name: 'Rename Project' });
    const field = dialog.getByRole('textbox');
    assert.equal(await field.inputValue(), 'Winter');
    const renameButton = dialog.getByRole('button', { name: 'Rename', exact: true });
    assert.equal(await renameButton.isDisabled(), true, 'an unchanged title cannot be saved');

    await field.fill('  Winter Tale ');
    assert.equal(await renameButton.isDisabled(), false);
    await field.press('Enter');
    await dialog.waitFor({ state: 'detached' });
    await page.getByText('Winter Tale', { exact: true }).waitFor();
    assert.deepEqual(await recentTitles(), ['Winter Tale']);
    const settings = await s.command('get_app_settings');
    assert.equal(settings.recent_projects.length, 1);
    assert.equal(settings.recent_projects[0].title, 'Winter Tale');
    assert.equal(await page.getByRole('alert').count(), 0);
  });

  test('duplicates a recent project next to it under a name made from its title, staying on the dashboard', async () => {
    const { page } = s;
    const file = await existingProject('w1.db', 'Winter');
    await s.load();
    const proposed = path.join(s.files, 'Winter (Copy).db');
    await s.queueDialogs([proposed]);
    await page.getByRole('button', { name: 'Duplicate…' }).click();

    await page.getByText('Winter (Copy)', { exact: true }).waitFor();
    assert.deepEqual(await recentTitles(), ['Winter (Copy)', 'Winter']);
    const [saveCall] = (await s.hostLog()).filter((c) => c.cmd === 'plugin:dialog.save');
    assert.equal(saveCall.args.title, 'Duplicate Project');
    assert.equal(saveCall.args.defaultPath, proposed);
    assert.equal(await page.locator('[data-screen="dashboard"]').count(), 1);
    const settings = await s.command('get_app_settings');
    assert.equal(settings.recent_projects[1].path, file);
    assert.equal(await page.getByRole('alert').count(), 0);
  });

  test("a missing project's card shows why it failed and vanishes", async () => {
    const { page } = s;
    const kept = await existingProject('kept.db', 'Kept');
    const gone = await existingProject('gone.db', 'Gone');
    await rm(gone);
    await s.load();
    assert.deepEqual(await recentTitles(), ['Gone', 'Kept']);

    await page.locator(`[data-recent-path="${gone}"]`).click();
    const alert = page.getByRole('alert');
    await alert.waitFor();
    assert.equal(await alert.textContent(), `Failed to open project: File not found: ${gone}`);
    await page.locator(`[data-recent-path="${gone}"]`).waitFor({ state: 'detached' });
    // The message stays after the list reloads, and the other card is untouched.
    assert.deepEqual(await recentTitles(), ['Kept']);
    assert.equal(await alert.textContent(), `Failed to open project: File not found: ${gone}`);
    assert.equal(await page.locator(`[data-recent-path="${kept}"]`).count(), 1);
  });

  test('a cancelled New Project dialog does nothing', async () => {
    const { page } = s;
    await s.load();
    await s.queueDialogs([null]);
    await page.getByRole('button', { name: 'New Project' }).click();
    await s.waitForHostCall('plugin:dialog.save');
    // Anything the page did after the answer has reached the server by the time it answers this.
    await page.evaluate(() => fetch('/test/host-log'));
    const settings = await s.command('get_app_settings');
    assert.deepEqual(settings.recent_projects, []);
    assert.equal(await page.locator('[data-screen="dashboard"]').count(), 1);
  });
});
