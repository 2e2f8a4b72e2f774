// The card lists of a season-sized project draw only what is in view, yet the
// keyboard goes through them in order, a focused card stays where it is, the
// last card is there when scrolled to, and assistive technology hears each
// list's size and each card's place.
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { openSession, addScene } from './harness.mjs';

const SCENES = 150;
const LOCATIONS = 40;
const DAYS = 40;
const CHARACTERS = 40;

let s;
before(async () => {
  s = await openSession();
  await s.command('create_project', { path: path.join(s.files, 'Season.db'), title: 'Season' });
  const locations = [];
  for (let i = 1; i <= LOCATIONS; i++)
    locations.push(await s.command('create_location', { name: `Place ${i}`, notes: null }));
  const days = [];
  for (let i = 1; i <= DAYS; i++) days.push(await s.command('upsert_story_day', { input: { day_number: i } }));
  const characters = [];
  for (let i = 1; i <= CHARACTERS; i++) {
    characters.push(
      await s.command('upsert_character', {
        input: { character_name: `Person ${i}`, character_type: 'principal', role_number: String(i) },
      }),
    );
  }
  // Its selects are live only with a costume to choose.
  await s.command('upsert_costume', { input: { character_id: characters[0].id, name: 'Coat' } });
  let after = null;
  for (let i = 1; i <= SCENES; i++) {
    const scene = await addScene(s, after, {
      scene_number: String(i),
      title: `Scene ${i}`,
      story_day_id: days[i % DAYS].id,
      location_id: locations[i % LOCATIONS].id,
    });
    // The first person is in every scene: a busy wardrobe.
    await s.command('assign_character_to_scene', { sceneId: scene.id, characterId: characters[0].id });
    after = scene.id;
  }
  await s.load();
  await s.page.locator('[data-screen="project"]').waitFor();
});
after(async () => {
  await s.close();
});

const nav = (name) => s.page.getByRole('navigation').getByRole('button', { name, exact: true });

// Each list: how to show it, its name for assistive technology and its size.
const lists = [
  {
    view: 'the Scenes list tab',
    open: async () => {
      await nav('Scenes').click();
      await s.page.getByRole('tab', { name: 'Scenes' }).click();
    },
    name: 'Scenes',
    size: SCENES,
  },
  { view: 'Locations', open: () => nav('Locations').click(), name: 'Locations', size: LOCATIONS },
  { view: 'Story days', open: () => nav('Story Days').click(), name: 'Story Days', size: DAYS },
  {
    view: 'the Characters list',
    open: async () => {
      await nav('Characters').click();
      await s.page.getByRole('tab', { name: 'Characters' }).click();
    },
    name: 'Principals',
    size: CHARACTERS,
  },
  {
    view: "a wardrobe's Scenes tab",
    open: async () => {
      await nav('Costumes').click();
      await s.page.locator('[data-character-row="Person 1"]').click();
      await s.page.getByRole('tab', { name: 'Scenes' }).click();
    },
    name: 'Scenes',
    // Each story day's bar and the scenes under it.
    size: SCENES + DAYS,
  },
];

/** The place (aria-posinset) of the card holding the focus, or 0 outside the list. */
const focusedPlace = (list) =>
  list.evaluate((el) => {
    const item = document.activeElement?.closest('[role="listitem"]');
    return item && el.contains(item) ? Number(item.getAttribute('aria-posinset')) : 0;
  });

/** The drawn cards' sizes and places as assistive technology reads them. */
const drawnItems = (list) =>
  list.evaluate((el) =>
    Array.from(el.children, (item) => ({
      role: item.getAttribute('role'),
      size: Number(item.getAttribute('aria-setsize')),
      place: Number(item.getAttribute('aria-posinset')),
    })),
  );

/** Whether the element with the focus is inside the view of the list's scroller. */
const focusInView = (list) =>
  list.evaluate((el) => {
    let scroller = el.parentElement;
    while (scroller && !/(auto|scroll)/.test(getComputedStyle(scroller).overflowY)) scroller = scroller.parentElement;
    const view = scroller.getBoundingClientRect();
    const box = document.activeElement.getBoundingClientRect();
    return box.bottom > view.top && box.top < view.bottom;
  });

