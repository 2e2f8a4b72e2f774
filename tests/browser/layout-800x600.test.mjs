// At the window's default size of 800 x 600 and in German, the longest of the
// interface languages, every page fits: no control's text is cut off, no page
// spills out of the window, and the Scenes view scrolls sideways in one place.
import assert from 'node:assert/strict';
import path from 'node:path';
import { afterEach, beforeEach, describe, test } from 'node:test';
import { openSession, addScene } from './harness.mjs';

let s;
beforeEach(async () => {
  s = await openSession({ viewport: { width: 800, height: 600 } });
  await s.page.addInitScript(() => localStorage.setItem('language', 'de'));
});
afterEach(async () => {
  await s.close();
});

/** Controls, and the text boxes inside them, whose text does not fit their box. */
function cutTexts() {
  const controls = 'button, [role="tab"], [role="option"], [role="combobox"], th, label, input, h1, h2, h3';
  const shown = (el) => {
    const r = el.getBoundingClientRect();
    // A heading for assistive technology only is one pixel wide and shows nothing.
    return (
      r.width > 1 && r.height > 1 && r.bottom > 0 && r.top < innerHeight && getComputedStyle(el).visibility !== 'hidden'
    );
  };
  // What lies beyond the window's edge inside a sideways scroller is reached by scrolling.
  const inScroller = (el) => {
    for (let p = el.parentElement; p; p = p.parentElement) {
      if (['auto', 'scroll'].includes(getComputedStyle(p).overflowX)) return true;
    }
    return false;
  };
  const cut = [];
  for (const control of document.querySelectorAll(controls)) {
    if (!shown(control)) continue;
    for (const el of [control, ...control.querySelectorAll('*')]) {
      const text = (el instanceof HTMLInputElement ? el.value : (el.textContent ?? '')).trim();
      if (text === '' || !shown(el) || el instanceof SVGElement) continue;
      // Free text typed into a field may run on inside it; codes and numbers must show whole.
      if (el instanceof HTMLInputElement && /\s/.test(text)) continue;
      // A shortened text that shows whole on hover.
      if (el.closest('[title]')?.getAttribute('title')?.trim() === text) continue;
      const r = el.getBoundingClientRect();
      const style = getComputedStyle(el);
      const clips = style.overflowX !== 'visible' || el instanceof HTMLInputElement;
      if ((clips && el.scrollWidth > el.clientWidth + 1) || (r.right > innerWidth + 1 && !inScroller(el))) {
        cut.push(`${el.tagName.toLowerCase()} "${text.slice(0, 40)}" (${el.scrollWidth} > ${el.clientWidth})`);
        break;
      }
    }
  }
  return cut;
}

/** Elements that scroll sideways, and whether the page itself spills out of the window. */
function sidewaysScrollers() {
  const scrollers = [...document.querySelectorAll('*')].filter((el) => {
    const x = getComputedStyle(el).overflowX;
    return (x === 'auto' || x === 'scroll') && el.scrollWidth > el.clientWidth + 1;
  });
  return {
    scrollers: scrollers.map((el) => `${el.tagName.toLowerCase()}.${el.className.split(' ').slice(0, 4).join('.')}`),
    // The window, or a project page inside the shell, wider than its room.
    pageSpills: [document.documentElement, document.querySelector('[data-screen="project"] > main')].some(
      (el) => el !== null && el.scrollWidth > el.clientWidth + 1,
    ),
  };
}

async function expectFits(name) {
  await s.page.waitForTimeout(0);
  await s.page.evaluate(() => document.fonts.ready);
  await s.screenshot(`layout-800x600-de-${name}`);
  assert.deepEqual(await s.page.evaluate(cutTexts), [], `${name}: texts cut off`);
  assert.equal(
    (await s.page.evaluate(sidewaysScrollers)).pageSpills,
    false,
    `${name}: the page spills out of the window`,
  );
}

