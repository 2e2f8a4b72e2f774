// A list the backend cannot read is said to be so, with the reason and a way
// to ask again; it never shows as an empty list the user would type in again.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { afterEach, beforeEach, test } from 'node:test';
import { openSession } from './harness.mjs';
import { nav, productionProject } from './productionProject.mjs';

let s;
beforeEach(async () => {
  s = await openSession({ viewport: { width: 1100, height: 720 } });
});
afterEach(async () => {
  await s.close();
});

/**
 * Stores a value of the wrong kind in one row of each table through a second
 * connection, as a damaged file or another program would: a blob that is not
 * UTF-8 text, so each of those lists then fails to read as a whole. `undo`
 * puts the texts back.
 */
function damage(file, undo = false) {
  const value = (text) => (undo ? `'${text}'` : "X'FF00'");
  const sql = [
    `UPDATE character SET character_name = ${value('Jonas Brandt-Hohenstein')} WHERE role_number = '1';`,
    `UPDATE story_day SET title = ${value('Tag 1: Die lange Nacht am See')} WHERE day_number = 1;`,
    `UPDATE location SET name = ${value('Villa Waldmüller am Starnberger See')} WHERE name = 'Villa Waldmüller am Starnberger See' OR typeof(name) = 'blob';`,
  ];
  execFileSync('sqlite3', [file, sql.join('\n')]);
}

test('every page that cannot read its lists says why and reads them again on request', async () => {
  let file;
  await productionProject(s, {
    beforeLoad: (path) => {
      file = path;
      damage(file);
    },
  });
  const { page } = s;
  const failed = page.locator('[data-read-failed]');
  const pages = [
    ['Scenes', null],
    ['Story Days', null],
    ['Characters', 'Table'],
    ['Characters', 'Characters'],
    ['Costumes', null],
    ['Locations', null],
    ['Overview', null],
  ];
  for (const [view, tab] of pages) {
    await nav(s, view).click();
    if (tab) await page.getByRole('tab', { name: tab, exact: true }).click();
    await failed.waitFor();
    const shown = `${view}${tab ? ` / ${tab}` : ''}`;
    assert.match(await failed.textContent(), /Could not load data\..*Database/, shown);
    assert.equal(await failed.getByRole('button', { name: 'Try again' }).count(), 1, shown);
    // Nothing to type into: no table cells, no add buttons for what could not be read.
    assert.equal(await page.locator('main [data-row], main textarea, main input').count(), 0, shown);
    assert.equal(await page.locator('main').getByRole('button', { name: /^Add/ }).count(), 0, shown);
  }
  await s.screenshot('unreadable-list-overview');

  damage(file, true);
  await failed.getByRole('button', { name: 'Try again' }).click();
  await page.locator('[data-overview-table]').waitFor();
  await nav(s, 'Characters').click();
  await page.getByRole('tab', { name: 'Table', exact: true }).click();
  await page.locator('[data-row="11"][data-col="1"]').waitFor();
  assert.equal(await failed.count(), 0);
  assert.deepEqual(s.pageErrors, []);
});
