import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import type { Character, ProjectSettings, Scene } from '../../api/types';
import { stubGridLayout } from '../../components/grid/gridTestKit';
import { setupI18n } from '../../i18n/setup';
import { location, scene, storyDay } from '../../test/locationRecords';
import { installFakeBridge, Rejection, removeFakeBridge, type Answer } from '../../test/fakeBridge';
import { ScenesPage } from './ScenesPage';
import { character } from '../../test/records';

setupI18n();
stubGridLayout();
afterEach(removeFakeBridge);

const ada: Character = character(1, { role_number: '1', character_name: 'Ada', sort_position: 1 });

const settings: ProjectSettings = {
  hidden_scene_columns: [],
  split_character_columns: false,
  quillamore_print_mode: 'both',
  costume_sheet_print_mode: 'both',
};

function backend(world: { scenes: Scene[] }, overrides: Record<string, Answer> = {}) {
  let nextId = 100;
  return installFakeBridge({
    list_scenes: () => world.scenes,
    list_story_days: [storyDay(7, 3, { title: 'Storm' })],
    list_locations: [location(1, 'Harbour')],
    list_all_location_details: [],
    list_all_characters: [ada],
    get_project_settings: settings,
    get_project_overview: () => ({
      story_days: [],
      unassigned_scenes: world.scenes.map((s) => ({ scene: s, characters: s.id === 1 ? [ada] : [] })),
    }),
    list_scene_characters: [],
    resolve_scene_location: { location_id: 1, location_detail_id: null },
    insert_scene_after: ({ afterId }) => {
      const at = world.scenes.findIndex((s) => s.id === afterId);
      const created = scene(nextId++, { scene_number: '' });
      world.scenes = [...world.scenes.slice(0, at + 1), created, ...world.scenes.slice(at + 1)];
      return created;
    },
    update_scene: ({ input }) => {
      const changed = input as Scene;
      world.scenes = world.scenes.map((s) => (s.id === changed.id ? { ...s, ...changed } : s));
      return null;
    },
    reorder_scenes: ({ ids }) => {
      world.scenes = (ids as number[]).map((id) => world.scenes.find((s) => s.id === id) as Scene);
      return null;
    },
    delete_scene: ({ id }) => {
      world.scenes = world.scenes.filter((s) => s.id !== id);
      return null;
    },
    ...overrides,
  });
}

function renderPage() {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  render(
    <QueryClientProvider client={client}>
      <ScenesPage />
    </QueryClientProvider>,
  );
}

const card = (id: number) => document.querySelector(`[data-scene-card="${id}"]`) as HTMLElement | null;
const form = (id: number) => document.querySelector(`[data-scene-form="${id}"]`) as HTMLFormElement | null;
const cardIds = () =>
  [...document.querySelectorAll('[data-scene-card]')].map((el) => Number(el.getAttribute('data-scene-card')));

async function openList() {
  fireEvent.mouseDown(await screen.findByRole('tab', { name: 'Scenes' }));
  await screen.findByRole('tabpanel');
}

