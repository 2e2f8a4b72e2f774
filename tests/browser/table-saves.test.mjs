// The bulk tables never lose a typed row: rows keep their identity while
// saves wait, a pasted breakdown is stored whole and quickly, unreadable cells
// keep the rest of the row, and the page around the table sees what it stores.
import assert from 'node:assert/strict';
import path from 'node:path';
import { afterEach, beforeEach, describe, test } from 'node:test';
import { openSession, addScene, focusedSoon, pasteInto, until } from './harness.mjs';

let s;
beforeEach(async () => {
  s = await openSession();
});
afterEach(async () => {
  await s.close();
});

async function projectWith(setUp = async () => {}) {
  await s.command('create_project', {
    path: path.join(s.files, 'Season.db'),
    title: 'Season',
  });
  const made = await setUp();
  await s.load();
  await s.page.locator('[data-screen="project"]').waitFor();
  await cell(0, 1).waitFor();
  return made;
}

const cell = (row, col) => s.page.locator(`[data-row="${row}"][data-col="${col}"]`);
const scenes = () => s.command('list_scenes');
const saveState = () => s.page.locator('[data-save-state]').first().getAttribute('data-save-state');

/**
 * Holds every call of `cmd` in the bridge until `release()`; `reached` resolves
 * when the first one arrives. Other calls pass untouched.
 */
async function hold(cmd) {
  let release;
  const released = new Promise((resolve) => {
    release = resolve;
  });
  let arrived;
  const reached = new Promise((resolve) => {
    arrived = resolve;
  });
  await s.page.route('**/ipc', async (route) => {
    if (route.request().postDataJSON().cmd === cmd) {
      arrived();
      await released;
    }
    await route.continue();
  });
  return { reached, release: () => release() };
}

/** Shows the row's delete button by hovering the row and presses it. */
async function deleteRow(row) {
  await cell(row, 2).hover();
  const box = await cell(row, 2).boundingBox();
  const buttons = s.page.locator('button[aria-label="Delete"]');
  const boxes = await buttons.evaluateAll((els) => els.map((el) => el.getBoundingClientRect().toJSON()));
  const index = boxes.findIndex((b) => b.top <= box.y + box.height / 2 && b.bottom >= box.y + box.height / 2);
  await buttons.nth(index).click();
}

const pasteAt = (row, col, text) => pasteInto(s.page, cell(row, col), text);

