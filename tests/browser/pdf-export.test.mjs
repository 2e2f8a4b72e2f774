// The pages of a character PDF export as Chromium draws them: nothing of a
// long scene is cut off, headers and names stay on one line, and the status
// counts the pages from the start.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { readFile, readdir, mkdir } from 'node:fs/promises';
import path from 'node:path';
import { promisify } from 'node:util';
import { afterEach, beforeEach, describe, test } from 'node:test';
import { addScene, openSession } from './harness.mjs';

let s;
beforeEach(async () => {
  s = await openSession();
});
afterEach(async () => {
  await s.close();
});

const words = (count, stem) => Array.from({ length: count }, (_, k) => `${stem}${k}`).join(' ');

// About 1,100 words: taller than any page. About 300: the first scene of a day.
const HUGE = words(1100, 'Straße');
const LONG = words(300, 'Müller');
const NAME = 'Anna-Maria Theresia Leopoldine von Hohenzollern-Sigmaringen-Weißenfels-Überlingen';
const ACTOR = 'Maximiliane Friederike Charlotte Auguste Schönberg-Wittgenstein';
const TITLE = 'Die unendliche Geschichte der Hafenstadt am Rande des Nebelmeers — Staffel 3, Block 2';

async function project() {
  await s.command('create_project', { path: path.join(s.files, 'Harbour.db'), title: TITLE });
  const anna = await s.command('upsert_character', {
    input: { character_name: NAME, role_number: '1', actor_name: ACTOR, character_type: 'principal', quantity: 1 },
  });
  const coat = await s.command('upsert_costume', { input: { character_id: anna.id, name: 'Mantel' } });
  const days = [];
  for (const n of [1, 2]) days.push(await s.command('upsert_story_day', { input: { day_number: n } }));
  let after = null;
  const scenes = [
    [days[0].id, '1', 'kurz'],
    [days[0].id, '2', HUGE],
    [days[1].id, '3', LONG],
    [days[1].id, '4', 'kurz'],
  ];
  for (const [dayId, number, synopsis] of scenes) {
    const scene = await s.command('insert_scene_after', { afterId: after });
    after = scene.id;
    await s.command('update_scene', { input: { ...scene, scene_number: number, story_day_id: dayId, synopsis } });
    await s.command('assign_character_to_scene', { sceneId: scene.id, characterId: anna.id });
    await s.command('set_scene_character_costume', { sceneId: scene.id, costumeId: coat.id });
  }
  await s.load();
  await s.page.locator('[data-screen="project"]').waitFor();
}

/**
 * Records, as each page box appears for its capture, what a reader of the
 * printed page would see of it, and every status text with the number of
 * pages seen before it.
 */
function watchPages() {
  const pages = [];
  const statuses = [];
  const seen = new WeakSet();
  const box = (element) => element.getBoundingClientRect();
  const record = () => {
    const status = document.querySelector('[role=status]')?.textContent;
    if (status && statuses.at(-1)?.text !== status) statuses.push({ text: status, pagesBefore: pages.length });
    for (const page of document.querySelectorAll('[data-pdf-section]')) {
      if (seen.has(page)) continue;
      seen.add(page);
      const [header] = page.children;
      const [date, title, project] = header.children;
      const footer = page.lastElementChild;
      const characterBlock = header.nextElementSibling?.tagName === 'DIV' ? header.nextElementSibling : null;
      const nameLines = characterBlock ? [...characterBlock.children] : [];
      const overview = page.dataset.pdfSection === 'overview';
      pages.push({
        footerText: footer.textContent,
        // Inside the page's padding, where the capture still draws it.
        footerInside: box(footer).bottom <= box(page).bottom - 39,
        // How far the footer reaches into the page's bottom margin, in px.
        footerInMargin: Math.max(0, box(footer).bottom - (box(page).bottom - 40)),
        headerTitleHeight: box(title).height,
        dateApart: box(date).right <= box(title).left,
        titleCut: title.scrollWidth > title.clientWidth,
        projectCut: project.scrollWidth > project.clientWidth,
        nameHeights: nameLines.map((line) => box(line).height),
        namesInside: nameLines.every((line) => box(line).bottom <= box(characterBlock).bottom + 0.5),
        scenes: [...page.querySelectorAll('tr[data-scene-row]')].map((row) => ({
          id: row.dataset.sceneRow,
          label: row.cells[0].textContent,
          synopsis: row.cells[overview ? 1 : 2].textContent,
          height: box(row).height,
        })),
      });
    }
  };
  new MutationObserver(record).observe(document.body, { childList: true, subtree: true, characterData: true });
  window.__exportWatch = { pages, statuses };
}

