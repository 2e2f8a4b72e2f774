// The pages on a project the size of a real production: long lists, long
// German texts, long unbroken texts and the keyboard instead of the mouse.
import assert from 'node:assert/strict';
import { afterEach, describe, test } from 'node:test';
import { openSession } from './harness.mjs';
import { nav, productionProject } from './productionProject.mjs';

let s;
afterEach(async () => {
  await s?.close();
  s = undefined;
});

async function germanSession(viewport = { width: 800, height: 600 }) {
  s = await openSession({ viewport });
  await s.page.addInitScript(() => localStorage.setItem('language', 'de'));
}

async function settled() {
  await s.page.waitForTimeout(300);
  await s.page.evaluate(() => document.fonts.ready);
}

describe('locations', () => {
  test('fifteen locations with details keep their size and the list scrolls to the last one', async () => {
    s = await openSession({ viewport: { width: 1100, height: 720 } });
    await productionProject(s);
    await nav(s, 'Locations').click();
    const cards = s.page.locator('[data-location-card]');
    // Only the cards in view are drawn, and the last one, which the keyboard reaches from below.
    const last = s.page.locator('[role="listitem"][aria-posinset="15"] [data-location-card]');
    await last.waitFor();
    await settled();
    // A squeezed card hides what it holds behind its own edge.
    const squeezed = await cards.evaluateAll((all) =>
      all.filter((card) => card.scrollHeight > card.clientHeight + 1).map((card) => card.dataset.locationCard),
    );
    assert.deepEqual(squeezed, []);
    await last.getByRole('button', { name: 'Add detail' }).scrollIntoViewIfNeeded();
    assert.equal(await last.getByRole('button', { name: 'Add detail' }).isVisible(), true);
    const seen = await last.getByRole('button', { name: 'Add detail' }).evaluate((button) => {
      const r = button.getBoundingClientRect();
      const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
      return button.contains(hit);
    });
    assert.equal(seen, true, 'the last card\'s "Add detail" can be reached');
  });
});

describe('keyboard', () => {
  /** Presses Tab until the focus is inside `row` (the first focusable part of it), then Enter. */
  async function openByKeyboard(row) {
    for (let i = 0; i < 60; i++) {
      await s.page.keyboard.press('Tab');
      if (await row.evaluate((el) => el.contains(document.activeElement))) {
        await s.page.keyboard.press('Enter');
        return;
      }
    }
    assert.fail('the row never takes the focus');
  }

  test('rows that open something open with Enter', async () => {
    s = await openSession({ viewport: { width: 1100, height: 720 } });
    await productionProject(s);
    const { page } = s;

    // Costumes: a character's wardrobe.
    await nav(s, 'Costumes').click();
    await page.getByRole('tab', { name: 'Principals' }).focus();
    await openByKeyboard(page.locator('[data-character-row="Jonas Brandt-Hohenstein"]'));
    await page.getByRole('heading', { name: '#1 · Jonas Brandt-Hohenstein' }).waitFor();

    // Characters, list tab: a principal's history.
    await nav(s, 'Characters').click();
    await page.getByRole('tab', { name: 'Characters' }).click();
    await page.getByRole('tab', { name: 'Principals' }).focus();
    await openByKeyboard(page.locator('[data-character-row]').first());
    await page.locator('[data-page="character-history"]').waitFor();

    // Scenes, list tab: a scene's form.
    await nav(s, 'Scenes').click();
    await page.getByRole('tab', { name: 'Scenes' }).click();
    await page.locator('[data-scene-card]').first().waitFor();
    await page.getByRole('tab', { name: 'Scenes' }).focus();
    await openByKeyboard(page.locator('[data-scene-card]').first());
    await page.locator('[data-scene-form]').waitFor();
    assert.deepEqual(s.pageErrors, []);
  });
});

describe('story day numbers', () => {
  test("a number the backend cannot take gets the form's own message and nothing is sent", async () => {
    s = await openSession();
    await productionProject(s);
    const { page } = s;
    const sent = [];
    page.on('request', (request) => {
      if (request.url().endsWith('/ipc') && request.postData()?.includes('upsert_story_day'))
        sent.push(request.postData());
    });
    await nav(s, 'Story Days').click();
    await page.getByRole('button', { name: 'Add Day' }).click();
    const number = page.locator('#day-number');
    for (const text of ['1e20', '9007199254740993', '99999999999999999999']) {
      await number.fill(text);
      await page.locator('form').getByRole('button', { name: 'Add Day' }).click();
      const message = page.locator('form').getByRole('alert');
      await message.waitFor();
      assert.match(await message.textContent(), /9007199254740991/, text);
      assert.equal(await number.evaluate((el) => el.validity.valid), false, text);
    }
    // The largest number it can take goes through, and the next day proposes one above the largest kept.
    await number.fill('9007199254740991');
    await page.locator('form').getByRole('button', { name: 'Add Day' }).click();
    await page.locator('[data-day-card="9007199254740991"]').waitFor();
    assert.equal(sent.length, 1);
    const days = await s.command('list_story_days');
    assert.equal(days.at(-1).day_number, 9007199254740991);
  });
});

