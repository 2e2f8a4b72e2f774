import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import type {
  CharacterHistory,
  Costume,
  CostumeAssignment,
  Location,
  LocationDetail,
  ProjectSettings,
} from '../../api/types';
import { todayStamp } from '../export';
import { setupI18n } from '../../i18n/setup';
import { assignment, character, costume, day, entry } from '../../print/testFixtures';
import { installFakeBridge, Rejection, removeFakeBridge, type Answer } from '../../test/fakeBridge';
import { stubGridLayout } from '../../components/grid/gridTestKit';
import { CharacterHistoryView } from './CharacterHistoryView';
import { CostumeSelect } from './CostumeSelect';

setupI18n();
// The history is a virtualised list: jsdom lays nothing out, so sizes are stood in for.
stubGridLayout();
// The drop-down scrolls its chosen entry into view, which jsdom cannot.
beforeAll(() => {
  Element.prototype.scrollIntoView = () => undefined;
});
afterEach(() => {
  removeFakeBridge();
  vi.unstubAllGlobals();
});

const anna = character(1, { character_name: 'Anna Maria', role_number: '7', actor_name: 'Eva Berg' });
const ben = character(2, { character_name: 'Ben' });
const crowd = character(3, { character_name: 'Crowd', character_type: 'extra' });

interface World {
  history: CharacterHistory;
  costumes: Costume[];
  assignments: CostumeAssignment[];
  locations: Location[];
  details: LocationDetail[];
  settings: ProjectSettings;
}

function harbourWorld(): World {
  return {
    history: {
      character: anna,
      story_days: [
        {
          story_day: day(1, { title: 'Market' }),
          // Arrives out of display order: E1 before E2, whatever the numbers.
          scenes: [
            entry(
              2,
              { co_principals: [anna, ben], co_extras: [anna, crowd], actor_notes: 'limp' },
              {
                scene_number: '2',
                episode: 'E2',
                int_ext: 'INT',
                time_of_day: 'DAY',
                title: 'At the stall',
                location_id: 1,
              },
            ),
            entry(10, {}, { scene_number: '10', episode: 'E1', location_id: 1, location_detail_id: 11 }),
          ],
        },
        { story_day: day(2), scenes: [entry(20, {}, { scene_number: '20', episode: 'E1' })] },
      ],
      unassigned_scenes: [entry(30, {}, { scene_number: '30', location_id: 1, location_detail_id: 99 })],
    },
    costumes: [costume(5, { name: 'Apron' }), costume(6, { name: 'Coat' })],
    assignments: [assignment(2, 5)],
    locations: [{ id: 1, name: 'Harbour', sort_position: null, notes: null }],
    details: [{ id: 11, location_id: 1, name: 'Pier', sort_position: null }],
    settings: {
      hidden_scene_columns: [],
      split_character_columns: true,
      quillamore_print_mode: 'notes',
      costume_sheet_print_mode: 'both',
    },
  };
}

function backend(world: World, overrides: Record<string, Answer> = {}) {
  return installFakeBridge({
    get_character_quillamore: () => world.history,
    list_locations: () => world.locations,
    list_all_location_details: () => world.details,
    list_character_costumes: () => world.costumes,
    list_character_scene_costumes: () => world.assignments,
    get_project_settings: () => world.settings,
    set_project_settings: ({ settings }) => {
      world.settings = settings as ProjectSettings;
      return null;
    },
    set_scene_character_costume: ({ sceneId, costumeId }) => {
      const others = world.assignments.filter((a) => a.scene_id !== sceneId);
      world.assignments = [...others, assignment(sceneId as number, costumeId as number)];
      return null;
    },
    remove_costume_from_scene: ({ sceneId }) => {
      world.assignments = world.assignments.filter((a) => a.scene_id !== sceneId);
      return null;
    },
    update_actor_notes: () => null,
    ...overrides,
  });
}

function renderView() {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const setActiveView = vi.fn();
  const view = render(
    <QueryClientProvider client={client}>
      <CharacterHistoryView characterId={1} setActiveView={setActiveView} projectTitle="Harbour" />
    </QueryClientProvider>,
  );
  return { ...view, client, setActiveView };
}

