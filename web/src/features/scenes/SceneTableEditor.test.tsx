import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { Character, CharacterType, ProjectSettings, Scene } from '../../api/types';
import { cell, click, focus, rowNumbers, type, stubGridLayout } from '../../components/grid/gridTestKit';
import { setupI18n } from '../../i18n/setup';
import { installFakeBridge, Rejection, removeFakeBridge, type Answer } from '../../test/fakeBridge';
import { ESTIMATED_ROW_HEIGHT_PX } from '../../components/grid/useVirtualRows';
import { SceneTableEditor, type SceneTableEditorProps } from './SceneTableEditor';
import * as records from '../../test/records';

setupI18n();
stubGridLayout();
afterEach(removeFakeBridge);

type Cells = Partial<Record<'ep' | 'num' | 'loc' | 'det', string>>;
const row = (c: Cells) => [c.ep ?? '', c.num ?? '', '', '', c.loc ?? '', c.det ?? '', '', '', '', ''];

function character(id: number, name: string, character_type: CharacterType): Character {
  return records.character(id, { character_name: name, character_type });
}
const CHARACTERS = [
  character(1, 'Anna', 'principal'),
  character(2, 'Bert', 'principal'),
  character(10, 'Crowd', 'extra'),
];

function storedScene(id: number): Scene {
  return records.scene(id, { scene_number: '', position: 10, notes: 'kept', created_at: '2024-01-01 10:00:00' });
}

function settings(overrides: Partial<ProjectSettings> = {}): ProjectSettings {
  return {
    hidden_scene_columns: [],
    split_character_columns: true,
    quillamore_print_mode: 'both',
    costume_sheet_print_mode: 'both',
    ...overrides,
  };
}

function mount(
  props: Partial<SceneTableEditorProps>,
  options: { settings?: ProjectSettings; handlers?: Record<string, Answer> } = {},
) {
  let nextScene = 50;
  const bridge = installFakeBridge({
    list_all_characters: CHARACTERS,
    get_project_settings: options.settings ?? settings(),
    insert_scene_after: () => storedScene(nextScene++),
    get_scene: (args) => storedScene(args.id as number),
    update_scene: null,
    resolve_scene_location: { location_id: 3, location_detail_id: null },
    assign_character_to_scene: null,
    remove_character_from_scene: null,
    delete_scene: null,
    ...options.handlers,
  });
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const view = render(
    <QueryClientProvider client={client}>
      <SceneTableEditor minRows={3} {...props} />
    </QueryClientProvider>,
  );
  const sent = (cmd: string) => bridge.argsOf(cmd);
  return { ...view, bridge, sent };
}

const charBox = (container: HTMLElement, row: number, col: number) =>
  container.querySelector<HTMLElement>(`[data-character-cell="${row}:${col}"]`)!;
const headerTexts = (container: HTMLElement) =>
  [...container.querySelectorAll('[role="columnheader"]')].map((th) => th.textContent);