describe('ScenesPage list tab', () => {
  it('shows cards with their facts, opens the form on a click and saves it on a press outside', async () => {
    const world = {
      scenes: [
        scene(1, {
          scene_number: '1',
          title: 'Arrival',
          int_ext: 'EXT',
          time_of_day: 'NIGHT',
          location_id: 1,
          story_day_id: 7,
        }),
        scene(2, { scene_number: '', synopsis: 'Waves' }),
      ],
    };
    const bridge = backend(world);
    renderPage();
    await openList();
    await waitFor(() => expect(cardIds()).toEqual([1, 2]));
    await waitFor(() => expect(card(1)?.textContent).toContain('Ada'));
    expect(card(1)?.textContent).toContain('EXT · NIGHT · Harbour');
    expect(card(1)?.textContent).toContain('Day 3');
    expect(card(2)?.textContent).toMatch(/^—.*Waves/);

    fireEvent.click(card(1) as HTMLElement);
    const opened = form(1) as HTMLFormElement;
    fireEvent.change(opened.querySelector('[name="scene-title"]') as HTMLInputElement, {
      target: { value: 'Landing' },
    });
    // Opening another card is a press outside: the first form saves and closes.
    fireEvent.pointerDown(card(2) as HTMLElement);
    fireEvent.click(card(2) as HTMLElement);
    await waitFor(() => expect(bridge.argsOf('update_scene')).toHaveLength(1));
    expect(bridge.argsOf('update_scene')[0]).toMatchObject({ input: { id: 1, title: 'Landing', location_id: 1 } });
    await waitFor(() => expect(card(1)?.textContent).toContain('Landing'));
    // The second form stays open: the first save closed only its own.
    expect(form(2)).not.toBeNull();
  });

  it('adds a scene after the last one and opens its form', async () => {
    const world = { scenes: [scene(1), scene(2)] };
    const bridge = backend(world);
    renderPage();
    await openList();
    fireEvent.click(await screen.findByRole('button', { name: 'Scene' }));
    await waitFor(() => expect(form(100)).not.toBeNull());
    expect(bridge.argsOf('insert_scene_after')).toEqual([{ afterId: 2 }]);
    expect((form(100)?.querySelector('[name="scene-number"]') as HTMLInputElement).value).toBe('');
  });

  it('sorts every scene of the refreshed list by episode and number and stores that order', async () => {
    const world = {
      scenes: [scene(1, { scene_number: '10', episode: '2' }), scene(2, { scene_number: '2', episode: '2' })],
    };
    const bridge = backend(world);
    renderPage();
    await openList();
    await waitFor(() => expect(cardIds()).toEqual([1, 2]));
    // Scenes stored behind the page's back are sorted too.
    world.scenes = [
      ...world.scenes,
      scene(3, { scene_number: '1', episode: null }),
      scene(4, { scene_number: '', episode: '2' }),
    ];
    fireEvent.click(screen.getByRole('button', { name: 'Sort by episode + scene #' }));
    await waitFor(() => expect(bridge.argsOf('reorder_scenes')).toEqual([{ ids: [4, 2, 1, 3] }]));
    await waitFor(() => expect(cardIds()).toEqual([4, 2, 1, 3]));
  });

  it('asks before deleting, naming a scene without number "(untitled)"', async () => {
    const world = { scenes: [scene(1, { scene_number: '' })] };
    const bridge = backend(world);
    renderPage();
    await openList();
    await waitFor(() => expect(cardIds()).toEqual([1]));
    fireEvent.click(within(card(1) as HTMLElement).getByRole('button', { name: 'Delete' }));
    expect(form(1)).toBeNull();
    const dialog = await screen.findByRole('alertdialog');
    expect(dialog.textContent).toContain('scene "(untitled)"');
    fireEvent.click(within(dialog).getByRole('button', { name: 'Delete' }));
    await waitFor(() => expect(bridge.argsOf('delete_scene')).toEqual([{ id: 1 }]));
    expect(await screen.findByText('No scenes yet. Add a story day or scene to get started.')).toBeTruthy();
  });

  it('in an empty project offers adding but not sorting', async () => {
    backend({ scenes: [] });
    renderPage();
    await openList();
    expect(screen.getByText('No scenes yet. Add a story day or scene to get started.')).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Sort by episode + scene #' })).toHaveProperty('disabled', true);
    expect(screen.getByRole('button', { name: 'Scene' })).toHaveProperty('disabled', false);
  });
});

describe('ScenesPage loading', () => {
  it('opens on the table asking for each list it starts from once', async () => {
    const bridge = backend({ scenes: [scene(1, { scene_number: '1' })] });
    renderPage();
    await waitFor(() => expect(document.querySelectorAll('[role="row"][data-index]').length).toBeGreaterThan(0));
    const lists = [
      'list_scenes',
      'list_story_days',
      'list_locations',
      'list_all_location_details',
      'get_project_overview',
      'list_all_characters',
      'get_project_settings',
    ];
    // Counted once every list was asked and every answer is in.
    await waitFor(() => {
      expect(lists.filter((cmd) => !bridge.commands().includes(cmd))).toEqual([]);
      expect(bridge.pending()).toBe(0);
    });
    expect(lists.map((cmd) => [cmd, bridge.commands().filter((c) => c === cmd).length])).toEqual(
      lists.map((cmd) => [cmd, 1]),
    );
  });

  it.each(['list_scenes', 'list_story_days'])('shows the loading error when %s fails', async (cmd) => {
    backend(
      { scenes: [] },
      {
        [cmd]: () => {
          throw new Rejection('gone');
        },
      },
    );
    renderPage();
    expect(await screen.findByText('Could not load data.')).toBeTruthy();
    expect(screen.queryByRole('tab')).toBeNull();
  });
});
