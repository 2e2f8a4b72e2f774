// What a user does in the scene table: typing and saving rows, moving with
// the keyboard, selecting, copying, pasting, filling down, picking
// characters, deleting rows, sorting and filtering.
import assert from 'node:assert/strict';
import path from 'node:path';
import { afterEach, beforeEach, describe, test } from 'node:test';
import { openSession, setChecked, focusedSoon, addScene, until } from './harness.mjs';

let s;
beforeEach(async () => {
  s = await openSession();
});
afterEach(async () => {
  await s.close();
});

/** An open project reopened by the page at start, on the Scenes view, with what `setUp` makes. */
async function projectWith(setUp = async () => {}) {
  await s.command('create_project', { path: path.join(s.files, 'Harbour.db'), title: 'Harbour' });
  const made = await setUp();
  await s.load();
  await s.page.locator('[data-screen="project"]').waitFor();
  await cell(0, 1).waitFor();
  return made;
}

async function addCharacter(character_name, character_type, role_number = null) {
  return s.command('upsert_character', { input: { character_name, character_type, role_number } });
}

const cell = (row, col) => s.page.locator(`[data-row="${row}"][data-col="${col}"]`);
const charCell = (row, col) => s.page.locator(`[data-character-cell="${row}:${col}"]`);
const header = (text) => s.page.locator(`[role="columnheader"][title="${text}"]`);
const rowNumbers = () => s.page.locator('[role="row"][data-index] [role="cell"]:first-child').allTextContents();
/** Shows the row's delete button by hovering the row and presses it. */
async function deleteRow(row) {
  await cell(row, 2).hover();
  const box = await cell(row, 2).boundingBox();
  const buttons = s.page.locator('button[aria-label="Delete"]');
  const boxes = await buttons.evaluateAll((els) => els.map((el) => el.getBoundingClientRect().toJSON()));
  const index = boxes.findIndex((b) => b.top <= box.y + box.height / 2 && b.bottom >= box.y + box.height / 2);
  await buttons.nth(index).click();
}

const values = (row, cols) => Promise.all(cols.map((col) => cell(row, col).inputValue()));

const sceneNumbers = async () => (await s.command('list_scenes')).map((scene) => scene.scene_number);

async function castOf(sceneId) {
  return (await s.command('list_scene_characters', { sceneId })).map((c) => c.character_name).sort();
}