describe('SceneTableEditor: editing and saving', () => {
  it('saves a typed row when the focus leaves it, placed after the nearest stored row above', async () => {
    const { container, sent } = mount({
      initialTextRows: [row({ num: '1' }), row({})],
      initialCharIdRows: [[], []],
      initialSceneIds: [7, null],
    });
    const num = cell(container, 1, 1);
    focus(num);
    type(num, ' 2A ');
    const location = cell(container, 1, 4);
    focus(location);
    type(location, 'Pub');
    // Moving inside the row saves nothing yet.
    expect(sent('insert_scene_after')).toEqual([]);
    act(() => location.blur());
    await waitFor(() => expect(sent('update_scene')).toHaveLength(1));
    expect(sent('resolve_scene_location')).toEqual([{ name: 'Pub', detailName: null }]);
    expect(sent('insert_scene_after')).toEqual([{ afterId: 7 }]);
    expect(sent('update_scene')[0]?.input).toMatchObject({ id: 50, scene_number: '2A', location_id: 3 });
  });

  it('typing another location clears the detail at once; case and blanks keep it; a pasted location keeps it', async () => {
    const { container, sent } = mount({
      initialTextRows: [row({ num: '1', loc: 'Pub', det: 'Bar' }), row({ num: '2', loc: 'Pub', det: 'Bar' })],
      initialSceneIds: [7, 8],
      initialCharIdRows: [[], []],
    });
    const location = () => cell(container, 0, 4);
    focus(location());
    type(location(), ' pub ');
    act(() => location().blur());
    expect(cell(container, 0, 5).value).toBe('Bar');
    focus(location());
    type(location(), 'Dock');
    act(() => location().blur());
    expect(cell(container, 0, 5).value).toBe('');

    // One value pasted over the location cells of both rows: details stay, both rows are saved.
    click(cell(container, 0, 4));
    click(cell(container, 1, 4), { shiftKey: true });
    focus(cell(container, 1, 4));
    const paste = new Event('paste', { bubbles: true, cancelable: true });
    Object.assign(paste, { clipboardData: { getData: () => 'Mill' } });
    act(() => void cell(container, 1, 4).dispatchEvent(paste));
    expect([cell(container, 0, 4).value, cell(container, 1, 4).value, cell(container, 1, 5).value]).toEqual([
      'Mill',
      'Mill',
      'Bar',
    ]);
    await waitFor(() =>
      expect(sent('resolve_scene_location').slice(-2)).toEqual([
        { name: 'Mill', detailName: null },
        { name: 'Mill', detailName: 'Bar' },
      ]),
    );
    await waitFor(() => expect(sent('update_scene').at(-1)?.input).toMatchObject({ id: 8, location_id: 3 }));
  });

  it('an edited scene number moves its row in a table sorted by number only when the row is left', () => {
    const { container } = mount({
      initialTextRows: [row({ num: '3' }), row({ num: '1' }), row({ num: '2' })],
      initialSceneIds: [null, null, null],
      initialCharIdRows: [[], [], []],
    });
    fireEvent.click(container.querySelector('[role="columnheader"][title="Scene #"]')!);
    expect(rowNumbers(container)).toEqual(['2', '3', '1']);
    const num = cell(container, 1, 1);
    focus(num);
    type(num, '9');
    act(() => num.blur());
    expect(rowNumbers(container)).toEqual(['3', '1', '2']);
  });
});

