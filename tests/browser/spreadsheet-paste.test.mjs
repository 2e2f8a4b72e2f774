// What the tables make of text copied in Excel, LibreOffice Calc and Google
// Sheets, and of their own copies: quoted cells with line breaks, tabs and
// quotes, blank cells, type labels, names as a PDF writes them, headings
// without a time of day, and a long breakdown pasted at once.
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

/**
 * The clipboard text of a copied range as each program writes it: a cell
 * holding a tab, a line break or a quote in quotes with its quotes doubled;
 * Excel ends every row with CRLF, Calc with LF, Sheets puts LF between rows.
 */
const programs = {
  Excel: { rowEnd: '\r\n', final: true },
  Calc: { rowEnd: '\n', final: true },
  Sheets: { rowEnd: '\n', final: false },
};
function clipboardOf(program, rows) {
  const { rowEnd, final } = programs[program];
  const cellText = (value) => (/[\t\n\r"]/.test(value) ? `"${value.replaceAll('"', '""')}"` : value);
  const text = rows.map((cells) => cells.map(cellText).join('\t')).join(rowEnd);
  return final ? text + rowEnd : text;
}

const cell = (row, col) => s.page.locator(`[data-row="${row}"][data-col="${col}"]`);
const scenes = () => s.command('list_scenes');
const saveState = () => s.page.locator('[data-save-state]').first().getAttribute('data-save-state');

async function projectWith(setUp = async () => {}) {
  await s.command('create_project', { path: path.join(s.files, 'Season.db'), title: 'Season' });
  const made = await setUp();
  await s.load();
  await s.page.locator('[data-screen="project"]').waitFor();
  await cell(0, 1).waitFor();
  return made;
}

/** Puts the text on the system clipboard, checks that it arrived byte for byte, and pastes it into the cell. */
async function pasteAt(row, col, text) {
  await s.page.context().grantPermissions(['clipboard-read', 'clipboard-write']);
  await s.page.evaluate((t) => navigator.clipboard.writeText(t), text);
  assert.equal(await s.page.evaluate(() => navigator.clipboard.readText()), text);
  await cell(row, col).click();
  await s.page.keyboard.press('Control+v');
}

/** Waits until `count` scenes are stored and no save is left, for at most `seconds`. */
async function storedScenes(count, seconds = 30) {
  const deadline = Date.now() + seconds * 1000;
  let list = await scenes();
  while (Date.now() < deadline && !(list.length >= count && (await saveState()) === 'saved')) {
    await new Promise((resolve) => setTimeout(resolve, 100));
    list = await scenes();
  }
  return list;
}

describe('pasting from spreadsheets', () => {
  for (const program of Object.keys(programs)) {
    test(`${program}: blank cells of a copied column empty their own rows`, async () => {
      await projectWith(async () => {
        let after = null;
        for (let n = 1; n <= 5; n++) {
          const fields = { scene_number: String(n), int_ext: 'EXT', time_of_day: 'EVENING' };
          after = (await addScene(s, after, fields)).id;
        }
      });
      const column = ['INT/DAY', '', 'EXT/NIGHT', '', 'INT/MORNING'].map((code) => [code]);
      await pasteAt(0, 3, clipboardOf(program, column));
      const list = await until(scenes, (l) => l[4]?.time_of_day === 'MORNING' && l[3]?.int_ext === null);
      assert.deepEqual(
        list.map((scene) => [scene.scene_number, scene.int_ext, scene.time_of_day]),
        [
          ['1', 'INT', 'DAY'],
          ['2', null, null],
          ['3', 'EXT', 'NIGHT'],
          ['4', null, null],
          ['5', 'INT', 'MORNING'],
        ],
      );
      assert.deepEqual(s.pageErrors, []);
    });

    test(`${program}: quoted cells keep their line breaks, tabs and quotes, and every row stays one scene`, async () => {
      await projectWith();
      // From the scene number on: number, descriptor, mood, location, detail, principals, extras, synopsis, day.
      const rows = [
        ['1', 'Der "Kaiser"', 'I/T', 'Hafen', '', '', '', 'Sie kommt an.\nEr geht.', '1'],
        ['2', 'Mit\tTab', 'A/N', '', '', '', '', '', ''],
        ['3', '', '', '', '', '', '', '"Nie", sagt sie.\n\nEnde.', '2'],
        ['4', 'Kai', 'I+A/M', 'Hafen', '', '', '', 'Regen', '2'],
      ];
      await pasteAt(0, 1, clipboardOf(program, rows));
      const list = await storedScenes(4);
      assert.deepEqual(
        list.map((scene) => [scene.scene_number, scene.title, scene.int_ext, scene.time_of_day, scene.synopsis]),
        [
          ['1', 'Der "Kaiser"', 'INT', 'DAY', 'Sie kommt an.\nEr geht.'],
          ['2', 'Mit\tTab', 'EXT', 'NIGHT', null],
          ['3', null, null, null, '"Nie", sagt sie.\n\nEnde.'],
          ['4', 'Kai', 'INT/EXT', 'MORNING', 'Regen'],
        ],
      );
      assert.equal(await s.page.getByRole('alert').count(), 0);
      assert.deepEqual(s.pageErrors, []);
    });
  }

  test("the grid's own copy of multi-line and quoted cells pastes back unchanged", async () => {
    const { page } = s;
    const synopses = ['Erste Zeile\nzweite Zeile', 'Sagt "ja"\tund geht'];
    await projectWith(async () => {
      const a = await addScene(s, null, { scene_number: '1', title: 'Der "Kaiser"', synopsis: synopses[0] });
      await addScene(s, a.id, { scene_number: '2', title: 'Dusk', synopsis: synopses[1] });
    });
    await page.context().grantPermissions(['clipboard-read', 'clipboard-write']);
    await cell(0, 1).hover();
    await page.mouse.down();
    await cell(1, 8).hover();
    await page.mouse.up();
    await page.keyboard.press('Control+c');
    const copied = await until(
      () => page.evaluate(() => navigator.clipboard.readText()),
      (text) => text.startsWith('1'),
    );
    assert.equal(
      copied,
      '1\t"Der ""Kaiser"""\t\t\t\t\t\t"Erste Zeile\nzweite Zeile"\n2\tDusk\t\t\t\t\t\t"Sagt ""ja""\tund geht"',
    );
    await cell(2, 1).click();
    await page.keyboard.press('Control+v');
    const list = await storedScenes(4);
    assert.deepEqual(
      list.map((scene) => [scene.scene_number, scene.title, scene.synopsis]),
      [
        ['1', 'Der "Kaiser"', synopses[0]],
        ['2', 'Dusk', synopses[1]],
        ['1', 'Der "Kaiser"', synopses[0]],
        ['2', 'Dusk', synopses[1]],
      ],
    );
    assert.deepEqual(s.pageErrors, []);
  });

  test('the Characters page reads pasted type labels in either language; a type it cannot read gets its row’s message', async () => {
    const { page } = s;
    await s.command('create_project', { path: path.join(s.files, 'Season.db'), title: 'Season' });
    await s.load();
    await page.getByRole('navigation').getByRole('button', { name: 'Characters' }).click();
    await page.getByRole('tab', { name: 'Extras' }).click();
    await cell(0, 1).waitFor();
    const rows = [
      ['', 'Gäste', '12', 'Extra'],
      ['S1', 'Reiter', '2', 'stunt'],
      ['', 'Double Anna', '', 'DOUBLE'],
      ['', 'Sprung', '1', 'Stunt Double'],
      ['', 'Menge', '30', 'Komparse'],
      ['', 'Band', '4', 'Musiker'],
    ];
    await pasteAt(0, 0, clipboardOf('Excel', rows));
    await page
      .getByRole('alert')
      .getByText('Row 6: Unknown type: "Musiker" — use Extra, Stunt, Double, or Stunt Double')
      .waitFor();
    const extras = await until(
      () => s.command('list_extras'),
      (list) => list.length === 5,
    );
    assert.deepEqual(extras.map((c) => [c.character_name, c.character_type, c.quantity]).sort(), [
      ['Double Anna', 'double', 1],
      ['Gäste', 'extra', 12],
      ['Menge', 'extra', 30],
      ['Reiter', 'stunt', 2],
      ['Sprung', 'stuntdouble', 1],
    ]);
    assert.equal(await page.getByText(/CHECK constraint/).count(), 0);
    assert.deepEqual(s.pageErrors, []);
  });

  test('the wizard stores pasted names as typed and reads type labels; Continue waits for an unreadable type', async () => {
    const { page } = s;
    await s.load();
    await s.queueDialogs([path.join(s.files, 'Cast.db')]);
    await page.getByRole('button', { name: 'New Project' }).click();
    await page.getByRole('button', { name: /Quick Import/ }).click();
    await page.getByRole('heading', { name: 'Principal Cast' }).waitFor();
    const principals = [
      ['1', 'Jack Jr.', 'Ben Ode'],
      ['2', '  Anna "Nan" Berg ', 'Jo\nAnn'],
      ['3', 'Jörg', ''],
    ];
    await pasteAt(0, 0, clipboardOf('Calc', principals));
    await page.getByRole('button', { name: 'Continue' }).click();
    await page.getByRole('heading', { name: 'Background & Stunts' }).waitFor();
    const stored = await s.command('list_principals');
    assert.deepEqual(
      stored.map((c) => [c.role_number, c.character_name, c.actor_name]),
      [
        ['1', 'Jack Jr.', 'Ben Ode'],
        ['2', 'Anna "Nan" Berg', 'Jo\nAnn'],
        ['3', 'Jörg', null],
      ],
    );

    const extras = [
      ['', 'Sprung', '1', 'STUNT DOUBLE'],
      ['', 'Gäste', '20', 'komparse'],
      ['', 'Tänzer', '4', 'Tanz'],
    ];
    await pasteAt(0, 0, clipboardOf('Sheets', extras));
    await page.getByRole('button', { name: 'Continue' }).click();
    await page
      .getByRole('alert')
      .getByText('Row 3: Unknown type: "Tanz" — use Extra, Stunt, Double, or Stunt Double')
      .waitFor();
    assert.equal(await page.getByText(/CHECK constraint/).count(), 0);
    await pasteAt(2, 0, clipboardOf('Sheets', [['', 'Tänzer', '4', 'Extra']]));
    await page.getByRole('button', { name: 'Continue' }).click();
    await page.getByRole('heading', { name: 'Scene Breakdown' }).waitFor();
    assert.deepEqual(
      (await s.command('list_extras')).map((c) => [c.character_name, c.character_type, c.quantity]).sort(),
      [
        ['Gäste', 'extra', 20],
        ['Sprung', 'stuntdouble', 1],
        ['Tänzer', 'extra', 4],
      ],
    );
    assert.deepEqual(s.pageErrors, []);
  });

  test('cast names copied from a PDF, with their umlauts decomposed, match the characters', async () => {
    const { page } = s;
    const made = await projectWith(async () => {
      const add = (character_name) =>
        s.command('upsert_character', { input: { character_name, character_type: 'principal', role_number: null } });
      // One typed in, one stored as a PDF wrote it.
      return { jorg: await add('Jörg'), anna: await add('Anna Mu\u0308ller') };
    });
    await pasteAt(0, 1, clipboardOf('Sheets', [['1', 'Flur', 'I/T', '', '', 'Jo\u0308rg, Anna Müller']]));
    const [scene] = await storedScenes(1);
    const cast = await until(
      () => s.command('list_scene_characters', { sceneId: scene.id }),
      (list) => list.length === 2,
    );
    assert.deepEqual(cast.map((c) => c.id).sort(), [made.jorg.id, made.anna.id].sort());
    assert.equal(await page.getByRole('alert').count(), 0);
    assert.deepEqual(s.pageErrors, []);
  });

  test('a heading with INT or EXT and no time of day stores that value alone', async () => {
    const { page } = s;
    await projectWith();
    const rows = [
      ['1', 'Flur', 'INT'],
      ['2', 'Hof', 'EXT'],
      ['3', 'Tor', 'I+A'],
    ];
    await pasteAt(0, 1, clipboardOf('Calc', rows));
    await cell(3, 1).click();
    await page.keyboard.type('4');
    await cell(3, 3).click();
    await page.keyboard.type('ext');
    await page.keyboard.press('Enter');
    assert.equal(await cell(3, 3).inputValue(), 'EXT');
    await cell(0, 2).click();
    const list = await storedScenes(4);
    assert.deepEqual(
      list.map((scene) => [scene.scene_number, scene.int_ext, scene.time_of_day]),
      [
        ['1', 'INT', null],
        ['2', 'EXT', null],
        ['3', 'INT/EXT', null],
        ['4', 'EXT', null],
      ],
    );
    assert.equal(await page.getByRole('alert').count(), 0);
    assert.deepEqual(s.pageErrors, []);
  });

  test('a 500-row breakdown from Excel is stored once per row, in order', async () => {
    await projectWith();
    const rows = Array.from({ length: 500 }, (_, i) => {
      const synopsis = i % 7 === 0 ? `Szene ${i + 1}\nmit "Zitat"` : `Szene ${i + 1}`;
      return [
        String(Math.floor(i / 50) + 1),
        String(i + 1),
        `Bild ${i + 1}`,
        i % 2 ? 'A/N' : 'I/T',
        '',
        '',
        '',
        '',
        synopsis,
        '',
      ];
    });
    await pasteAt(0, 0, clipboardOf('Excel', rows));
    const started = Date.now();
    const list = await storedScenes(500, 240);
    console.log(`# 500-row paste stored in ${Date.now() - started} ms through the test server`);
    assert.deepEqual(
      list.map((scene) => [scene.episode, scene.scene_number, scene.title, scene.synopsis]),
      rows.map(([episode, number, title, , , , , , synopsis]) => [episode, number, title, synopsis]),
    );
    assert.deepEqual(s.pageErrors, []);
  });
});