/** Watches the export that `start` begins until it is done, and what it drew. */
async function watchExport(start) {
  const { page } = s;
  await page.evaluate(watchPages);
  await start();
  // The last status stays only briefly before the runner closes: read it from the record.
  await page.waitForFunction(
    () => /^(Done|Export failed)/.test(window.__exportWatch.statuses.at(-1)?.text ?? ''),
    null,
    {
      timeout: 300_000,
    },
  );
  const watch = await page.evaluate(() => window.__exportWatch);
  assert.equal(watch.statuses.at(-1).text, 'Done');
  // The runner closes after its last status; the next export needs the page free.
  await page.locator('[role=status]').waitFor({ state: 'detached' });
  return watch;
}

async function exportCombined(layoutButton, file = `${layoutButton}.pdf`) {
  const { page } = s;
  await page.getByRole('navigation').getByRole('button', { name: 'Characters' }).click();
  await page.getByRole('tab', { name: 'Characters' }).click();
  await page.getByRole('button', { name: layoutButton }).click();
  const dialog = page.getByRole('dialog');
  await dialog.getByRole('button', { name: 'Add', exact: true }).click();
  await page.locator('[data-candidate]').first().click();
  await dialog.getByRole('button', { name: 'Save as PDF' }).click();
  await s.queueDialogs([path.join(s.files, file)]);
  return watchExport(() => dialog.getByRole('button', { name: 'Export (1)' }).click());
}

async function exportOverview() {
  const { page } = s;
  await page.getByRole('navigation').getByRole('button', { name: 'Overview' }).click();
  await page.locator('[data-page="overview"]').waitFor();
  await s.queueDialogs([path.join(s.files, 'Overview.pdf')]);
  return watchExport(() => page.getByRole('button', { name: 'Export PDF' }).click());
}

/**
 * Keeps every page image as the encoder reads it back, flattened onto white,
 * in order, as a PNG in Base64.
 */
function recordPngs() {
  window.__pngs = [];
  const read = CanvasRenderingContext2D.prototype.getImageData;
  CanvasRenderingContext2D.prototype.getImageData = function (...args) {
    const pixels = read.apply(this, args);
    // A page is read back a strip of rows at a time, from its top.
    if (args[1] === 0) window.__pngs.push(this.canvas.toDataURL('image/png').split(',')[1]);
    return pixels;
  };
}

/**
 * Whether two PNGs (Base64) hold the same pixels, as the browser decodes them,
 * and whether every pixel of the first has red, green and blue alike.
 */
function samePixels([a, b]) {
  const pixels = async (base64) => {
    const bitmap = await createImageBitmap(new Blob([Uint8Array.from(atob(base64), (c) => c.charCodeAt(0))]));
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    return {
      size: `${bitmap.width}x${bitmap.height}`,
      data: context.getImageData(0, 0, bitmap.width, bitmap.height).data,
    };
  };
  return Promise.all([pixels(a), pixels(b)]).then(([x, y]) => ({
    sizes: [x.size, y.size],
    equal: x.data.length === y.data.length && x.data.every((v, k) => v === y.data[k]),
    grey: x.data.every((v, k) => k % 4 !== 0 || (x.data[k + 1] === v && x.data[k + 2] === v)),
  }));
}