describe('SceneTableEditor: wizard and page setups', () => {
  it('in the wizard: starts with empty rows, counts numbered rows and saves all on Finish', async () => {
    const onComplete = vi.fn();
    const { container, sent } = mount({ title: 'Scene Breakdown', actionLabel: 'Finish', onComplete, minRows: 20 });
    expect(container.querySelectorAll('[role="row"][data-index]').length).toBeGreaterThan(3);
    for (const [rowIndex, number] of [
      [0, '1'],
      [2, '2'],
    ] as const) {
      const num = cell(container, rowIndex, 1);
      focus(num);
      type(num, number);
      act(() => num.blur());
    }
    expect(screen.getByText('2 entered')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Finish' }));
    await waitFor(() => expect(onComplete).toHaveBeenCalledTimes(1));
    expect(
      sent('update_scene')
        .map((args) => (args.input as Scene).scene_number)
        .slice(-2),
    ).toEqual(['1', '2']);
  });

  it('with the selections of the page: no own filters, and the rows follow the given episodes', async () => {
    const { container } = mount({
      initialTextRows: [row({ ep: '1', num: '1' }), row({ ep: '2', num: '2' }), row({})],
      initialSceneIds: [7, 8, null],
      initialCharIdRows: [[], [1], []],
      externalEpisodeFilter: new Set(['2']),
      externalCharacterFilter: new Set(),
    });
    expect(rowNumbers(container)).toEqual(['2', '3']);
    await screen.findAllByText('Anna');
    expect(screen.queryByRole('button', { name: 'Episodes' })).toBeNull();
    expect(screen.queryByRole('button', { name: 'Characters' })).toBeNull();
  });
});

describe('SceneTableEditor: characters', () => {
  it('split: principals and extras columns each offer their types; an addition is stored at once', async () => {
    const { container, sent } = mount({
      initialTextRows: [row({ num: '1' })],
      initialCharIdRows: [[1, 10]],
      initialSceneIds: [7],
      existingCharMap: new Map([[7, [1, 10]]]),
    });
    await screen.findAllByText('Anna');
    expect(headerTexts(container)).toContain('Principals');
    expect(within(charBox(container, 0, 6)).queryByText('Crowd')).toBeNull();
    expect(within(charBox(container, 0, 7)).getByText('Crowd')).toBeTruthy();

    fireEvent.click(within(charBox(container, 0, 6)).getByRole('button', { name: 'Add' }));
    const list = screen.getByRole('dialog');
    expect(within(list).queryByText('Crowd')).toBeNull();
    fireEvent.click(within(list).getByText('Bert'));
    await waitFor(() => expect(sent('assign_character_to_scene')).toEqual([{ sceneId: 7, characterId: 2 }]));
    expect(within(charBox(container, 0, 6)).getByText('Bert')).toBeTruthy();
  });

  it('combined: one "Characters" column with every type, the extras column hidden whatever the settings say', async () => {
    const { container } = mount(
      { initialTextRows: [row({ num: '1' })], initialCharIdRows: [[1, 10]], initialSceneIds: [7] },
      { settings: settings({ split_character_columns: false }) },
    );
    await waitFor(() => expect(headerTexts(container)).not.toContain('Extras'));
    expect(headerTexts(container)).toContain('Characters');
    expect(charBox(container, 0, 7)).toBeNull();
    expect(within(charBox(container, 0, 6)).getByText('Crowd')).toBeTruthy();
  });

  it('a staged character copied with Ctrl+C and pasted with Ctrl+V into stored rows is stored for them', async () => {
    const { container, sent } = mount({
      initialTextRows: [row({ num: '1' }), row({ num: '2' }), row({ num: '3' })],
      initialCharIdRows: [[1, 10], [2], []],
      initialSceneIds: [7, 8, null],
      existingCharMap: new Map([
        [7, [1, 10]],
        [8, [2]],
      ]),
    });
    await screen.findAllByText('Anna');
    const badge = charBox(container, 0, 6).querySelector<HTMLElement>('[data-character-badge="1"]')!;
    fireEvent.mouseDown(badge, { button: 0, buttons: 1 });
    fireEvent.mouseUp(badge);
    expect(document.activeElement).toBe(charBox(container, 0, 6));
    // The staged badge is drawn outlined at once.
    expect(charBox(container, 0, 6).querySelector('[data-character-badge="1"]')!.className).toContain(
      'outline-primary',
    );
    fireEvent.keyDown(charBox(container, 0, 6), { key: 'c', ctrlKey: true });

    fireEvent.mouseDown(charBox(container, 1, 6), { button: 0, buttons: 1 });
    fireEvent.mouseDown(charBox(container, 2, 6), { button: 0, buttons: 1, shiftKey: true });
    fireEvent.mouseUp(charBox(container, 2, 6));
    fireEvent.keyDown(charBox(container, 1, 6), { key: 'v', ctrlKey: true });
    expect(within(charBox(container, 1, 6)).getByText('Anna')).toBeTruthy();
    expect(within(charBox(container, 1, 6)).queryByText('Bert')).toBeNull();
    expect(within(charBox(container, 2, 6)).getByText('Anna')).toBeTruthy();
    // The numbered row that was never stored is stored now, with its cast.
    await waitFor(() => expect(sent('assign_character_to_scene')).toHaveLength(2));
    expect(sent('insert_scene_after')).toEqual([{ afterId: 8 }]);
    expect(sent('assign_character_to_scene')).toContainEqual({ sceneId: 8, characterId: 1 });
    expect(sent('remove_character_from_scene')).toEqual([{ sceneId: 8, characterId: 2 }]);
  });
});

describe('SceneTableEditor: rows drawn while scrolling', () => {
  it('show the texts, mark and cast of their cells, and get their editors once the pointer comes', async () => {
    const scene = (i: number) => ['1', String(i + 1), '', 'INT/DAY', 'Hall', 'Stairs', '', '', `Plot ${i}`, '2'];
    const { container } = mount({
      initialTextRows: Array.from({ length: 60 }, (_, i) => scene(i)),
      initialCharIdRows: Array.from({ length: 60 }, () => [1, 10]),
      initialSceneIds: Array.from({ length: 60 }, (_, i) => 100 + i),
    });
    await screen.findAllByText('Anna');
    const rowAt = (position: number) =>
      container.querySelector<HTMLElement>(`[role="row"][data-index="${position}"]`) as HTMLElement;
    const drawn = () =>
      [...container.querySelectorAll<HTMLElement>('[role="row"][data-index]')].map((tr) => Number(tr.dataset.index));
    const last = Math.max(...drawn());
    const scroller = container.querySelector('[role="table"]')?.parentElement as HTMLElement;
    act(() => {
      scroller.scrollTop = 2 * ESTIMATED_ROW_HEIGHT_PX;
      scroller.dispatchEvent(new Event('scroll'));
    });
    await act(() => new Promise((resolve) => setTimeout(resolve, 0)));
    const light = rowAt(last + 1);
    expect(light.querySelector('input, textarea, button, [data-character-cell]')).toBeNull();
    const texts = [...light.querySelectorAll('[role="cell"]')].map((td) => td.textContent);
    expect(texts).toEqual([
      String(last + 2),
      '1',
      String(last + 2),
      '',
      'INT/DAY✓',
      'Hall\u200b',
      'Stairs\u200b',
      'AnnaAdd',
      'Crowd',
      `Plot ${last + 1}`,
      '2',
    ]);

    fireEvent.mouseEnter(light);
    expect(cell(container, last + 1, 3).value).toBe('INT/DAY');
    expect(cell(container, last + 1, 8).value).toBe(`Plot ${last + 1}`);
    expect(within(charBox(container, last + 1, 6)).getByText('Anna')).toBeTruthy();
  });
});

describe('SceneTableEditor: deleting rows', () => {
  const deleteButtons = (container: HTMLElement) => [
    ...container.querySelectorAll<HTMLButtonElement>('button[aria-label="Delete"]'),
  ];

  it('removes an unsaved row at once, asks for a stored one and removes it after the command', async () => {
    const { container, sent } = mount({
      initialTextRows: [row({ num: '', loc: 'Pub' }), row({ num: 'x1' }), row({})],
      initialSceneIds: [7, null, null],
      initialCharIdRows: [[], [], []],
    });
    const [stored, unsaved] = deleteButtons(container);
    fireEvent.click(unsaved!);
    expect(screen.queryByRole('alertdialog')).toBeNull();
    expect(cell(container, 1, 1).value).toBe('');

    fireEvent.click(stored!);
    const dialog = screen.getByRole('alertdialog');
    expect(
      within(dialog).getByText('This will permanently delete scene "" and remove all character assignments.'),
    ).toBeTruthy();
    fireEvent.click(within(dialog).getByRole('button', { name: 'Delete' }));
    await waitFor(() => expect(cell(container, 0, 4).value).toBe(''));
    expect(sent('delete_scene')).toEqual([{ id: 7 }]);
  });

  it('a failed deletion keeps the row silently', async () => {
    const { container, sent } = mount(
      { initialTextRows: [row({ num: '4' })], initialSceneIds: [7], initialCharIdRows: [[]] },
      {
        handlers: {
          delete_scene: () => {
            throw new Rejection('locked');
          },
        },
      },
    );
    fireEvent.click(deleteButtons(container)[0]!);
    fireEvent.click(within(screen.getByRole('alertdialog')).getByRole('button', { name: 'Delete' }));
    await waitFor(() => expect(sent('delete_scene')).toHaveLength(1));
    await act(() => new Promise((resolve) => setTimeout(resolve, 0)));
    expect(cell(container, 0, 1).value).toBe('4');
    expect(screen.queryByRole('alertdialog')).toBeNull();
    expect(screen.queryByRole('alert')).toBeNull();
  });
});