const LONG = 'x'.repeat(5000);
const LONG_PATH = `/home/kostuem/${'Winterreise_Staffel2_Episode3_Fundus_Abholung_'.repeat(110)}.pdf`;

describe('long unbroken texts', () => {
  test('wrap or are cut on every page instead of widening it', async () => {
    s = await openSession({ viewport: { width: 1100, height: 720 } });
    await s.page.addInitScript(() => localStorage.setItem('language', 'de'));
    const ids = await productionProject(s);
    // Texts of every kind, each pasted as one unbroken run.
    const [jonas] = ids.principals;
    await s.command('upsert_character', {
      input: { ...jonas, notes: LONG, actor_name: LONG_PATH },
    });
    await s.command('upsert_costume', {
      input: { ...ids.costumes[0], description: LONG_PATH, notes: LONG },
    });
    await s.command('upsert_story_day', {
      input: { ...ids.days[0], title: LONG, notes: LONG_PATH, date: LONG },
    });
    await s.command('update_location', {
      id: ids.locations[0].id,
      name: LONG_PATH,
      notes: LONG,
    });
    await s.command('update_location_detail', {
      id: ids.details[0].id,
      name: LONG,
    });
    const scene = (await s.command('list_scenes'))[0];
    await s.command('update_scene', {
      input: { ...scene, title: LONG, synopsis: LONG_PATH },
    });
    await s.command('update_actor_notes', {
      sceneId: scene.id,
      characterId: jonas.id,
      actorNotes: LONG,
    });
    await s.page.reload();
    await s.page.locator('[data-screen="project"]').waitFor();

    // The window, the page, or a box inside it that scrolls sideways for a text;
    // the spreadsheet grid alone scrolls sideways by design.
    const spills = () =>
      s.page.evaluate(() =>
        [document.documentElement, ...document.querySelectorAll('[data-screen="project"] > main, main *')]
          .filter((el) => {
            if (el.scrollWidth <= el.clientWidth + 1 || el.querySelector('[role="row"]')) return false;
            return (
              el.tagName === 'HTML' ||
              el.tagName === 'MAIN' ||
              ['auto', 'scroll'].includes(getComputedStyle(el).overflowX)
            );
          })
          .map(
            (el) =>
              `${el.tagName.toLowerCase()}.${el.className.split(' ').slice(0, 3).join('.')} ${el.scrollWidth} > ${el.clientWidth}`,
          ),
      );
    const { page } = s;
    const pages = [
      ['scenes-table', async () => page.locator('[data-row="0"][data-col="0"]').waitFor()],
      [
        'scenes-list',
        async () => {
          await page.getByRole('tab', { name: 'Szenen' }).click();
          await page.locator('[data-scene-card]').first().waitFor();
        },
      ],
      [
        'story-days',
        async () => {
          await nav(s, 'Spieltage').click();
          await page.locator('[data-day-card="1"]').waitFor();
          await page.locator('[data-day-card="1"]').getByRole('button', { name: /Szene/ }).click();
        },
      ],
      [
        'characters-table',
        async () => {
          await nav(s, 'Figuren').click();
          await page.locator('[data-row="0"][data-col="1"]').waitFor();
        },
      ],
      [
        'characters-list',
        async () => {
          await page.getByRole('tab', { name: 'Figuren' }).click();
          await page.locator('[data-character-row]').first().waitFor();
        },
      ],
      [
        'costumes',
        async () => {
          await nav(s, 'Kostüme').click();
          await page.locator('[data-character-row]').first().waitFor();
        },
      ],
      [
        'wardrobe',
        async () => {
          await page.locator('[data-character-row]').first().click();
          await page.locator('[data-costume-row]').first().waitFor();
        },
      ],
      [
        'locations',
        async () => {
          await nav(s, 'Motive').click();
          await page.locator('[data-location-card]').first().waitFor();
          await page
            .locator('[data-location-card]')
            .first()
            .locator('[data-detail-row]')
            .first()
            .getByRole('button', { name: /Szene/ })
            .click();
        },
      ],
      [
        'overview',
        async () => {
          await nav(s, 'Übersicht').click();
          await page.locator('[data-overview-table]').waitFor();
        },
      ],
      [
        'history',
        async () => {
          await nav(s, 'Figuren').click();
          await page.getByRole('tab', { name: 'Figuren' }).click();
          await page.locator('[data-character-row]').first().click();
          await page.locator('[data-page="character-history"]').waitFor();
        },
      ],
    ];
    const failures = [];
    for (const [name, show] of pages) {
      await show();
      await settled();
      await s.screenshot(`long-texts-${name}`);
      const spilled = await spills();
      if (spilled.length > 0) failures.push(`${name}: ${spilled.join(', ')}`);
    }
    assert.deepEqual(failures, []);
    assert.deepEqual(s.pageErrors, []);
  });
});

