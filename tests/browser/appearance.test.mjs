// Language and theme as a user meets them across restarts.
import assert from 'node:assert/strict';
import path from 'node:path';
import { describe, test } from 'node:test';
import { openSession } from './harness.mjs';

describe('appearance', () => {
  test('the language switch takes effect at once and survives a reload', async () => {
    const s = await openSession();
    try {
      const { page } = s;
      await s.load();
      const german = page.getByRole('radio', { name: 'Deutsch' });
      assert.equal(await german.getAttribute('aria-checked'), 'false');
      await german.click();
      await page.getByRole('heading', { name: 'Kostüm-Quillamore' }).waitFor();
      await page.getByRole('button', { name: 'Neues Projekt' }).waitFor();
      assert.equal(await page.evaluate(() => localStorage.getItem('language')), 'de');

      await page.reload();
      await page.getByRole('heading', { name: 'Kostüm-Quillamore' }).waitFor();
      assert.equal(await page.getByRole('radio', { name: 'Deutsch' }).getAttribute('aria-checked'), 'true');
      assert.equal(await page.getByRole('radiogroup').getAttribute('aria-label'), 'Sprache');

      // Failure texts come in the chosen language too.
      const gone = path.join(s.files, 'gone.db');
      await s.queueDialogs([gone]);
      await page.getByRole('button', { name: 'Öffnen…' }).click();
      const alert = page.getByRole('alert');
      await alert.waitFor();
      assert.equal(await alert.textContent(), `Projekt konnte nicht geöffnet werden: File not found: ${gone}`);

      await page.getByRole('radio', { name: 'English' }).click();
      await page.getByRole('heading', { name: 'Costume Quillamore' }).waitFor();
    } finally {
      await s.close();
    }
  });

  test('a system that prefers dark gets the dark palette on the dashboard and in the shell', async () => {
    const s = await openSession({ colorScheme: 'dark' });
    try {
      const { page } = s;
      await s.command('create_project', { path: path.join(s.files, 'Night Shoot.db'), title: 'Night Shoot' });
      await s.command('close_project');
      await s.command('clear_last_opened');
      await s.load();
      await page.getByText('Night Shoot', { exact: true }).waitFor();
      const palette = () =>
        page.evaluate(() => ({
          dark: document.documentElement.classList.contains('dark'),
          stored: localStorage.getItem('theme'),
          background: getComputedStyle(document.body).backgroundColor,
        }));
      const dashboard = await palette();
      assert.equal(dashboard.dark, true);
      assert.equal(dashboard.stored, 'system');
      assert.notEqual(dashboard.background, 'oklch(1 0 0)');
      assert.match(dashboard.background, /oklch\(0\.145 0 0\)/);
      await s.screenshot('dashboard-dark');

      await page.locator('[data-recent-path]').first().click();
      await page.locator('[data-screen="project"]').getByText('Night Shoot').waitFor();
      assert.equal((await palette()).dark, true);
      await s.screenshot('shell-dark');
    } finally {
      await s.close();
    }
  });
});