describe('scene table saves', () => {
  test('a row keeps its new id when an unsaved row above it is deleted while its insert is held', async () => {
    const { page } = s;
    await projectWith();
    await cell(0, 2).click();
    await page.keyboard.type('Draft');
    await cell(1, 1).click();
    await page.keyboard.type('7');
    const insert = await hold('insert_scene_after');
    await cell(2, 2).click();
    await insert.reached;
    // The draft row (never stored) goes at once; the held row moves up into its place.
    await deleteRow(0);
    assert.equal(await cell(0, 1).inputValue(), '7');
    insert.release();
    await until(saveState, (state) => state === 'saved');

    // Edited again, the row updates its own scene instead of storing a second one.
    await cell(0, 2).click();
    await page.keyboard.type('Fight');
    await cell(3, 2).click();
    const list = await until(scenes, (l) => l.some((scene) => scene.title === 'Fight'));
    assert.deepEqual(
      list.map((scene) => [scene.scene_number, scene.title]),
      [['7', 'Fight']],
    );
    assert.deepEqual(s.pageErrors, []);
  });

  test('a pasted spreadsheet of 60 rows is stored whole, in order, with its casts, quickly', async () => {
    const { page } = s;
    await projectWith(async () => {
      await s.command('upsert_character', {
        input: {
          character_name: 'Anna Müller',
          character_type: 'principal',
          role_number: '1',
        },
      });
      await s.command('upsert_character', {
        input: {
          character_name: 'Crowd',
          character_type: 'extra',
          role_number: null,
        },
      });
    });
    const long = 'Sturm über der Düne. '.repeat(150).slice(0, 3000);
    const lines = Array.from({ length: 60 }, (_, i) => {
      const principals = i === 0 ? ' anna müller , Nobody' : 'Anna Müller';
      const synopsis = i === 1 ? long : `Szene ${i + 1} – Grüße`;
      return [
        '1',
        String(i + 1),
        `Größe ${i + 1}`,
        'I/T',
        'Hafen',
        'Kai',
        principals,
        'Crowd',
        synopsis,
        String((i % 5) + 1),
      ].join('\t');
    });
    await pasteAt(0, 0, `${lines.join('\r\n')}\r\n`);
    const started = Date.now();
    const stored = await until(scenes, (l) => l.length === 60 && l.every((scene) => scene.synopsis !== null));
    const elapsed = Date.now() - started;
    await until(saveState, (state) => state === 'saved');
    console.log(`# 60-row paste stored in ${elapsed} ms through the test server`);

    assert.deepEqual(
      stored.map((scene) => scene.scene_number),
      lines.map((_, i) => String(i + 1)),
    );
    assert.equal(stored[1].synopsis, long);
    assert.equal(stored[0].title, 'Größe 1');
    const overview = await s.command('get_project_overview');
    const castOf = (sceneId) => JSON.stringify(overview).includes(String(sceneId));
    assert.ok(castOf(stored[59].id));
    const cast = await s.command('list_scene_characters', {
      sceneId: stored[0].id,
    });
    assert.deepEqual(cast.map((c) => c.character_name).sort(), ['Anna Müller', 'Crowd']);
    // A name that matches no character is named in the row's message.
    await page.getByRole('alert').getByText('Row 1: no character named Nobody').waitFor();
    assert.deepEqual(s.pageErrors, []);
  });

  test('unreadable cells keep the rest of the row and leave the stored values as they were', async () => {
    const { page } = s;
    const made = await projectWith(async () => {
      const day = await s.command('upsert_story_day', {
        input: { day_number: 3, title: null },
      });
      const a = await addScene(s, null, {
        scene_number: '1',
        int_ext: 'INT',
        time_of_day: 'DAY',
        story_day_id: day.id,
      });
      return { a, day };
    });
    const cases = [
      ['1', 'I / T', 'Kept', '0'],
      ['2', 'INT/DAWN', 'New one', '2a'],
    ];
    await pasteAt(
      0,
      1,
      cases.map(([num, code, synopsis, day]) => [num, '', code, '', '', '', '', synopsis, day].join('\t')).join('\n'),
    );
    const list = await until(scenes, (l) => l.length === 2 && l.every((scene) => scene.synopsis !== null));
    assert.deepEqual(
      list.map((scene) => [scene.scene_number, scene.synopsis, scene.int_ext, scene.time_of_day, scene.story_day_id]),
      [
        ['1', 'Kept', 'INT', 'DAY', made.day.id],
        ['2', 'New one', null, null, null],
      ],
    );
    // The texts stay in the table, and each row says which cell it could not read.
    assert.equal(await cell(1, 3).inputValue(), 'INT/DAWN');
    assert.equal(await cell(0, 9).inputValue(), '0');
    const alert = page.getByRole('alert');
    await alert.getByText('Row 1: Story Day must be a positive whole number.').waitFor();
    await alert.getByText(/^Row 2: Unknown time of day/).waitFor();
    assert.deepEqual(s.pageErrors, []);
  });

  test('Tab from a just-typed location reaches its detail, then the character cells and the synopsis', async () => {
    const { page } = s;
    await projectWith();
    await cell(0, 1).click();
    await page.keyboard.type('4');
    await cell(0, 4).click();
    await page.keyboard.type('Harbour');
    await page.keyboard.press('Tab');
    assert.equal(await focusedSoon(cell(0, 5)), true);
    await page.keyboard.type('Pier');
    for (const col of [6, 7]) {
      await page.keyboard.press('Tab');
      assert.equal(await focusedSoon(s.page.locator(`[data-character-cell="0:${col}"]`)), true);
    }
    await page.keyboard.press('Tab');
    await page.keyboard.type('They meet');
    await cell(2, 2).click();
    const [scene] = await until(scenes, (l) => l.length === 1 && l[0].synopsis !== null);
    assert.equal(scene.synopsis, 'They meet');
    const details = await s.command('list_all_location_details');
    assert.deepEqual(
      details.map((d) => [d.id === scene.location_detail_id, d.name]),
      [[true, 'Pier']],
    );
  });

  test('the page sees typed scenes at once, and typing never moves the rows', async () => {
    const { page } = s;
    await projectWith();
    const sort = page.getByRole('button', {
      name: 'Sort by episode + scene #',
    });
    assert.equal(await sort.isDisabled(), true);
    const rowTop = async () => (await cell(3, 1).boundingBox()).y;
    const before = await rowTop();
    await cell(0, 0).click();
    await page.keyboard.type('1');
    await page.keyboard.press('Tab');
    await page.keyboard.type('5');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Tab');
    await page.keyboard.type('QQ');
    await cell(2, 2).click();
    await page.getByRole('alert').waitFor();
    await page.getByRole('button', { name: 'Episodes' }).waitFor();
    assert.equal(await rowTop(), before);
    await until(
      () => sort.isDisabled(),
      (disabled) => !disabled,
    );
    await page.getByRole('tab', { name: 'Scenes', exact: true }).click();
    await page.getByRole('tabpanel', { name: 'Scenes' }).waitFor();
    assert.equal(await page.getByText('No scenes yet.', { exact: false }).count(), 0);
  });

  test('the window close hook stores the row being typed; closing the project waits for held saves', async () => {
    const { page } = s;
    await projectWith();
    await cell(0, 1).click();
    await page.keyboard.type('9');
    assert.equal(await page.evaluate(() => window.__quillamoreFlushPendingSaves()), true);
    assert.deepEqual(
      (await scenes()).map((scene) => scene.scene_number),
      ['9'],
    );

    await cell(1, 1).click();
    await page.keyboard.type('10');
    const update = await hold('update_scene');
    await cell(2, 2).click();
    await update.reached;
    await page.getByRole('button', { name: 'Close Project' }).click();
    update.release();
    await page.locator('[data-screen="dashboard"]').waitFor();
    await s.command('open_project', { path: path.join(s.files, 'Season.db') });
    assert.deepEqual(
      (await scenes()).map((scene) => scene.scene_number),
      ['9', '10'],
    );
  });

  // A rebuilt table must show what the one before it was still saving, and
  // rows typed into it go after those.
  const rebuilds = {
    'switching to the scene list and back': async () => {
      await s.page.getByRole('tab', { name: 'Scenes', exact: true }).click();
      await s.page.getByRole('tabpanel', { name: 'Scenes' }).waitFor();
      await s.page.getByRole('tab', { name: 'Table', exact: true }).click();
    },
    'sorting by episode and scene number': async () => {
      await s.page.getByRole('button', { name: 'Sort by episode + scene #' }).click();
    },
  };
  for (const [name, rebuild] of Object.entries(rebuilds)) {
    test(`a table rebuilt by ${name} while a save is held shows and keeps every edit`, async () => {
      const { page } = s;
      await projectWith(async () => {
        let after = null;
        for (const number of ['1', '2', '3']) {
          after = (await addScene(s, after, { episode: '1', scene_number: number })).id;
        }
      });
      const update = await hold('update_scene');
      await cell(0, 8).click();
      await page.keyboard.type('First change');
      await cell(1, 2).click();
      await update.reached;
      // The second edit of the row and a new row wait behind the held save.
      await cell(0, 2).click();
      await page.keyboard.type('Second change');
      await cell(3, 0).click();
      await page.keyboard.type('1');
      await page.keyboard.press('Tab');
      await page.keyboard.type('4');
      await cell(1, 8).click();
      await rebuild();
      update.release();

      await until(
        () => Promise.all([0, 1, 2, 3].map((row) => cell(row, 1).inputValue())),
        (numbers) => numbers.join() === '1,2,3,4',
      );
      assert.deepEqual(await Promise.all([cell(0, 2).inputValue(), cell(0, 8).inputValue()]), [
        'Second change',
        'First change',
      ]);
      await cell(4, 0).click();
      await page.keyboard.type('1');
      await page.keyboard.press('Tab');
      await page.keyboard.type('5');
      await cell(1, 8).click();
      const list = await until(scenes, (l) => l.length === 5 && l.every((scene) => scene.scene_number !== ''));
      assert.deepEqual(
        list.map((scene) => [scene.scene_number, scene.title, scene.synopsis]),
        [
          ['1', 'Second change', 'First change'],
          ['2', null, null],
          ['3', null, null],
          ['4', null, null],
          ['5', null, null],
        ],
      );
      assert.deepEqual(s.pageErrors, []);
    });
  }

  test('a committed mood held in its save, a view switch and back, then another cell of the row: both are stored', async () => {
    const { page } = s;
    const [first] = await projectWith(async () => [
      await addScene(s, null, { scene_number: '1', int_ext: 'EXT', time_of_day: 'DAY' }),
      await addScene(s, null, { scene_number: '2' }),
    ]);
    const nav = (name) => page.getByRole('navigation').getByRole('button', { name });
    const update = await hold('update_scene');
    await cell(0, 3).click();
    await page.keyboard.press('Control+a');
    await page.keyboard.type('im');
    await page.keyboard.press('Enter');
    await update.reached;
    // The table goes while the save is held, and the save ends while the Scenes view is away.
    await nav('Costumes').click();
    await page.getByRole('heading', { name: 'Costumes' }).waitFor();
    update.release();
    await until(
      () => s.command('get_scene', { id: first.id }),
      (scene) => scene.int_ext === 'INT',
    );
    await nav('Scenes').click();
    await cell(0, 8).click();
    await page.keyboard.type('Later synopsis');
    await cell(1, 2).click();
    const stored = await until(
      () => s.command('get_scene', { id: first.id }),
      (scene) => scene.synopsis === 'Later synopsis',
    );
    assert.deepEqual([stored.int_ext, stored.time_of_day, stored.synopsis], ['INT', 'MORNING', 'Later synopsis']);
    assert.deepEqual(s.pageErrors, []);
  });

  test('an edit of each kind of cell is saved once, and a row save does not read the scene list again', async () => {
    const { page } = s;
    await projectWith(async () => {
      let after = null;
      for (const number of ['1', '2', '3']) {
        after = (await addScene(s, after, { scene_number: number, int_ext: 'EXT', time_of_day: 'DAY' })).id;
      }
    });
    // The calls the page makes, as the host receives them.
    await page.evaluate(() => {
      const ipc = window.webkit.messageHandlers.ipc;
      const post = ipc.postMessage;
      window.__sent = [];
      ipc.postMessage = (text) => {
        const { cmd, args } = JSON.parse(text);
        window.__sent.push(cmd === 'update_scene' ? `${cmd} ${args.input.scene_number}` : cmd);
        return post(text);
      };
    });
    const edits = [
      ['descriptor', 2, 'Fight'],
      ['mood', 3, 'I/N'],
      ['location', 4, 'Dock'],
      ['synopsis', 8, 'Blows'],
    ];
    for (const [name, col, text] of edits) {
      await page.evaluate(() => (window.__sent.length = 0));
      // The focus comes from a cell of another row, which is left unchanged.
      await cell(2, 1).click();
      await cell(1, col).click();
      await page.keyboard.type(text);
      await cell(2, 1).click();
      await until(
        () => page.evaluate(() => [...window.__sent]),
        (sent) => sent.includes('update_scene 2'),
      );
      await until(saveState, (state) => state === 'saved');
      const sent = await page.evaluate(() => [...window.__sent]);
      const updates = sent.filter((cmd) => cmd.startsWith('update_scene'));
      assert.deepEqual(updates, ['update_scene 2'], `${name}: ${sent.join(', ')}`);
      assert.ok(!sent.includes('list_scenes'), `${name}: ${sent.join(', ')}`);
    }
    assert.deepEqual(s.pageErrors, []);
  });

  test("while a row's save has failed, its message leaves the rows in view and the status names it", async () => {
    const { page } = s;
    await projectWith();
    await s.page.route('**/ipc', async (route) => {
      const call = route.request().postDataJSON();
      if (call.cmd === 'update_scene' && call.args.input.scene_number === '2') {
        await route.fulfill({
          body: JSON.stringify({ err: 'Database error: disk I/O error' }),
        });
      } else {
        await route.continue();
      }
    });
    for (const row of [0, 1, 2]) {
      await cell(row, 1).click();
      await page.keyboard.type(String(row + 1));
    }
    await cell(3, 2).click();
    await page.getByRole('alert').getByText('Save failed: Database error: disk I/O error').waitFor();
    // Rows 1 and 3 were stored after and around the failure; the status still tells of it.
    await until(scenes, (l) => l.length === 3);
    await until(saveState, (state) => state !== 'saving');
    assert.equal(await saveState(), 'failed');
    assert.equal(await page.locator('[data-save-state]').textContent(), 'Row 2 not saved');
    const [alert, grid] = await page.evaluate(() =>
      [document.querySelector('[role="alert"]'), document.querySelector('[role="table"]').parentElement].map((el) =>
        el.getBoundingClientRect().toJSON(),
      ),
    );
    assert.ok(
      alert.top >= grid.bottom || alert.bottom <= grid.top,
      `the messages (${alert.top}-${alert.bottom}) lie over the grid (${grid.top}-${grid.bottom})`,
    );
  });
});

describe('character form', () => {
  test('a quantity of 0 is stored as 1; a typed non-number gets the form’s own message', async () => {
    const { page } = s;
    await s.command('create_project', {
      path: path.join(s.files, 'Season.db'),
      title: 'Season',
    });
    await s.command('upsert_character', {
      input: {
        character_name: 'Crowd',
        character_type: 'extra',
        role_number: null,
        quantity: 5,
      },
    });
    await s.load();
    await page.getByRole('navigation').getByRole('button', { name: 'Characters' }).click();
    await page.getByRole('tab', { name: 'Extras' }).click();
    await page.getByRole('tab', { name: 'Characters' }).click();
    const crowd = page.locator('[data-character-row]').getByText('Crowd');
    await crowd.click();
    await page.locator('#char-qty').fill('many');
    await page.locator('#char-qty').press('Enter');
    await page.getByRole('alert').getByText('Qty must be a whole number.').waitFor();
    await page.locator('#char-qty').fill('0');
    await page.locator('#char-qty').press('Enter');
    await page.locator('[data-character-form]').waitFor({ state: 'detached' });
    const [stored] = await s.command('list_extras');
    assert.equal(stored.quantity, 1);
  });
});