const row = (number: string) => document.querySelector(`[data-history-scene="${number}"]`) as HTMLElement;
const shownScenes = () =>
  Array.from(document.querySelectorAll<HTMLElement>('[data-history-scene]'), (r) => r.dataset.historyScene);
const dayBars = () => Array.from(document.querySelectorAll('[data-day-bar]'), (b) => b.textContent);
const costumeSelect = (number: string) => within(row(number)).getByRole('combobox', { name: 'Costume' });
const notesField = (number: string) => within(row(number)).getByPlaceholderText('Notes…') as HTMLTextAreaElement;
const separators = (container: HTMLElement) =>
  container.querySelectorAll('[data-history-table] > [data-orientation="horizontal"]');

async function choose(trigger: HTMLElement, option: string) {
  fireEvent.keyDown(trigger, { key: 'Enter' });
  fireEvent.click(await screen.findByRole('option', { name: option }));
}

async function filterEpisodes(...episodes: string[]) {
  fireEvent.click(screen.getByRole('button', { name: /^Episodes/ }));
  for (const episode of episodes) fireEvent.click(await screen.findByRole('checkbox', { name: episode }));
  fireEvent.keyDown(document.activeElement ?? document.body, { key: 'Escape' });
}

describe('CharacterHistoryView layout', () => {
  it('is only "Loading…" until the history arrives, then shows the character and its scenes by day', async () => {
    const world = harbourWorld();
    let release: () => void = () => {};
    const held = new Promise<void>((resolve) => (release = resolve));
    backend(world, {
      get_character_quillamore: async () => {
        await held;
        return world.history;
      },
    });
    const { container, setActiveView } = renderView();
    expect(container.textContent).toBe('Loading…');
    release();

    expect((await screen.findByRole('heading', { name: 'Anna Maria' })).textContent).toBe('Anna Maria');
    expect(screen.getByText('#7')).toBeTruthy();
    expect(screen.getByText('Eva Berg')).toBeTruthy();
    expect(dayBars()).toEqual(['Day 1 — Market', 'Day 2', 'Unassigned']);
    expect(shownScenes()).toEqual(['10', '2', '20', '30']);
    expect(separators(container)).toHaveLength(1);

    // The scene cell: number, enum badges, title and location; co-characters without the viewed one.
    const two = row('2');
    expect(within(two).getByText('INT')).toBeTruthy();
    expect(within(two).getByText('DAY')).toBeTruthy();
    expect(within(two).getByText('At the stall')).toBeTruthy();
    expect(within(two).getByText('Harbour')).toBeTruthy();
    expect(two.querySelector('[data-co="principals"]')?.textContent).toBe('Ben');
    expect(two.querySelector('[data-co="extras"]')?.textContent).toBe('Crowd');
    expect(row('10').querySelector('[data-co]')).toBeNull();
    expect(within(row('10')).getByText('Harbour / Pier')).toBeTruthy();
    // An unknown detail is left out of the location text.
    expect(within(row('30')).getByText('Harbour')).toBeTruthy();
    expect(notesField('2').value).toBe('limp');

    fireEvent.click(screen.getByRole('button', { name: 'Back to Characters' }));
    expect(setActiveView).toHaveBeenCalledWith({ view: 'characters' });
  });

  it.each([
    [
      'without unassigned scenes: no separator, no Unassigned bar',
      (w: World) => (w.history.unassigned_scenes = []),
      ['Day 1 — Market', 'Day 2'],
      0,
    ],
    ['without day groups: the Unassigned bar alone', (w: World) => (w.history.story_days = []), ['Unassigned'], 0],
  ])('%s', async (_name, change, bars, separatorCount) => {
    const world = harbourWorld();
    change(world);
    backend(world);
    const { container } = renderView();
    await screen.findByRole('heading', { name: 'Anna Maria' });
    expect(dayBars()).toEqual(bars);
    expect(separators(container)).toHaveLength(separatorCount);
  });

  it('draws only the scenes in view of a long history, and the later ones as it scrolls', async () => {
    const world = harbourWorld();
    // 500 scenes over 25 days, then 4 without a day.
    world.history = {
      character: anna,
      story_days: Array.from({ length: 25 }, (_, d) => ({
        story_day: day(d + 1),
        scenes: Array.from({ length: 20 }, (_, i) =>
          entry(d * 20 + i + 1, {}, { scene_number: String(d * 20 + i + 1) }),
        ),
      })),
      unassigned_scenes: Array.from({ length: 4 }, (_, i) => entry(5000 + i, {}, { scene_number: `U${i + 1}` })),
    };
    backend(world);
    const { container } = renderView();
    await screen.findByRole('heading', { name: 'Anna Maria' });
    const first = shownScenes();
    expect(first.slice(0, 3)).toEqual(['1', '2', '3']);
    expect(first.length).toBeLessThan(60);

    const scroller = container.querySelector('[data-history-table]')?.parentElement as HTMLElement;
    act(() => {
      // Past the end: every line counts as its estimated height until drawn.
      scroller.scrollTop = 100_000;
      scroller.dispatchEvent(new Event('scroll'));
    });
    await waitFor(() => expect(shownScenes()).toContain('U4'));
    expect(shownScenes()).not.toContain('1');
    expect(dayBars()).toContain('Unassigned');
  });

  it('has no "#" part for a character without role number and says so when there are no scenes', async () => {
    const world = harbourWorld();
    world.history = { character: ben, story_days: [], unassigned_scenes: [] };
    backend(world);
    renderView();
    await screen.findByRole('heading', { name: 'Ben' });
    expect(screen.queryByText(/^#/)).toBeNull();
    expect(screen.getByText('This character has not been assigned to any scenes yet.')).toBeTruthy();
    expect(screen.queryByRole('button', { name: /^Episodes/ })).toBeNull();
  });
});

describe('the episode filter', () => {
  it('keeps scenes of the chosen episodes and those without one, and drops emptied days', async () => {
    const world = harbourWorld();
    backend(world);
    renderView();
    await screen.findByRole('heading', { name: 'Anna Maria' });

    await filterEpisodes('E2');
    await waitFor(() => expect(shownScenes()).toEqual(['2', '30']));
    expect(dayBars()).toEqual(['Day 1 — Market', 'Unassigned']);

    fireEvent.click(screen.getByRole('button', { name: 'Clear filter' }));
    expect(shownScenes()).toEqual(['10', '2', '20', '30']);
  });
});

describe('the costume select', () => {
  it('closed, names the worn costume without making the wardrobe entries; open, offers them all', async () => {
    const read = new Set<number>();
    // Every read of a name is noted, as drawing the entries would read them all.
    const wardrobe: Costume[] = [5, 6, 7, 8].map(
      (id) =>
        new Proxy(costume(id, { name: `Look ${id}` }), {
          get(target, key, receiver) {
            if (key === 'name') read.add(target.id);
            return Reflect.get(target, key, receiver) as unknown;
          },
        }),
    );
    const { rerender } = render(
      <CostumeSelect
        sceneId={1}
        costumes={wardrobe}
        assignment={assignment(1, 6)}
        onSet={() => undefined}
        onRemove={() => undefined}
      />,
    );
    const trigger = screen.getByRole('combobox', { name: 'Costume' });
    expect(trigger.textContent).toBe('Look 6');
    expect([...read]).toEqual([6]);

    rerender(
      <CostumeSelect
        sceneId={1}
        costumes={wardrobe}
        assignment={undefined}
        onSet={() => undefined}
        onRemove={() => undefined}
      />,
    );
    expect(trigger.textContent).toBe('— None —');

    fireEvent.keyDown(trigger, { key: 'Enter' });
    expect((await screen.findAllByRole('option')).map((option) => option.textContent)).toEqual([
      '— None —',
      'Look 5',
      'Look 6',
      'Look 7',
      'Look 8',
    ]);
  });

  it('is disabled with "— None —" while the character has no costumes', async () => {
    const world = harbourWorld();
    world.costumes = [];
    world.assignments = [];
    backend(world);
    renderView();
    await screen.findByRole('heading', { name: 'Anna Maria' });
    for (const number of ['10', '2', '20', '30']) {
      const trigger = costumeSelect(number);
      expect(trigger).toHaveProperty('disabled', true);
      expect(trigger.textContent).toBe('— None —');
    }
  });

  it('sends only real changes and shows the stored choice once it is read again', async () => {
    const world = harbourWorld();
    const bridge = backend(world);
    renderView();
    await waitFor(() => expect(costumeSelect('2').textContent).toBe('Apron'));
    const writes = () => bridge.calls.filter((c) => c.cmd.includes('costume') && !c.cmd.startsWith('list_'));

    // The costume already worn: nothing is sent.
    await choose(costumeSelect('2'), 'Apron');
    expect(writes()).toEqual([]);

    await choose(costumeSelect('10'), 'Coat');
    await waitFor(() => expect(costumeSelect('10').textContent).toBe('Coat'));
    expect(writes().map((c) => [c.cmd, c.args])).toEqual([
      ['set_scene_character_costume', { sceneId: 10, costumeId: 6 }],
    ]);

    await choose(costumeSelect('2'), '— None —');
    await waitFor(() => expect(costumeSelect('2').textContent).toBe('— None —'));
    expect(writes().at(-1)).toMatchObject({ cmd: 'remove_costume_from_scene', args: { sceneId: 2, costumeId: 5 } });
  });

  it('keeps showing the stored assignment when the change is refused', async () => {
    const world = harbourWorld();
    const bridge = backend(world, {
      set_scene_character_costume: () => {
        throw new Rejection('Database error: busy');
      },
    });
    renderView();
    await waitFor(() => expect(costumeSelect('2').textContent).toBe('Apron'));
    await choose(costumeSelect('2'), 'Coat');
    await waitFor(() => expect(bridge.commands()).toContain('set_scene_character_costume'));
    expect(costumeSelect('2').textContent).toBe('Apron');
    expect(screen.queryByRole('alert')).toBeNull();
  });
});

describe('the actor notes', () => {
  it('sends a trimmed, changed text on leaving the field, null for an empty one, and never repeats itself', async () => {
    const world = harbourWorld();
    let refuse = false;
    const bridge = backend(world, {
      update_actor_notes: ({ sceneId, actorNotes }) => {
        if (refuse) throw new Rejection('Database error: busy');
        const day1 = world.history.story_days[0];
        if (day1) {
          day1.scenes = day1.scenes.map((e) =>
            e.scene.id === sceneId ? { ...e, actor_notes: actorNotes as string | null } : e,
          );
        }
        return null;
      },
    });
    renderView();
    await screen.findByRole('heading', { name: 'Anna Maria' });
    const field = notesField('2');
    const sent = () => bridge.argsOf('update_actor_notes').map((a) => a.actorNotes);
    const leaveWith = async (text: string | null) => {
      fireEvent.focus(field);
      if (text !== null) fireEvent.change(field, { target: { value: text } });
      fireEvent.blur(field);
      // Give a sent call time to be recorded.
      await act(async () => {});
    };

    await leaveWith(null);
    expect(sent()).toEqual([]);
    await leaveWith('  limps badly ');
    const reads = () => bridge.commands().filter((c) => c === 'get_character_quillamore').length;
    await waitFor(() => expect(sent()).toEqual(['limps badly']));
    await waitFor(() => expect(reads()).toBe(2));
    await act(async () => {});
    expect(bridge.argsOf('update_actor_notes')[0]).toEqual({ sceneId: 2, characterId: 1, actorNotes: 'limps badly' });
    // The refreshed history does not overwrite what is shown.
    expect(field.value).toBe('  limps badly ');
    await leaveWith('limps badly   ');
    expect(sent()).toEqual(['limps badly']);
    await leaveWith('   ');
    await waitFor(() => expect(sent()).toEqual(['limps badly', null]));

    refuse = true;
    await leaveWith('cane');
    await waitFor(() => expect(sent()).toEqual(['limps badly', null, 'cane']));
    await leaveWith(null);
    expect(sent()).toEqual(['limps badly', null, 'cane']);
    expect(screen.queryByRole('alert')).toBeNull();
  });
});

describe('the print-content selects', () => {
  it('wait for the project settings and write the whole record with one key changed', async () => {
    const world = harbourWorld();
    let release: () => void = () => {};
    const held = new Promise<void>((resolve) => (release = resolve));
    const bridge = backend(world, {
      get_project_settings: async () => {
        await held;
        return world.settings;
      },
    });
    renderView();
    await screen.findByRole('heading', { name: 'Anna Maria' });
    const listMode = () => screen.getByRole('combobox', { name: 'Quillamore List print content' });
    const sheetMode = () => screen.getByRole('combobox', { name: 'Costume Sheet print content' });
    expect(listMode()).toHaveProperty('disabled', true);
    expect(sheetMode()).toHaveProperty('disabled', true);
    release();
    await waitFor(() => expect(listMode()).toHaveProperty('disabled', false));
    expect(listMode().textContent).toBe('Actor notes');
    expect(sheetMode().textContent).toBe('Both');
    expect(listMode().getAttribute('title')).toBe('Quillamore List print content');

    await choose(sheetMode(), 'Costumes');
    await waitFor(() => expect(bridge.argsOf('set_project_settings')).toHaveLength(1));
    expect(bridge.argsOf('set_project_settings')[0]).toEqual({
      settings: { ...harbourWorld().settings, costume_sheet_print_mode: 'costume' },
    });
    await waitFor(() => expect(sheetMode().textContent).toBe('Costumes'));
  });
});

describe('printing', () => {
  let frames: FrameRequestCallback[];
  let printed: { title: string; scenes: string[]; document: string }[];
  beforeEach(() => {
    frames = [];
    printed = [];
    vi.stubGlobal('requestAnimationFrame', (cb: FrameRequestCallback) => frames.push(cb));
    vi.stubGlobal('cancelAnimationFrame', () => {});
    vi.stubGlobal('print', () => {
      const layout = document.querySelector('.print-layout');
      printed.push({
        title: document.title,
        // Scene numbers in the first cell of each printed scene row.
        scenes: Array.from(layout?.querySelectorAll('tbody > tr') ?? [], (tr) => tr.textContent ?? ''),
        document: layout?.querySelector('[data-print-section]') ? 'sheet' : 'list',
      });
    });
  });
  const runFrames = () =>
    act(() => {
      while (frames.length > 0) frames.shift()?.(0);
    });

  it('prints the shown scenes of the chosen layout under the character’s title, then removes the document', async () => {
    const world = harbourWorld();
    backend(world);
    const { container } = renderView();
    await screen.findByRole('heading', { name: 'Anna Maria' });
    expect(container.querySelector('.print-layout')).toBeNull();
    await filterEpisodes('E2');
    await waitFor(() => expect(shownScenes()).toEqual(['2', '30']));

    fireEvent.click(screen.getByRole('button', { name: 'Quillamore List' }));
    expect(container.querySelector('.print-layout')).not.toBeNull();
    expect(container.querySelector('[data-page="character-history"]')?.className).toContain('print-frame');
    runFrames();
    // The print waits until the document's pages are drawn.
    await waitFor(() => expect(printed).toHaveLength(1));
    expect(printed[0]?.title).toBe(`7_AnnaMaria_QuillamoreList_${todayStamp()}`);
    expect(printed[0]?.document).toBe('list');
    const rows = printed[0]?.scenes.join('|') ?? '';
    expect(rows).toContain('limp');
    expect(rows).not.toMatch(/\b(10|20)\b/);
    act(() => window.dispatchEvent(new Event('afterprint')));
    expect(container.querySelector('.print-layout')).toBeNull();

    fireEvent.click(screen.getByRole('button', { name: 'Costume Sheet' }));
    runFrames();
    await waitFor(() => expect(printed).toHaveLength(2));
    expect(printed[1]?.title).toBe(`7_AnnaMaria_CostumeSheet_${todayStamp()}`);
    expect(printed[1]?.document).toBe('sheet');
    act(() => window.dispatchEvent(new Event('afterprint')));
  });
});