/** A project with the long German texts a real production has. */
async function germanProject() {
  await s.command('create_project', { path: path.join(s.files, 'Winterreise.db'), title: 'Winterreise' });
  const jonas = await s.command('upsert_character', {
    input: { character_name: 'Jonas Brandt-Hohenstein', character_type: 'principal', role_number: '1' },
  });
  await s.command('upsert_character', {
    input: { character_name: 'Friederike Waldmüller', character_type: 'principal', role_number: '2' },
  });
  await s.command('upsert_character', { input: { character_name: 'Passanten am Bahnhof', character_type: 'extra' } });
  await s.command('upsert_costume', { input: { character_id: jonas.id, name: 'Wintermantel mit Pelzkragen' } });
  await s.command('create_location', { name: 'Hauptbahnhof Leipzig, Bahnsteig 12 und Wartehalle', notes: null });
  const [station] = await s.command('list_locations');
  const first = await addScene(s, null, {
    location_id: station.id,
    scene_number: '12A',
    episode: '3',
    title: 'Abschied am Bahnsteig',
    int_ext: 'EXT',
    time_of_day: 'MORNING',
    synopsis: 'Jonas verabschiedet sich von Friederike, bevor der Nachtzug abfährt.',
  });
  await addScene(s, first.id, {
    scene_number: '12B',
    episode: '3',
    title: 'Im Wartesaal',
    int_ext: 'INT/EXT',
    time_of_day: 'NIGHT',
  });
  await s.command('assign_character_to_scene', { sceneId: first.id, characterId: jonas.id });
  await s.load();
  await s.page.locator('[data-screen="project"]').waitFor();
}

// The view's page is shown with its lists in: nothing in it still loading.
async function drawn(page) {
  const view = s.page.locator(`[data-page="${page}"]`);
  await view.waitFor();
  await view.getByText('Laden…', { exact: true }).waitFor({ state: 'detached' });
}

const nav = (label) => s.page.locator('aside').getByRole('button', { name: label, exact: true });

describe('800 x 600 in German', () => {
  test('the dashboard fits', async () => {
    await s.command('create_project', { path: path.join(s.files, 'Winterreise.db'), title: 'Winterreise' });
    await s.command('clear_last_opened');
    await s.load();
    await s.page.locator('[data-screen="dashboard"]').waitFor();
    await expectFits('dashboard');
  });

  test('every page of a project fits, and the Scenes view scrolls sideways in one place', async () => {
    await germanProject();
    await s.page.locator('[data-row="0"][data-col="0"]').waitFor();
    await expectFits('scenes-table');
    const { scrollers } = await s.page.evaluate(sidewaysScrollers);
    assert.ok(scrollers.length <= 1, `the Scenes view scrolls sideways in one place, not in ${scrollers.join(', ')}`);

    // The character picker of a scene's cast shows whole names.
    await s.page.locator('[data-character-cell^="1:"]').first().getByRole('button', { name: 'Hinzufügen' }).click();
    await s.page.getByRole('dialog').getByText('Friederike Waldmüller').waitFor();
    await expectFits('scenes-character-picker');
    await s.page.keyboard.press('Escape');

    for (const [label, name] of [
      ['Spieltage', 'story-days'],
      ['Figuren', 'characters'],
      ['Kostüme', 'costumes'],
      ['Motive', 'locations'],
      ['Übersicht', 'overview'],
      ['Einstellungen', 'settings'],
    ]) {
      await nav(label).click();
      await drawn(name);
      await expectFits(name);
    }

    // A character's own pages: the costumes and the scene history.
    await nav('Kostüme').click();
    await s.page.getByText('Jonas Brandt-Hohenstein').click();
    await drawn('character-costumes');
    await expectFits('character-costumes');
  });

  test('a location that wraps shows whole, its row growing, also while the cell is not focused', async () => {
    await germanProject();
    const location = s.page.locator('textarea[data-row="0"][data-col="4"]');
    await location.waitFor();
    await s.page.evaluate(() => document.fonts.ready);
    const shown = () =>
      location.evaluate((area) => ({
        hidden: area.scrollHeight - area.clientHeight,
        lines: Math.round(area.clientHeight / parseFloat(getComputedStyle(area).lineHeight)),
        row: area.closest('[role="row"]').getBoundingClientRect().height,
      }));
    const unfocused = await shown();
    assert.equal(unfocused.hidden <= 1, true, `the location hides ${unfocused.hidden} px of its text`);
    assert.ok(unfocused.lines >= 2, `the location shows ${unfocused.lines} line(s)`);
    // Focused and left again, the row keeps the height that shows the whole text.
    await location.focus();
    await s.page.keyboard.press('Escape');
    await s.page.locator('textarea[data-row="0"][data-col="8"]').focus();
    assert.deepEqual(await shown(), unfocused);
  });
});
