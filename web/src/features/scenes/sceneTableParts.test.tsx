import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterAll, afterEach, describe, expect, it } from 'vitest';
import type { ProjectOverview, ProjectSettings, Scene } from '../../api/types';
import { stubGridLayout } from '../../components/grid/gridTestKit';
import { setupI18n } from '../../i18n/setup';
import { installFakeBridge, Rejection, removeFakeBridge, type Answer } from '../../test/fakeBridge';
import { ColumnsMenu } from './ColumnsMenu';
import { colCharTypes, hiddenSceneColumns } from '../../data/sceneColumns';
import { buildSceneTableStart } from './sceneTableRows';
import { SceneTableTab, useSceneTableQueries } from './SceneTableTab';
import { initialColumnState, toggleColumnCollapse } from './useSceneColumnCollapse';
import * as records from '../../test/records';

const i18n = setupI18n();
stubGridLayout();
afterEach(removeFakeBridge);
afterAll(() => void i18n.changeLanguage('en'));

function scene(id: number, fields: Partial<Scene> = {}): Scene {
  return records.scene(id, { position: id * 10, created_at: '', ...fields });
}

const character = (id: number) => records.character(id, { character_name: `C${id}` });

const OVERVIEW: ProjectOverview = {
  story_days: [
    {
      story_day: { id: 40, day_number: 3, title: null, date: null, notes: null },
      scenes: [{ scene: scene(1), characters: [character(5), character(2)] }],
    },
  ],
  unassigned_scenes: [{ scene: scene(2), characters: [character(9)] }],
};

describe('the start rows', () => {
  it('turns scenes into rows; unknown days and locations are blank; a one-part shorthand stays as it is; 5 empty rows follow', async () => {
    const scenes = [
      scene(1, {
        episode: '2',
        title: 'Fight',
        int_ext: 'INT',
        time_of_day: 'NIGHT',
        location_id: 3,
        location_detail_id: 4,
        synopsis: 'Blows',
        story_day_id: 40,
      }),
      scene(2, { int_ext: 'EXT', location_id: 99, story_day_id: 77 }),
      scene(3, { time_of_day: 'DAY' }),
    ];
    const build = () =>
      buildSceneTableStart(
        scenes,
        [{ id: 40, day_number: 3, title: null, date: null, notes: null }],
        OVERVIEW,
        [{ id: 3, name: 'Pub', sort_position: null, notes: null }],
        [{ id: 4, location_id: 3, name: 'Bar', sort_position: null }],
        (key) => i18n.t(key),
      );
    const start = build();
    expect(start.textRows.slice(0, 3)).toEqual([
      ['2', '1', 'Fight', 'INT/NIGHT', 'Pub', 'Bar', '', '', 'Blows', '3'],
      ['', '2', '', 'EXT', '', '', '', '', '', ''],
      ['', '3', '', 'DAY', '', '', '', '', '', ''],
    ]);
    expect(start.textRows).toHaveLength(8);
    expect(start.charIdRows).toEqual([[5, 2], [9], [], [], [], [], [], []]);
    expect(start.sceneIds).toEqual([1, 2, 3, null, null, null, null, null]);
    expect([...start.existingCharMap]).toEqual([
      [1, [5, 2]],
      [2, [9]],
      [3, []],
    ]);
    await i18n.changeLanguage('de');
    expect(build().textRows[0]?.[3]).toBe('I/N');
    await i18n.changeLanguage('en');
  });
});

describe('column state', () => {
  it('starts at the rem widths, collapses to 12 px and comes back at its last width', () => {
    const start = initialColumnState();
    expect(start.map((entry) => entry.widthPx)).toEqual([32, 56, 50, 56, 104, 96, 192, 128, 224, 64]);
    const collapsed = toggleColumnCollapse(start, 6);
    expect(collapsed[6]).toEqual({ widthPx: 12, lastExpandedWidthPx: 192, isCollapsed: true });
    expect(toggleColumnCollapse(collapsed, 6)[6]).toEqual({
      widthPx: 192,
      lastExpandedWidthPx: 192,
      isCollapsed: false,
    });
  });

  it('hides named columns and, while combined, the extras column; the combined column takes every type', () => {
    const hidden = (names: string[], split: boolean) => [...hiddenSceneColumns((name) => names.includes(name), split)];
    expect(hidden(['synopsis', 'nonsense'], true)).toEqual([8]);
    expect(hidden([], false)).toEqual([7]);
    expect([colCharTypes(6, true), colCharTypes(6, false), colCharTypes(7, false), colCharTypes(4, true)]).toEqual([
      ['principal'],
      null,
      ['extra', 'stunt', 'double', 'stuntdouble'],
      null,
    ]);
  });
});

