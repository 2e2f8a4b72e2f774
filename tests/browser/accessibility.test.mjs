// axe-core over every page and dialog of a production-sized project. The
// palette's muted text is below axe's contrast ratio by design, so only that
// rule is left out.
import assert from 'node:assert/strict';
import { fileURLToPath } from 'node:url';
import { afterEach, test } from 'node:test';
import { openSession } from './harness.mjs';
import { nav, productionProject } from './productionProject.mjs';

const axePath = fileURLToPath(new URL('./node_modules/axe-core/axe.min.js', import.meta.url));

let s;
afterEach(async () => {
  await s?.close();
  s = undefined;
});

/**
 * The violations axe finds on what the page shows now (inside the open dialog
 * only, when `inside` names it), one line per rule with an example.
 */
async function violations(name, inside) {
  const { page } = s;
  await page.waitForTimeout(300);
  if (!(await page.evaluate(() => 'axe' in window))) await page.addScriptTag({ path: axePath });
  const found = await page.evaluate(async (selector) => {
    const context = selector ? document.querySelector(selector) : document;
    const result = await window.axe.run(context, {
      rules: { 'color-contrast': { enabled: false } },
    });
    return result.violations.map((v) => `${v.id} (${v.nodes.length}: ${v.nodes[0].target.join(' ')})`);
  }, inside ?? null);
  return found.map((line) => `${name}: ${line}`);
}

test('every page and dialog passes axe', async () => {
  s = await openSession({ viewport: { width: 1100, height: 720 } });
  await productionProject(s);
  const { page } = s;
  const found = [];
  const check = async (name, inside) => found.push(...(await violations(name, inside)));
  const dialog = page.getByRole('dialog');
  const alertDialog = page.getByRole('alertdialog');

  await page.locator('[data-row="0"][data-col="0"]').waitFor();
  await check('scenes table');
  await page.locator('[data-character-cell^="0:"]').first().getByRole('button', { name: 'Add' }).click();
  await dialog.waitFor();
  await check('character picker', '[role="dialog"]');
  await page.keyboard.press('Escape');
  await page.getByRole('tab', { name: 'Scenes' }).click();
  await page.locator('[data-scene-card]').first().waitFor();
  await check('scenes list');
  await page.locator('[data-scene-card]').first().getByRole('button', { name: 'Delete' }).click();
  await alertDialog.waitFor();
  await check('delete scene', '[role="alertdialog"]');
  await page.keyboard.press('Escape');
  await page.locator('[data-scene-card]').first().click();
  await page.locator('[data-scene-form]').waitFor();
  await check('scene form');

  await nav(s, 'Story Days').click();
  await page.locator('[data-day-card="1"]').waitFor();
  await page
    .locator('[data-day-card="1"]')
    .getByRole('button', { name: /scenes?$/ })
    .click();
  await check('story days');
  await page.getByRole('button', { name: 'Add Day' }).click();
  await check('story day form');

  await nav(s, 'Characters').click();
  await page.locator('[data-row="0"][data-col="1"]').waitFor();
  await check('characters table');
  await page.getByRole('tab', { name: 'Extras' }).click();
  await page.locator('[data-row="0"][data-col="1"]').waitFor();
  await check('extras table');
  await page.getByRole('tab', { name: 'Characters', exact: true }).click();
  await page.locator('[data-character-row]').first().waitFor();
  await check('extras list');
  await page.getByRole('button', { name: 'Quillamore List' }).click();
  await dialog.waitFor();
  await check('export dialog', '[role="dialog"]');
  await page.keyboard.press('Escape');
  await page.locator('[data-character-row]').first().getByRole('button', { name: 'Edit' }).click();
  await check('character form');

  await page.getByRole('tab', { name: 'Principals' }).click();
  await page.locator('[data-character-row]').first().click();
  await page.locator('[data-page="character-history"]').waitFor();
  await page.locator('[data-history-scene]').first().waitFor();
  await check('history');

  await nav(s, 'Costumes').click();
  await page.locator('[data-character-row]').first().waitFor();
  await check('costumes');
  await page.locator('[data-character-row]').first().click();
  await page.locator('[data-costume-row]').first().waitFor();
  await check('wardrobe');
  await page.locator('[data-costume-row]').first().click();
  await check('costume form');
  await page.getByRole('tab', { name: 'Scenes' }).click();
  await page.locator('[data-assignment-scene]').first().waitFor();
  await check('costume scenes');

  await nav(s, 'Locations').click();
  await page.locator('[data-location-card]').first().waitFor();
  await page
    .locator('[data-location-card]')
    .first()
    .locator('[data-detail-row]')
    .first()
    .getByRole('button', { name: /scenes?$/ })
    .click();
  await check('locations');
  await page.locator('[data-location-card]').first().getByRole('button', { name: 'Delete' }).first().click();
  await alertDialog.waitFor();
  await check('delete location', '[role="alertdialog"]');
  await page.keyboard.press('Escape');
  await page.getByRole('button', { name: 'Add location' }).click();
  await check('location form');

  await nav(s, 'Overview').click();
  await page.locator('[data-overview-table]').waitFor();
  await check('overview');

  await nav(s, 'Settings').click();
  await page.locator('[data-page="settings"]').waitFor();
  await check('settings');

  await page.getByRole('button', { name: 'Close Project' }).click();
  await page.locator('[data-screen="dashboard"]').waitFor();
  await check('dashboard');

  assert.deepEqual(found, []);
  assert.deepEqual(s.pageErrors, []);
});