describe('layout', () => {
  test("the Characters table's row number shows its history icon whole", async () => {
    s = await openSession({ viewport: { width: 1100, height: 720 } });
    await productionProject(s);
    await nav(s, 'Characters').click();
    const buttons = s.page.locator('button[title="Quillamore"]');
    await buttons.nth(11).waitFor();
    await settled();
    // Each icon shows whole, also in rows 10 to 12: nothing clips it and nothing lies over it.
    const cut = await buttons.evaluateAll((all) =>
      all.flatMap((el) => {
        const icon = el.querySelector('svg').getBoundingClientRect();
        let clip = el;
        while (clip && getComputedStyle(clip).overflowX === 'visible') clip = clip.parentElement;
        const box = clip.getBoundingClientRect();
        const inside = icon.left >= box.left - 0.5 && icon.right <= box.right + 0.5;
        const corners = [icon.left + 1, icon.right - 1].map((x) =>
          document.elementFromPoint(x, icon.top + icon.height / 2),
        );
        return inside && corners.every((hit) => el.contains(hit)) ? [] : [el.textContent];
      }),
    );
    assert.deepEqual(cut, []);
  });

  test('at 800 x 600 in German a scene card keeps room for its title', async () => {
    await germanSession();
    const ids = await productionProject(s);
    const scene = (await s.command('list_scenes'))[0];
    await s.command('update_scene', {
      input: {
        ...scene,
        title: 'Abschied',
        int_ext: 'EXT',
        time_of_day: 'NIGHT',
        weather: 'RAIN',
        baseline_condition: 'DIRTY',
        location_id: ids.locations[0].id,
        location_detail_id: ids.details[0].id,
      },
    });
    await s.page.reload();
    await s.page.getByRole('tab', { name: 'Szenen' }).click();
    const title = s.page.locator(`[data-scene-card="${scene.id}"]`).getByText('Abschied', { exact: true });
    await title.waitFor({ state: 'attached' });
    await settled();
    assert.equal(await title.evaluate((el) => el.scrollWidth <= el.clientWidth), true, 'the title shows whole');
  });

  test("the history's Notes cell lets the whole actor note be read without clicking", async () => {
    s = await openSession({ viewport: { width: 1100, height: 720 } });
    await productionProject(s);
    await nav(s, 'Characters').click();
    await s.page.getByRole('tab', { name: 'Characters' }).click();
    await s.page.locator('[data-character-row]').first().click();
    const notes = s.page.getByLabel('Notes').first();
    await notes.waitFor();
    await settled();
    const shown = await notes.evaluate((el) => ({
      whole: el.scrollHeight <= el.clientHeight + 1,
      title: el.closest('[title]')?.getAttribute('title') ?? null,
      value: el.value,
    }));
    assert.ok(shown.whole || shown.title === shown.value, 'the note shows whole or on hover');
  });
});

describe('800 x 600 screenshots', () => {
  for (const [language, labels] of [
    ['en', { locations: 'Locations', scenes: 'Scenes', characters: 'Characters' }],
    ['de', { locations: 'Motive', scenes: 'Szenen', characters: 'Figuren' }],
  ]) {
    test(`Locations, the scene list and the Characters table in ${language}`, async () => {
      s = await openSession({ viewport: { width: 800, height: 600 } });
      await s.page.addInitScript((lang) => localStorage.setItem('language', lang), language);
      await productionProject(s);
      await s.page.getByRole('tab', { name: labels.scenes }).click();
      await s.page.locator('[data-scene-card]').first().waitFor();
      await settled();
      await s.screenshot(`production-800x600-${language}-scenes-list`);
      await nav(s, labels.characters).click();
      await s.page.locator('[data-row="0"][data-col="1"]').waitFor();
      await settled();
      await s.screenshot(`production-800x600-${language}-characters-table`);
      await nav(s, labels.locations).click();
      await s.page.locator('[data-location-card]').first().waitFor();
      await settled();
      await s.screenshot(`production-800x600-${language}-locations`);
    });
  }
});