function settings(overrides: Partial<ProjectSettings> = {}): ProjectSettings {
  return {
    hidden_scene_columns: [],
    split_character_columns: true,
    quillamore_print_mode: 'both',
    costume_sheet_print_mode: 'both',
    ...overrides,
  };
}

function withClient(node: React.ReactNode) {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  return render(<QueryClientProvider client={client}>{node}</QueryClientProvider>);
}

describe('ColumnsMenu', () => {
  it('counts and toggles the offered columns; combined, the extras column is neither listed nor counted', async () => {
    const record = settings({ hidden_scene_columns: ['extras', 'title'] });
    const bridge = installFakeBridge({
      get_project_settings: () => record,
      set_project_settings: (args) => void Object.assign(record, args.settings),
    });
    withClient(<ColumnsMenu />);
    const trigger = screen.getByRole('button', { name: /Columns/ });
    await waitFor(() => expect(trigger.textContent).toBe('Columns2'));
    fireEvent.click(trigger);
    const menu = screen.getByRole('dialog');
    const labels = within(menu)
      .getAllByRole('checkbox')
      .map((box) => box.closest('label')?.textContent);
    expect(labels).toEqual([
      'Split principals and extras into separate columns',
      'Ep.',
      'Descriptor',
      'Mood',
      'Location',
      'Location Detail',
      'Characters',
      'Extras',
      'Synopsis',
      'Story Day',
    ]);
    fireEvent.click(within(menu).getByLabelText('Synopsis'));
    await waitFor(() => expect(trigger.textContent).toBe('Columns3'));
    await waitFor(() =>
      expect(bridge.argsOf('set_project_settings').at(-1)?.settings).toMatchObject({
        hidden_scene_columns: ['extras', 'title', 'synopsis'],
      }),
    );
    fireEvent.click(within(menu).getByLabelText('Split principals and extras into separate columns'));
    // Title and synopsis; the hidden extras column no longer counts.
    await waitFor(() => expect(trigger.textContent).toBe('Columns2'));
    expect(within(screen.getByRole('dialog')).queryByLabelText('Extras')).toBeNull();
    expect(bridge.argsOf('set_project_settings').at(-1)?.settings).toMatchObject({ split_character_columns: false });
  });
});

/** The tab under the page that holds its queries. */
function TabUnderPage() {
  return <SceneTableTab queries={useSceneTableQueries()} />;
}

describe('SceneTableTab', () => {
  const lists: Record<string, Answer> = {
    list_scenes: [scene(1, { location_id: 3 })],
    list_story_days: [],
    get_project_overview: OVERVIEW,
    list_locations: [{ id: 3, name: 'Pub', sort_position: null, notes: null }],
    list_all_location_details: [],
    list_all_characters: [],
    get_project_settings: settings(),
  };

  it('shows the stored scenes with five empty rows below', async () => {
    installFakeBridge(lists);
    const { container } = withClient(<TabUnderPage />);
    expect(screen.getByText('Loading…')).toBeTruthy();
    await waitFor(() => expect(container.querySelectorAll('[role="row"][data-index]')).toHaveLength(6));
    expect(container.querySelector<HTMLTextAreaElement>('[data-row="0"][data-col="4"]')?.value).toBe('Pub');
  });

  it('says so when a list cannot be loaded', async () => {
    installFakeBridge({
      ...lists,
      list_locations: () => {
        throw new Rejection('broken');
      },
    });
    withClient(<TabUnderPage />);
    await screen.findByText('Could not load data.');
  });
});