describe('character PDF pages', () => {
  for (const layout of ['Quillamore List', 'Costume Sheet']) {
    test(`${layout}: every word of a long scene reaches the paper, with its label on each page`, async () => {
      await project();
      const { pages } = await exportCombined(layout);
      assert.ok(pages.length >= 3, `${pages.length} pages`);
      assert.deepEqual(
        pages.map((p) => p.footerInside),
        pages.map(() => true),
        'a page whose rows pushed its footer out of the page',
      );
      assert.deepEqual(
        pages.map((p) => p.footerText),
        pages.map((_, k) => `${k + 1} / ${pages.length}`),
      );
      const rows = pages.flatMap((p) => p.scenes);
      const textOf = (label) => rows.filter((r) => r.label.endsWith(label)).map((r) => r.synopsis);
      const huge = textOf('2');
      assert.ok(huge.length >= 2, 'the scene taller than a page goes on over pages');
      assert.equal(huge.join(' '), HUGE);
      assert.equal(textOf('3').join(' '), LONG);
      assert.deepEqual(s.pageErrors, []);
    });
  }

  test('headers and names stay on one line, cut with an ellipsis', async () => {
    await project();
    const { pages } = await exportCombined('Costume Sheet');
    for (const p of pages) {
      assert.ok(p.headerTitleHeight < 20, `header title ${p.headerTitleHeight}px high`);
      assert.equal(p.dateApart, true);
      assert.equal(p.titleCut, true);
      assert.equal(p.projectCut, true);
    }
    // The character block of the first page: the name on one line, the actor
    // name whole inside the block's fixed height.
    const [first] = pages;
    assert.equal(first.nameHeights.length, 2);
    assert.ok(first.nameHeights[0] < 30, `name ${first.nameHeights[0]}px high`);
    assert.equal(first.namesInside, true);
  });

  test('the status counts pages from the first moment to the last page', async () => {
    await project();
    const { pages, statuses } = await exportCombined('Quillamore List');
    // Something shows before the first page is drawn.
    assert.equal(statuses[0].pagesBefore, 0);
    assert.match(statuses[0].text, /^Generating 1 of 1…/);
    const counted = statuses
      .map((st) => /\(page (\d+) of (\d+)\)/.exec(st.text))
      .filter(Boolean)
      .map((m) => [Number(m[1]), Number(m[2])]);
    assert.deepEqual(
      counted,
      pages.map((_, k) => [k + 1, pages.length]),
    );
    assert.equal(statuses.at(-1).text, 'Done');
  });

  test('each page of the file is the image captured, pixel for pixel, at twice the page size', async () => {
    await project();
    await s.page.evaluate(recordPngs);
    const { pages } = await exportCombined('Quillamore List');
    const file = path.join(s.files, 'Quillamore List.pdf');
    const run = promisify(execFile);
    const captured = await s.page.evaluate(() => window.__pngs);
    assert.equal(captured.length, pages.length);
    const folder = path.join(s.files, 'images');
    await mkdir(folder);
    await run('pdfimages', ['-png', file, path.join(folder, 'page')]);
    const written = (await readdir(folder)).sort();
    assert.equal(written.length, pages.length);
    const greys = [];
    for (const [k, name] of written.entries()) {
      const inFile = (await readFile(path.join(folder, name))).toString('base64');
      const { grey, ...same } = await s.page.evaluate(samePixels, [captured[k], inFile]);
      assert.deepEqual(same, { sizes: ['1588x2244', '1588x2244'], equal: true });
      greys.push(grey);
    }
    // One image per page, 1588 x 2244, 8 bits, no mask: one grey channel when
    // every pixel of the page is grey, as on these list pages, else RGB.
    assert.ok(greys.includes(true), 'no grey page');
    const { stdout } = await run('pdfimages', ['-list', file]);
    const images = stdout
      .split('\n')
      .slice(2)
      .filter((line) => line.trim() !== '')
      .map((line) => line.trim().split(/\s+/).slice(0, 9).join(' '));
    assert.deepEqual(
      images,
      greys.map((grey, k) => `${k + 1} ${k} image 1588 2244 ${grey ? 'gray 1' : 'rgb 3'} 8 image`),
    );
  });
});

// A season's worth of one principal: synopses and notes of one to a dozen
// lines, so that pages fill to their foot, and on the overview scenes a little
// taller than the first page's room though not than a later page's.
const TALL_OVERVIEW_WORDS = [230, 245, 260, 275, 290];