const scrollListTo = (list, where) =>
  list.evaluate((el, to) => {
    let scroller = el.parentElement;
    while (!/(auto|scroll)/.test(getComputedStyle(scroller).overflowY)) scroller = scroller.parentElement;
    scroller.scrollTop = to === 'end' ? scroller.scrollHeight : 0;
  }, where);

const frames = (n) =>
  s.page.evaluate(
    (count) =>
      new Promise((resolve) => {
        const step = (left) => (left === 0 ? resolve() : requestAnimationFrame(() => step(left - 1)));
        step(count);
      }),
    n,
  );

describe('card lists', () => {
  for (const { view, open, name, size } of lists) {
    test(`${view}: size and places, keys and scrolling reach far cards, focus stays`, async () => {
      const { page } = s;
      await open();
      const list = page.getByRole('list', { name, exact: true });
      await list.getByRole('listitem').first().waitFor();

      // Only a part is drawn; every drawn card tells the whole size and its own place, in order.
      const drawn = await drawnItems(list);
      assert.ok(drawn.length < size, `${drawn.length} of ${size} drawn`);
      assert.ok(drawn.every((item) => item.role === 'listitem' && item.size === size));
      const places = drawn.map((item) => item.place);
      assert.deepEqual(
        places,
        [...places].sort((a, b) => a - b),
      );
      assert.equal(places[0], 1);
      const lastDrawnInView = places.filter((place) => place !== size).at(-1);

      // Tab goes from card to card in order, past the cards drawn at first, each in view as it is reached.
      await list.locator('button, [role="combobox"]').first().focus();
      const reached = [await focusedPlace(list)];
      const target = lastDrawnInView + 4;
      for (let i = 0; i < 400 && reached.at(-1) < target; i++) {
        await page.keyboard.press('Tab');
        reached.push(await focusedPlace(list));
        assert.ok(await focusInView(list), `card ${reached.at(-1)} in view`);
      }
      assert.ok(reached.at(-1) >= target, `reached ${reached.at(-1)} of ${target}`);
      for (let i = 1; i < reached.length; i++) {
        // A day bar without controls is the only card passed over.
        assert.ok(reached[i] - reached[i - 1] >= 0 && reached[i] - reached[i - 1] <= 2, reached.join(' '));
      }
      // Shift+Tab goes back the same way.
      for (let i = 0; i < 6; i++) await page.keyboard.press('Shift+Tab');
      const back = await focusedPlace(list);
      assert.ok(back > 0 && back < reached.at(-1), `back at ${back}`);

      // The focused card stays while the list is scrolled to its end, where the last card is drawn.
      const focused = await page.evaluateHandle(() => document.activeElement);
      await scrollListTo(list, 'end');
      await frames(3);
      await list.locator(`[aria-posinset="${size}"]`).waitFor();
      assert.ok(await list.locator(`[aria-posinset="${size}"]`).isVisible());
      assert.ok(await focused.evaluate((el) => el.isConnected && el === document.activeElement));
      // From there Tab goes on to the card after it, not to the end.
      await page.keyboard.press('Tab');
      const next = await focusedPlace(list);
      assert.ok(next >= back && next <= back + 2, `Tab from ${back} went to ${next}`);
      await scrollListTo(list, 'top');
    });
  }

  test('a scene-count toggle opened on a card stays open when its card is scrolled away and back', async () => {
    const { page } = s;
    await nav('Story Days').click();
    // Not the first card: the first and the last are always drawn, for the keyboard.
    const card = page.locator('[data-day-card="3"]');
    await card.getByRole('button', { name: /scenes?$/ }).click();
    await card.locator('[data-scene-chip]').first().waitFor();
    const list = page.getByRole('list', { name: 'Story Days', exact: true });
    // Away: the card is drawn no longer, unless it kept the focus.
    await page.getByRole('heading', { name: 'Story Days' }).click();
    await scrollListTo(list, 'end');
    await frames(3);
    await page.locator(`[data-day-card="${DAYS}"]`).waitFor();
    assert.equal(await card.count(), 0);
    await scrollListTo(list, 'top');
    await card.waitFor();
    assert.ok((await card.locator('[data-scene-chip]').count()) > 0);
  });
});