describe('scene table', () => {
  test('typed rows are saved when the focus leaves them; Tab, Enter and the suggestions move through the grid', async () => {
    const { page } = s;
    await projectWith(async () => {
      await s.command('create_location', { name: 'Harbour', notes: null });
    });
    await s.screenshot('scene-table-empty');

    await cell(0, 0).click();
    await page.keyboard.type('1');
    await page.keyboard.press('Tab');
    await page.keyboard.type('7');
    await page.keyboard.press('Tab');
    await page.keyboard.type('Fight');
    await page.keyboard.press('Tab');
    await page.keyboard.type('it');
    await page.keyboard.press('Tab');
    await page.keyboard.type('Harbour');
    // Leaving through Enter: the focus goes to the same column of the next row.
    await page.keyboard.press('Enter');
    await page.keyboard.press('Enter');
    assert.equal(await focusedSoon(cell(2, 4)), true);
    // Nothing is stored before the row is left; the first row is left now.
    const [first] = await until(
      () => s.command('list_scenes'),
      (list) => list.length === 1,
    );
    assert.equal(first.scene_number, '7');
    assert.equal(first.episode, '1');
    assert.equal(first.title, 'Fight');
    assert.deepEqual([first.int_ext, first.time_of_day], ['INT', 'DAY']);
    assert.equal(await cell(0, 3).inputValue(), 'INT/DAY');

    // Row 2 offers the numbers and values of the row above; Enter takes them.
    await cell(1, 1).click();
    assert.equal(await cell(1, 1).getAttribute('placeholder'), '8');
    await page.keyboard.press('Enter');
    assert.equal(await cell(1, 1).inputValue(), '8');
    await cell(1, 3).click();
    await page.keyboard.press('Enter');
    await cell(1, 4).click();
    await page.keyboard.press('Enter');
    assert.deepEqual(await values(1, [1, 3, 4]), ['8', 'INT/DAY', 'Harbour']);
    await page.locator('body').click({ position: { x: 5, y: 700 } });
    const scenes = await until(
      () => s.command('list_scenes'),
      (list) => list.length === 2 && list[1].location_id !== null,
    );
    assert.deepEqual(
      scenes.map((scene) => scene.scene_number),
      ['7', '8'],
    );
    assert.equal(scenes[1].location_id, first.location_id);

    // Every commit in the last row adds one more.
    const before = (await rowNumbers()).length;
    await cell(before - 1, 2).click();
    await page.keyboard.press('Tab');
    assert.equal((await rowNumbers()).length, before + 1);
    assert.deepEqual(s.pageErrors, []);
  });

  test('rectangular selection copies as tab-separated text, pastes into other rows, and Ctrl+D fills down', async () => {
    const { page } = s;
    await page.context().grantPermissions(['clipboard-read', 'clipboard-write']);
    await projectWith(async () => {
      const a = await addScene(s, null, { scene_number: '1', episode: '1', title: 'Dawn' });
      await addScene(s, a.id, { scene_number: '2', episode: '1', title: 'Dusk' });
    });

    // Drag from episode of row 1 to descriptor of row 2.
    await cell(0, 0).hover();
    await page.mouse.down();
    await cell(1, 2).hover();
    await page.mouse.up();
    const selected = await page
      .locator('[data-row][data-col].bg-primary\\/10')
      .evaluateAll((els) => els.map((el) => `${el.dataset.row}/${el.dataset.col}`));
    assert.deepEqual(selected.sort(), ['0/0', '0/1', '0/2', '1/0', '1/1', '1/2']);
    await page.keyboard.press('Control+c');
    const copied = await until(
      () => page.evaluate(() => navigator.clipboard.readText()),
      (text) => text.includes('\n'),
    );
    assert.equal(copied, '1\t1\tDawn\n1\t2\tDusk');

    // Pasted below: the rows are changed and saved at once, without leaving them.
    await page.evaluate(() => navigator.clipboard.writeText('2\t5\tRain\n2\t6\tSnow'));
    await cell(2, 0).click();
    await page.keyboard.press('Control+v');
    assert.deepEqual(await values(3, [0, 1, 2]), ['2', '6', 'Snow']);
    const afterPaste = await until(sceneNumbers, (list) => list.length === 4 && !list.includes(''));
    assert.deepEqual(afterPaste, ['1', '2', '5', '6']);

    // Fill down the descriptor of row 1 into rows 2-4 with Shift+Arrow and Ctrl+D.
    await cell(0, 2).click();
    for (let i = 0; i < 3; i++) await page.keyboard.press('Shift+ArrowDown');
    await page.keyboard.press('Control+d');
    assert.deepEqual(await Promise.all([0, 1, 2, 3].map((row) => cell(row, 2).inputValue())), [
      'Dawn',
      'Dawn',
      'Dawn',
      'Dawn',
    ]);
    const titles = await until(
      () => s.command('list_scenes'),
      (list) => list.every((scene) => scene.title === 'Dawn'),
    );
    assert.deepEqual(
      titles.map((scene) => scene.title),
      ['Dawn', 'Dawn', 'Dawn', 'Dawn'],
    );
    await s.screenshot('scene-table-filled');
    assert.deepEqual(s.pageErrors, []);
  });

  test('picks characters per column, stages one, copies it with Ctrl+C and pastes it into another row', async () => {
    const { page } = s;
    const ids = await projectWith(async () => {
      await addCharacter('Anna', 'principal', '1');
      await addCharacter('Bert', 'principal', '2');
      await addCharacter('Crowd', 'extra');
      const a = await addScene(s, null, { scene_number: '1' });
      const b = await addScene(s, a.id, { scene_number: '2' });
      await s.command('assign_character_to_scene', {
        sceneId: b.id,
        characterId: (await s.command('list_all_characters')).find((c) => c.character_name === 'Bert').id,
      });
      return { a: a.id, b: b.id };
    });

    await charCell(0, 6).getByRole('button', { name: 'Add' }).click();
    const list = page.getByRole('dialog');
    assert.deepEqual(await list.locator('p').allTextContents(), ['Principals']);
    await list.getByPlaceholder('Search characters…').fill('ann');
    await list.getByText('Anna').click();
    await page.keyboard.press('Escape');
    await charCell(0, 7).getByRole('button', { name: 'Add' }).click();
    await page.getByRole('dialog').getByText('Crowd').click();
    await page.keyboard.press('Escape');
    assert.deepEqual(
      await until(
        () => castOf(ids.a),
        (cast) => cast.length === 2,
      ),
      ['Anna', 'Crowd'],
    );
    await s.screenshot('scene-table-characters');
    // A table draws hundreds of badges: each draws its X as an image, with no
    // element inside its remove button and no clip of its own; so does each
    // cell's Add button its plus.
    const addMarks = await page.locator('[data-character-cell] button', { hasText: 'Add' }).evaluateAll((all) =>
      all.map((add) => ({
        svg: add.querySelector('svg') !== null,
        drawn: getComputedStyle(add.firstElementChild).backgroundImage.startsWith('url("data:image/svg+xml'),
      })),
    );
    assert.ok(addMarks.length > 0);
    for (const mark of addMarks) assert.deepEqual(mark, { svg: false, drawn: true });
    const badges = await page.locator('[data-character-badge]').evaluateAll((all) =>
      all.map((badge) => {
        const remove = badge.querySelector('button');
        return {
          clipped: getComputedStyle(badge).overflow !== 'visible',
          elements: remove.childElementCount,
          drawn: getComputedStyle(remove).backgroundImage.startsWith('url("data:image/svg+xml'),
          size: [remove.offsetWidth, remove.offsetHeight],
        };
      }),
    );
    assert.equal(badges.length, 3);
    for (const badge of badges) assert.deepEqual(badge, { clipped: false, elements: 0, drawn: true, size: [14, 14] });

    // A press on Anna's badge stages her; copied and pasted into the principals of row 2, she replaces Bert.
    await charCell(0, 6).locator('[data-character-badge]').click();
    await page.keyboard.press('Control+c');
    await charCell(1, 6).click({ position: { x: 150, y: 8 } });
    await page.keyboard.press('Control+v');
    await charCell(1, 6).getByText('Anna').waitFor();
    assert.deepEqual(
      await until(
        () => castOf(ids.b),
        (cast) => cast.includes('Anna'),
      ),
      ['Anna'],
    );

    // Removing a character from a row is stored at once too.
    await charCell(0, 7).getByRole('button', { name: /Crowd/ }).click();
    assert.deepEqual(
      await until(
        () => castOf(ids.a),
        (cast) => cast.length === 1,
      ),
      ['Anna'],
    );
    assert.deepEqual(s.pageErrors, []);
  });

  test('deletes an unsaved row at once and a stored one after asking', async () => {
    const { page } = s;
    await projectWith(async () => {
      const a = await addScene(s, null, { scene_number: '1' });
      await addScene(s, a.id, { scene_number: '2' });
    });
    // A row with text but no scene number is never stored.
    await cell(2, 2).click();
    await page.keyboard.type('Draft');
    await cell(0, 2).click();
    await deleteRow(2);
    assert.equal(await page.getByRole('alertdialog').count(), 0);
    assert.equal(await cell(2, 2).inputValue(), '');

    await deleteRow(1);
    const dialog = page.getByRole('alertdialog');
    await dialog.getByText('This will permanently delete scene "2" and remove all character assignments.').waitFor();
    // The focus starts on Cancel.
    assert.equal(await focusedSoon(dialog.getByRole('button', { name: 'Cancel' })), true);
    await dialog.getByRole('button', { name: 'Delete' }).click();
    await dialog.waitFor({ state: 'detached' });
    assert.deepEqual(await until(sceneNumbers, (list) => list.length === 1), ['1']);
    assert.equal(await cell(1, 1).inputValue(), '');
    assert.deepEqual(s.pageErrors, []);
  });

  test('sorts by header clicks keeping row numbers, and filters by episode and character', async () => {
    const { page } = s;
    await projectWith(async () => {
      const anna = await addCharacter('Anna', 'principal', '1');
      const a = await addScene(s, null, { scene_number: '10', episode: '2' });
      const b = await addScene(s, a.id, { scene_number: '2', episode: '1', title: 'b' });
      const c = await addScene(s, b.id, { scene_number: '1', episode: '2', title: 'a' });
      await s.command('assign_character_to_scene', { sceneId: c.id, characterId: anna.id });
    });
    const numbersShown = async () => {
      const count = (await rowNumbers()).length;
      return Promise.all(
        Array.from({ length: 3 }, (_, i) =>
          page.locator('[role="row"][data-index]').nth(i).locator('[data-col="1"]').inputValue(),
        ),
      ).then((shown) => shown.slice(0, Math.min(3, count)));
    };

    await header('Scene #').click();
    assert.deepEqual(await numbersShown(), ['2', '1', '10']);
    assert.deepEqual((await rowNumbers()).slice(0, 3), ['2', '3', '1']);
    await header('Descriptor').click();
    assert.deepEqual(await numbersShown(), ['1', '2', '10']);
    // Descending puts the blank descriptor first.
    await header('Descriptor').click();
    assert.deepEqual(await numbersShown(), ['10', '2', '1']);
    assert.equal(await header('Descriptor').getAttribute('aria-sort'), 'descending');
    await header('Descriptor').click();
    assert.equal(await header('Descriptor').getAttribute('aria-sort'), null);
    await header('Scene #').click();
    await header('Scene #').click();
    assert.equal(await header('Scene #').getAttribute('aria-sort'), 'ascending');
    await header('Ep.').click();

    // Episode 2 only: rows without an episode (the empty rows) stay.
    await page.getByRole('main').getByRole('button', { name: 'Episodes' }).click();
    await page.getByRole('dialog').getByLabel('2').check();
    await page.keyboard.press('Escape');
    assert.deepEqual(await rowNumbers(), ['1', '3', '4', '5', '6', '7', '8']);
    await page.getByRole('button', { name: 'Clear' }).click();

    await page.getByRole('main').getByRole('button', { name: 'Characters' }).click();
    await page.getByRole('dialog').getByLabel(/Anna/).check();
    await page.keyboard.press('Escape');
    assert.deepEqual(await rowNumbers(), ['3']);
    assert.deepEqual(s.pageErrors, []);
  });

  test('rows lay out apart from each other, with their cells under the headers and no pick button unless pointed at', async () => {
    await projectWith(async () => {
      await addScene(s, null, {
        scene_number: '1',
        episode: '1',
        title: 'Fight',
        synopsis: 'A long synopsis. '.repeat(12),
      });
    });
    const layout = await s.page.evaluate(() => {
      const box = (element) => element.getBoundingClientRect();
      const headers = [...document.querySelectorAll('[role="columnheader"]')];
      return [...document.querySelectorAll('[data-index]')].map((row) => ({
        // A table lays out all its rows together: a row scrolled in would lay out every drawn row again.
        inTable: row.closest('table') !== null || getComputedStyle(row).display.startsWith('table'),
        // Layout containment, alone or within the "content" and "strict" keywords.
        contained: /layout|content|strict/.test(getComputedStyle(row).contain),
        misaligned: [...row.querySelectorAll(':scope > [role="cell"]')].filter((cell, i) => {
          if (!headers[i]) return true;
          const [own, head] = [box(cell), box(headers[i])];
          return Math.round(own.left - head.left) !== 0 || Math.round(own.width - head.width) !== 0;
        }).length,
      }));
    });
    assert.ok(layout.length > 1);
    for (const row of layout) assert.deepEqual(row, { inTable: false, contained: true, misaligned: 0 });

    // A cell's pick button is laid out only while the pointer is over its cell: every drawn row has several.
    const laidOutPickButtons = () =>
      s.page.evaluate(() =>
        [...document.querySelectorAll('[data-index] [aria-haspopup="listbox"]')]
          .filter((button) => button.getClientRects().length > 0)
          .map((button) => button.getAttribute('aria-label')),
      );
    await s.page.mouse.move(0, 0);
    assert.deepEqual(await laidOutPickButtons(), []);
    await cell(0, 3).hover();
    assert.deepEqual(await laidOutPickButtons(), ['Pick Int/Ext · Time of Day']);
    // Its chevron is an image, not elements of its own.
    const chevron = await s.page
      .locator('[data-index] [aria-label="Pick Int/Ext · Time of Day"]')
      .first()
      .evaluate((button) => ({
        elements: button.childElementCount,
        drawn: getComputedStyle(button).backgroundImage.startsWith('url("data:image/svg+xml'),
      }));
    assert.deepEqual(chevron, { elements: 0, drawn: true });
  });

  test('rows drawn still or while scrolling hold no scroll container but their fields, and long names still end in an ellipsis', async () => {
    await projectWith(async () => {
      const anna = await addCharacter('Annabella Wilhelmina von Hohenstein-Ebersberg', 'principal', '1');
      let previous = null;
      for (let i = 1; i <= 60; i++) {
        previous = await addScene(s, previous?.id ?? null, {
          scene_number: String(i),
          episode: '1',
          synopsis: 'A synopsis that wraps. '.repeat(4),
        });
        await s.command('assign_character_to_scene', { sceneId: previous.id, characterId: anna.id });
      }
    });
    await s.page.locator('[data-character-badge]').first().waitFor();
    // Every box whose overflow is hidden is a scroll container, which WebKit
    // paints as a layer of its own: a view holds hundreds of cells.
    const scrollBoxes = (rows) =>
      rows.flatMap((row) =>
        [...row.querySelectorAll('*')]
          .filter((el) => !/^(INPUT|TEXTAREA|SELECT)$/.test(el.tagName))
          .filter((el) => /hidden|auto|scroll/.test(getComputedStyle(el).overflowX + getComputedStyle(el).overflowY))
          .map((el) => `${el.tagName.toLowerCase()}.${el.className}`),
      );
    const still = await s.page.evaluate(
      (find) => (0, eval)(find)([...document.querySelectorAll('[data-index]')]),
      scrollBoxes.toString(),
    );
    assert.deepEqual([...new Set(still)], []);
    const scrolled = await s.page.evaluate(async (find) => {
      let box = document.querySelector('[data-index]');
      while (box && !(box.scrollHeight > box.clientHeight)) box = box.parentElement;
      box.scrollTop += 1500;
      await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
      const light = [...document.querySelectorAll('[data-index]')].filter((row) => !row.querySelector('input'));
      return { light: light.length, boxes: (0, eval)(find)(light) };
    }, scrollBoxes.toString());
    assert.ok(scrolled.light > 0, 'rows scrolled in are drawn without their fields');
    assert.deepEqual([...new Set(scrolled.boxes)], []);
    // The badge's name is clipped at the cell's edge, ending in an ellipsis.
    await s.page.setViewportSize({ width: 900, height: 700 });
    const name = await s.page
      .locator('[data-character-badge] span')
      .filter({ hasText: 'Annabella' })
      .first()
      .evaluate((span) => ({
        cut: span.scrollWidth > span.clientWidth,
        ellipsis: getComputedStyle(span).textOverflow,
        insideBadge: span.getBoundingClientRect().right <= span.parentElement.getBoundingClientRect().right + 0.5,
      }));
    assert.deepEqual(name, { cut: true, ellipsis: 'ellipsis', insideBadge: true });
  });

  test('the Columns menu hides columns and combines the character columns', async () => {
    const { page } = s;
    await projectWith(async () => {
      await addCharacter('Crowd', 'extra');
    });
    await page.getByRole('button', { name: 'Columns' }).click();
    const menu = page.getByRole('dialog');
    await setChecked(menu.getByLabel('Synopsis'), false);
    await header('Synopsis').waitFor({ state: 'detached' });
    await setChecked(menu.getByLabel('Split principals and extras into separate columns'), false);
    await header('Extras').waitFor({ state: 'detached' });
    await header('Characters').waitFor();
    const settings = await until(
      () => s.command('get_project_settings'),
      (record) => record.split_character_columns === false,
    );
    assert.deepEqual(settings.hidden_scene_columns, ['synopsis']);
    await page.keyboard.press('Escape');
    // Combined, the one character column offers every type.
    await charCell(0, 6).getByRole('button', { name: 'Add' }).click();
    await page.getByRole('dialog').getByText('Crowd').waitFor();
    assert.deepEqual(s.pageErrors, []);
  });
});