async function season() {
  await s.command('create_project', {
    path: path.join(s.files, 'Season.db'),
    title: 'Season',
  });
  const anna = await s.command('upsert_character', {
    input: {
      character_name: 'Anna',
      role_number: '1',
      actor_name: 'Ada Berg',
      character_type: 'principal',
      quantity: 1,
    },
  });
  const ben = await s.command('upsert_character', {
    input: { character_name: 'Ben', character_type: 'principal', quantity: 1 },
  });
  const coat = await s.command('upsert_costume', {
    input: { character_id: anna.id, name: 'Mantel' },
  });
  const days = [];
  for (const n of [1, 2, 3])
    days.push(
      await s.command('upsert_story_day', {
        input: { day_number: n, title: `Tag ${n}` },
      }),
    );
  let after = null;
  for (let k = 0; k < 120; k += 1) {
    const tall = k % 24 === 5 ? TALL_OVERVIEW_WORDS[(k / 24) | 0] : 0;
    const scene = await addScene(s, after, {
      scene_number: String(k + 1),
      story_day_id: days[(k / 40) | 0].id,
      synopsis: words(tall || 4 + ((k * 13) % 60), 'Papiere'),
      actor_notes: k % 3 === 0 ? words(3 + ((k * 7) % 25), 'Kopf') : null,
    });
    after = scene.id;
    await s.command('assign_character_to_scene', {
      sceneId: scene.id,
      characterId: anna.id,
    });
    if (k % 2 === 0)
      await s.command('assign_character_to_scene', {
        sceneId: scene.id,
        characterId: ben.id,
      });
    await s.command('set_scene_character_costume', {
      sceneId: scene.id,
      costumeId: coat.id,
    });
  }
  await s.load();
  await s.page.locator('[data-screen="project"]').waitFor();
}

const footersInMargin = (pages) => pages.map((p) => p.footerInMargin).filter((px) => px > 0);
// A row a fraction of a px high is drawn a fraction shorter by WebKit, which
// lays lines out in whole px: the same list would be cut into other pages there.
const fractionalRows = (pages) =>
  pages.flatMap((p) =>
    p.scenes.filter((row) => !Number.isInteger(row.height)).map((row) => `${row.label}: ${row.height}`),
  );

describe('PDF pages of a season', () => {
  test('a scene a little taller than the first page stands once on a page, whole or in pieces on pages of their own', async () => {
    await season();
    const { pages } = await exportOverview();
    for (const [k, p] of pages.entries()) {
      const ids = p.scenes.map((row) => row.id);
      assert.deepEqual(ids, [...new Set(ids)], `page ${k + 1} shows a scene twice`);
    }
    const rows = pages.flatMap((p) => p.scenes);
    for (const n of [6, 30, 54, 78, 102]) {
      const pieces = rows.filter((r) => r.label === String(n)).map((r) => r.synopsis);
      assert.equal(pieces.join(' '), words(TALL_OVERVIEW_WORDS[(n - 6) / 24], 'Papiere'), `scene ${n}`);
    }
    assert.deepEqual(footersInMargin(pages), []);
    assert.deepEqual(fractionalRows(pages).slice(0, 5), []);
  });

  test('full list pages keep their footer inside the page, their rows are whole px high, and a second export cuts the same pages', async () => {
    await season();
    const first = await exportCombined('Quillamore List', 'first.pdf');
    assert.deepEqual(footersInMargin(first.pages), []);
    assert.deepEqual(fractionalRows(first.pages).slice(0, 5), []);
    const second = await exportCombined('Quillamore List', 'second.pdf');
    const cut = ({ pages }) => pages.map((p) => p.scenes.map((row) => `${row.label}:${row.height}`));
    assert.deepEqual(cut(second), cut(first));
  });

  test('full sheet pages keep their footer inside the page, and their rows are whole px high', async () => {
    await season();
    const { pages } = await exportCombined('Costume Sheet');
    assert.deepEqual(footersInMargin(pages), []);
    assert.deepEqual(fractionalRows(pages).slice(0, 5), []);
  });
});
