import { QueryClient, QueryClientProvider, type QueryKey } from '@tanstack/react-query';
import { act, renderHook, waitFor } from '@testing-library/react';
import type { ReactNode } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { Scene, StoryDay } from '../../api/types';
import { useBulkRows, type RecordId } from '../../components/grid/useBulkRows';
import { setupI18n } from '../../i18n/setup';
import { installFakeBridge, Rejection, removeFakeBridge, type Answer } from '../../test/fakeBridge';
import { queryKeys } from '../../api/queryKeys';
import { useSceneBulkSave } from './useSceneBulkSave';
import * as records from '../../test/records';

setupI18n();
afterEach(removeFakeBridge);

type Cells = Partial<Record<'ep' | 'num' | 'title' | 'sh' | 'loc' | 'det' | 'syn' | 'day', string>>;

function row(c: Cells): string[] {
  return [
    c.ep ?? '',
    c.num ?? '',
    c.title ?? '',
    c.sh ?? '',
    c.loc ?? '',
    c.det ?? '',
    '',
    '',
    c.syn ?? '',
    c.day ?? '',
  ];
}

function storedScene(id: number): Scene {
  return records.scene(id, {
    scene_number: 'old',
    story_day_id: 40,
    position: 10,
    title: 'Old title',
    synopsis: 'Old synopsis',
    notes: 'keep notes',
    location_id: 3,
    int_ext: 'EXT',
    time_of_day: 'NIGHT',
    weather: 'RAIN',
    baseline_condition: 'WET',
    page_count: '1 2/8',
    shooting_date: '2024-05-01',
    created_at: '2024-01-01 10:00:00',
  });
}

function day(id: number, day_number: number): StoryDay {
  return { id, day_number, title: null, date: null, notes: null };
}

const LOCATION_IDS: Record<string, number> = { Pub: 3, Dock: 6 };

/** A backend that answers every command the engine sends; new scenes get ids from 50, new days from 100. */
function backend(overrides: Record<string, Answer> = {}) {
  let nextScene = 50;
  let nextDay = 100;
  return installFakeBridge({
    upsert_story_day: (args) => day(nextDay++, (args.input as { day_number: number }).day_number),
    resolve_scene_location: (args) => ({
      location_id: LOCATION_IDS[args.name as string] ?? 9,
      location_detail_id: args.detailName === null ? null : 4,
    }),
    insert_scene_after: () => ({ ...storedScene(nextScene++), scene_number: '', title: null }),
    get_scene: (args) => storedScene(args.id as number),
    update_scene: null,
    assign_character_to_scene: null,
    remove_character_from_scene: null,
    delete_scene: null,
    ...overrides,
  });
}

function fail(value: unknown): () => never {
  return () => {
    throw new Rejection(value);
  };
}

interface MountOptions {
  rows: string[][];
  chars?: number[][];
  ids?: RecordId[];
  storyDays?: StoryDay[];
  charMap?: Map<number, number[]>;
  onComplete?: () => void;
}

function mount(options: MountOptions) {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const invalidated: [QueryKey, string | undefined][] = [];
  const original = client.invalidateQueries.bind(client);
  vi.spyOn(client, 'invalidateQueries').mockImplementation((filters, opts) => {
    invalidated.push([filters?.queryKey ?? [], filters?.refetchType]);
    return original(filters, opts);
  });
  const wrapper = ({ children }: { children: ReactNode }) => (
    <QueryClientProvider client={client}>{children}</QueryClientProvider>
  );
  const hook = renderHook(
    () => {
      const table = useBulkRows({
        numCols: 10,
        minRows: 1,
        initialTextRows: options.rows,
        initialCharIdRows: options.chars ?? options.rows.map(() => []),
        initialRecordIds: options.ids ?? options.rows.map(() => null),
      });
      const engine = useSceneBulkSave({
        table,
        existingStoryDays: options.storyDays,
        existingCharMap: options.charMap,
        onComplete: options.onComplete,
      });
      return { table, engine };
    },
    { wrapper },
  );
  const current = () => hook.result.current;
  return { ...hook, client, current, invalidated, keys: () => invalidated.map(([key]) => key) };
}

function gate() {
  let open!: () => void;
  const opened = new Promise<void>((resolve) => (open = resolve));
  return { opened, open };
}

const sent = (bridge: ReturnType<typeof backend>) => bridge.calls.map((c) => [c.cmd, c.args]);

describe('saveRow of a new row', () => {
  it('creates the missing story day, resolves the location, inserts after the nearest stored row above, writes the fields and adds the cast', async () => {
    const bridge = backend();
    const m = mount({
      rows: [
        row({ num: '1' }),
        row({
          ep: ' 2 ',
          num: ' 1A ',
          title: ' Fight ',
          sh: 'i/t',
          loc: ' Pub ',
          det: ' Bar ',
          syn: ' Blows ',
          day: ' 2 ',
        }),
      ],
      chars: [[], [7, 8]],
      ids: [5, null],
      storyDays: [day(40, 1)],
    });
    act(() => m.current().table.markDirty(1));
    await act(() => m.current().engine.saveRow(1));

    expect(sent(bridge)).toEqual([
      ['upsert_story_day', { input: { day_number: 2, title: null } }],
      ['resolve_scene_location', { name: 'Pub', detailName: 'Bar' }],
      ['insert_scene_after', { afterId: 5 }],
      [
        'update_scene',
        {
          input: {
            scene_number: '1A',
            title: 'Fight',
            episode: '2',
            int_ext: 'INT',
            time_of_day: 'DAY',
            location_id: 3,
            location_detail_id: 4,
            synopsis: 'Blows',
            story_day_id: 100,
            id: 50,
          },
        },
      ],
      ['assign_character_to_scene', { sceneId: 50, characterId: 7 }],
      ['assign_character_to_scene', { sceneId: 50, characterId: 8 }],
    ]);
    expect(m.current().table.getRecordId(1)).toBe(50);
    expect(m.current().table.getDirtyRows()).toEqual([]);
    expect(m.current().engine.errors).toEqual([]);
    expect(m.keys()).toEqual([
      ['storyDays'],
      ['locations'],
      ['locationDetails', 'all'],
      ['scenes'],
      ['sceneCharacters', 50],
      ['projectOverview'],
    ]);
  });

  it('sends nulls for blank optional cells and a detail without location, and saves an untouched new row', async () => {
    const bridge = backend();
    const m = mount({ rows: [row({ num: '4', det: 'Bar' })] });
    await act(() => m.current().engine.saveRow(0));
    expect(sent(bridge)).toEqual([
      ['insert_scene_after', { afterId: null }],
      [
        'update_scene',
        {
          input: {
            scene_number: '4',
            title: null,
            episode: null,
            int_ext: null,
            time_of_day: null,
            location_id: null,
            location_detail_id: null,
            synopsis: null,
            story_day_id: null,
            id: 50,
          },
        },
      ],
    ]);
    // No location, no new day, no cast change: the scene list is only marked stale.
    expect(m.invalidated).toEqual([[['scenes'], 'none']]);
  });

  it('writes what the saves answered into the cached scene list and marks it stale without reading it again', async () => {
    const stored = [
      records.scene(5, { scene_number: '1', position: 10 }),
      records.scene(6, { scene_number: '2', position: 20 }),
    ];
    const bridge = backend({
      // The new scene goes between the two stored ones, which moves the second up.
      insert_scene_after: () => records.scene(50, { scene_number: '', position: 11 }),
      update_scene: (args) => args.input,
      list_scenes: stored,
    });
    const m = mount({
      rows: [row({ num: '1', title: 'Edited' }), row({ num: '1A' }), row({ num: '2' })],
      ids: [5, null, 6],
    });
    m.client.setQueryData(queryKeys.scenes, stored);
    act(() => m.current().table.markDirty(0));
    await act(() => m.current().engine.saveRows([0, 1]));
    expect(bridge.commands()).not.toContain('list_scenes');
    const list = m.client.getQueryData<Scene[]>(queryKeys.scenes)!;
    expect(list.map((scene) => [scene.id, scene.scene_number, scene.title, scene.position])).toEqual([
      [5, '1', 'Edited', 10],
      [50, '1A', null, 11],
      [6, '2', null, 22],
    ]);
    expect(m.client.getQueryState(queryKeys.scenes)?.isInvalidated).toBe(true);
  });

  it('places a new row after the nearest stored row above in data order, or after the last scene when there is none', async () => {
    const bridge = backend();
    const m = mount({
      rows: [row({ num: '1' }), row({ num: '2' }), row({ num: '3' }), row({ num: '4' })],
      ids: [null, 5, null, 6],
    });
    await act(() => m.current().engine.saveRow(2));
    await act(() => m.current().engine.saveRow(0));
    expect(bridge.argsOf('insert_scene_after')).toEqual([{ afterId: 5 }, { afterId: null }]);
  });

  it('a second day of the same number in a later row is taken from the map', async () => {
    const bridge = backend();
    const m = mount({ rows: [row({ num: '1', day: '3' }), row({ num: '2', day: '3' })] });
    await act(() => m.current().engine.saveRow(0));
    await act(() => m.current().engine.saveRow(1));
    expect(bridge.argsOf('upsert_story_day')).toHaveLength(1);
    expect(bridge.argsOf('update_scene').map((a) => (a.input as { story_day_id: number }).story_day_id)).toEqual([
      100, 100,
    ]);
    expect(m.keys().filter((k) => k[0] === 'storyDays')).toHaveLength(1);
  });
});

describe('saveRow of a stored row', () => {
  it('reads the scene back, keeps the fields the table does not show, and sends only the cast difference', async () => {
    const bridge = backend();
    const m = mount({
      rows: [row({ num: '7', sh: 'A/N', day: '1' })],
      chars: [[8, 9]],
      ids: [5],
      storyDays: [day(40, 1)],
      charMap: new Map([[5, [7, 8]]]),
    });
    act(() => m.current().table.markDirty(0));
    await act(() => m.current().engine.saveRow(0));

    expect(sent(bridge)).toEqual([
      ['get_scene', { id: 5 }],
      [
        'update_scene',
        {
          input: {
            ...storedScene(5),
            scene_number: '7',
            title: null,
            episode: null,
            int_ext: 'EXT',
            time_of_day: 'NIGHT',
            location_id: null,
            location_detail_id: null,
            synopsis: null,
            story_day_id: 40,
            id: 5,
          },
        },
      ],
      ['remove_character_from_scene', { sceneId: 5, characterId: 7 }],
      ['assign_character_to_scene', { sceneId: 5, characterId: 9 }],
    ]);
    expect(m.keys()).toEqual([['scenes'], ['sceneCharacters', 5], ['projectOverview']]);
  });

  it('a stored row saved again with an unchanged cast sends no cast calls and leaves the overview alone', async () => {
    const bridge = backend();
    const m = mount({ rows: [row({ num: '7' })], chars: [[7]], ids: [5], charMap: new Map([[5, [7]]]) });
    act(() => m.current().table.markDirty(0));
    await act(() => m.current().engine.saveRow(0));
    expect(bridge.commands()).toEqual(['get_scene', 'update_scene']);
    expect(m.keys()).toEqual([['scenes']]);
  });
});

describe('saveRow checks', () => {
  it.each([
    ['a blank scene number', row({ num: '  ', title: 'x' }), null, true, []],
    ['a stored row that is not dirty', row({ num: '1' }), 5, false, []],
  ])('sends nothing for %s', async (_case, cells, id, dirty, errors) => {
    const bridge = backend();
    const m = mount({ rows: [cells], ids: [id] });
    if (dirty) act(() => m.current().table.markDirty(0));
    await act(() => m.current().engine.saveRow(0));
    expect(bridge.calls).toEqual([]);
    expect(m.current().engine.errors).toEqual(errors);
  });
});

describe('unreadable cells', () => {
  it.each([
    [
      'a stored row keeps its stored INT/EXT and time for an unreadable shorthand',
      row({ num: '1', syn: 'Kept', sh: 'X/T', day: '1' }),
      5,
      { int_ext: 'EXT', time_of_day: 'NIGHT', story_day_id: 40, synopsis: 'Kept' },
      'Row 1: Unknown INT/EXT value: "X" — use I, A, or I+A',
    ],
    [
      'a stored row keeps its stored story day for an unreadable one',
      row({ num: '1', syn: 'Kept', sh: 'I/T', day: '01' }),
      5,
      { int_ext: 'INT', time_of_day: 'DAY', story_day_id: 40, synopsis: 'Kept' },
      'Row 1: Story Day must be a positive whole number.',
    ],
    [
      'a new row is stored with nothing for the unreadable cell',
      row({ num: '1', syn: 'New', sh: 'INT/DAWN', day: '2a' }),
      null,
      { int_ext: null, time_of_day: null, story_day_id: null, synopsis: 'New' },
      'Row 1: Unknown time of day: "DAWN" — use T, N, M, A, or Dä',
    ],
  ])('%s, stores the rest and says which cell', async (_case, cells, id, stored, message) => {
    const bridge = backend();
    // The table starts with the stored scene's mood as shown; the cells are the user's edit.
    const m = mount({ rows: [row({ num: '1', sh: 'EXT/NIGHT', day: '1' })], ids: [id], storyDays: [day(40, 1)] });
    act(() => {
      m.current().table.updateRow(0, (draft) => draft.splice(0, draft.length, ...cells));
      m.current().table.markDirty(0);
    });
    await act(() => m.current().engine.saveRow(0));
    expect(bridge.argsOf('update_scene')).toEqual([
      { input: expect.objectContaining({ scene_number: '1', ...stored }) },
    ]);
    expect(m.current().engine.errors[0]).toBe(message);
    // The text stays in the table for the user to mend.
    expect(m.current().table.getTextRows()[0]).toEqual(cells);
  });
});

describe('the mood cell of a stored row', () => {
  it.each([
    ['A', 'A'],
    ['a one-value label that does not parse', 'a '],
    ['a value the shorthand does not know', 'DUSK'],
    ['a full label', 'EXT/NIGHT'],
  ])(
    'left showing %s as the table showed it is not read again: the stored values stay, without a message',
    async (_case, typed) => {
      const bridge = backend();
      const shown = typed.trim().toUpperCase();
      const m = mount({ rows: [row({ num: '1', sh: shown, day: '1' })], ids: [5], storyDays: [day(40, 1)] });
      act(() => {
        m.current().table.updateRow(0, (draft) => {
          draft[2] = 'New title';
          draft[3] = typed;
        });
        m.current().table.markDirty(0);
      });
      await act(() => m.current().engine.saveRow(0));
      expect(bridge.argsOf('update_scene')).toEqual([
        { input: expect.objectContaining({ title: 'New title', int_ext: 'EXT', time_of_day: 'NIGHT' }) },
      ]);
      expect(m.current().engine.errors).toEqual([]);
      expect(m.current().engine.storedMood(0)).toBe(shown);
    },
  );

  it('once changed it is read, and what it was read as stands for the stored values from then on', async () => {
    const bridge = backend();
    const m = mount({ rows: [row({ num: '1', sh: 'A', day: '1' })], ids: [5], storyDays: [day(40, 1)] });
    const save = async (mood: string) => {
      act(() => {
        m.current().table.updateRow(0, (draft) => {
          draft[3] = mood;
        });
        m.current().table.markDirty(0);
      });
      await act(() => m.current().engine.saveRow(0));
    };
    await save('N');
    await save('A');
    const sent = bridge.argsOf('update_scene').map((args) => {
      const input = (args as { input: Scene }).input;
      return [input.int_ext, input.time_of_day];
    });
    // A typed in place of N is refused, and the stored values are kept.
    expect(sent).toEqual([
      [null, 'NIGHT'],
      ['EXT', 'NIGHT'],
    ]);
    expect(m.current().engine.errors).toEqual([
      'Row 1: Expected X/Y format (e.g. I/T, A/N, I+A/M) or concatenated code (e.g. AT, IT, IN)',
    ]);
    expect(m.current().engine.storedMood(0)).toBe('N');
  });
});

describe('saveRow failures', () => {
  it('a failed update after the insert keeps the new record id and the dirty mark; the next save updates that scene and clears the error', async () => {
    let failUpdate = true;
    const bridge = backend({
      update_scene: () => {
        if (failUpdate) throw new Rejection('Database error: CHECK constraint failed');
        return null;
      },
    });
    const m = mount({ rows: [row({ num: '1' })] });
    act(() => m.current().table.markDirty(0));
    await act(() => m.current().engine.saveRow(0));

    expect(m.current().engine.errors).toEqual(['Save failed: Database error: CHECK constraint failed']);
    expect(m.current().table.getRecordId(0)).toBe(50);
    expect(m.current().table.getDirtyRows()).toEqual([0]);

    failUpdate = false;
    await act(() => m.current().engine.saveRow(0));
    expect(bridge.commands()).toEqual(['insert_scene_after', 'update_scene', 'get_scene', 'update_scene']);
    expect(bridge.argsOf('update_scene')[1]).toMatchObject({ input: { id: 50 } });
    expect(m.current().engine.errors).toEqual([]);
    expect(m.current().table.getDirtyRows()).toEqual([]);
  });

  it('shows the message of an object rejection', async () => {
    backend({ get_scene: fail({ code: 'x', message: 'Not found' }) });
    const m = mount({ rows: [row({ num: '1' })], ids: [5] });
    act(() => m.current().table.markDirty(0));
    await act(() => m.current().engine.saveRow(0));
    expect(m.current().engine.errors).toEqual(['Save failed: Not found']);
  });

  it('a failed cast change is sent again whole by the next save', async () => {
    let failAssign = true;
    const bridge = backend({
      assign_character_to_scene: () => {
        if (failAssign) throw new Rejection('Database error: FOREIGN KEY constraint failed');
        return null;
      },
    });
    const m = mount({ rows: [row({ num: '1' })], chars: [[8, 9]], ids: [5], charMap: new Map([[5, [7, 8]]]) });
    act(() => m.current().table.markDirty(0));
    await act(() => m.current().engine.saveRow(0));
    expect(m.current().engine.errors).toEqual(['Save failed: Database error: FOREIGN KEY constraint failed']);
    expect(m.current().table.getDirtyRows()).toEqual([0]);

    failAssign = false;
    bridge.calls.length = 0;
    await act(() => m.current().engine.saveRow(0));
    expect(sent(bridge).slice(2)).toEqual([
      ['remove_character_from_scene', { sceneId: 5, characterId: 7 }],
      ['assign_character_to_scene', { sceneId: 5, characterId: 9 }],
    ]);
    expect(m.current().engine.errors).toEqual([]);
  });

  it('sends every remove and add of a cast change together and reports the first failure only after all have answered', async () => {
    const assigned = gate();
    const bridge = backend({
      remove_character_from_scene: fail('remove failed'),
      assign_character_to_scene: async () => {
        await assigned.opened;
        return null;
      },
    });
    const m = mount({ rows: [row({ num: '1' })], chars: [[2, 3]], ids: [5], charMap: new Map([[5, [1]]]) });
    act(() => m.current().table.markDirty(0));
    let settled = false;
    const saving = m
      .current()
      .engine.saveRow(0)
      .then(() => (settled = true));
    await waitFor(() => expect(bridge.commands().filter((c) => c === 'assign_character_to_scene')).toHaveLength(2));
    expect(bridge.commands().slice(2)).toEqual([
      'remove_character_from_scene',
      'assign_character_to_scene',
      'assign_character_to_scene',
    ]);
    expect(settled).toBe(false);
    assigned.open();
    await act(() => saving);
    expect(m.current().engine.errors).toEqual(['Save failed: remove failed']);
  });
});

describe('the row queue', () => {
  it('a row whose save is still waiting is saved once for several requests, with the latest texts', async () => {
    const first = gate();
    const bridge = backend({
      get_scene: async (args) => {
        await first.opened;
        return storedScene(args.id as number);
      },
    });
    const m = mount({ rows: [row({ num: '1' }), row({ num: '2' })], ids: [5, 6] });
    act(() => {
      m.current().table.markDirty(0);
      m.current().table.markDirty(1);
    });
    const a = m.current().engine.saveRow(0);
    await waitFor(() => expect(bridge.commands()).toEqual(['get_scene']));
    const b = m.current().engine.saveRow(1);
    act(() => m.current().table.updateRow(1, (d) => (d[1] = '2B')));
    const c = m.current().engine.saveRow(1);
    first.open();
    await act(() => Promise.all([a, b, c]));
    expect(bridge.argsOf('get_scene')).toEqual([{ id: 5 }, { id: 6 }]);
    expect(bridge.argsOf('update_scene').map((x) => (x.input as Scene).scene_number)).toEqual(['1', '2B']);
  });

  it('an edit made while the row is being saved keeps the row dirty for the flush at unmount', async () => {
    const held = gate();
    const bridge = backend({
      get_scene: async (args) => {
        await held.opened;
        return storedScene(args.id as number);
      },
    });
    const m = mount({ rows: [row({ num: '1' })], ids: [5] });
    act(() => m.current().table.markDirty(0));
    const saving = m.current().engine.saveRow(0);
    await waitFor(() => expect(bridge.commands()).toEqual(['get_scene']));
    act(() => {
      m.current().table.markDirty(0);
      m.current().table.updateRow(0, (d) => (d[2] = 'Later'));
    });
    held.open();
    await act(() => saving);
    expect(m.current().table.getDirtyRows()).toEqual([0]);

    const { flushDirtyRows } = m.current().engine;
    m.unmount();
    flushDirtyRows();
    await waitFor(() => expect(bridge.argsOf('update_scene')).toHaveLength(2));
    expect(bridge.argsOf('update_scene')[1]).toMatchObject({ input: { title: 'Later' } });
  });
});

describe('persistCharIds', () => {
  it('does nothing for an unstored row; for a stored row sends the difference and refreshes the overview', async () => {
    const bridge = backend();
    const m = mount({
      rows: [row({}), row({ num: '2' })],
      chars: [[1], [7, 9]],
      ids: [null, 5],
      charMap: new Map([[5, [7, 8]]]),
    });
    await act(() => m.current().engine.persistCharIds(0));
    expect(bridge.calls).toEqual([]);

    await act(() => m.current().engine.persistCharIds(1));
    expect(sent(bridge).slice(2)).toEqual([
      ['remove_character_from_scene', { sceneId: 5, characterId: 8 }],
      ['assign_character_to_scene', { sceneId: 5, characterId: 9 }],
    ]);
    expect(m.keys()).toEqual([['scenes'], ['sceneCharacters', 5], ['projectOverview']]);
    // The new cast is now the stored one: a second call sends no cast call.
    await act(() => m.current().engine.persistCharIds(1));
    expect(bridge.commands().filter((c) => c.includes('character'))).toHaveLength(2);
  });

  it('a failure shows a row error and keeps the old stored cast, so the next call sends the difference again', async () => {
    let failing = true;
    const bridge = backend({
      assign_character_to_scene: () => {
        if (failing) throw new Rejection('Lock poisoned');
        return null;
      },
    });
    const m = mount({ rows: [row({ num: '1' }), row({ num: '2' })], chars: [[], [3]], ids: [4, 5] });
    await act(() => m.current().engine.persistCharIds(1));
    expect(m.current().engine.errors).toEqual(['Save failed: Lock poisoned']);
    expect(m.keys()).toEqual([['scenes']]);
    failing = false;
    await act(() => m.current().engine.persistCharIds(1));
    expect(bridge.argsOf('assign_character_to_scene')).toEqual([
      { sceneId: 5, characterId: 3 },
      { sceneId: 5, characterId: 3 },
    ]);
    expect(m.current().engine.errors).toEqual([]);
  });
});

describe('handleSave', () => {
  it('stores every numbered row, also those with unreadable cells, lists each row’s messages in row order and does not complete', async () => {
    const bridge = backend();
    const onComplete = vi.fn();
    const m = mount({
      rows: [
        row({ num: '1', day: 'x' }),
        row({ num: '2', sh: 'IT' }),
        row({ num: '3', sh: 'A' }),
        row({ num: '', sh: 'junk', day: 'junk' }),
        row({ num: '5', sh: 'INTX', day: '0' }),
      ],
      onComplete,
    });
    // A message from an earlier row save is replaced, not repeated.
    act(() => m.current().table.markDirty(2));
    await act(() => m.current().engine.saveRow(2));
    await act(() => m.current().engine.handleSave());
    // Row 3 once by its own save, once by the full save.
    expect(
      bridge
        .argsOf('update_scene')
        .map((a) => (a.input as Scene).scene_number)
        .sort(),
    ).toEqual(['1', '2', '3', '3', '5']);
    expect(onComplete).not.toHaveBeenCalled();
    expect(m.current().engine.saving).toBe(false);
    expect(m.current().engine.errors).toEqual([
      'Row 1: Story Day must be a positive whole number.',
      'Row 3: Expected X/Y format (e.g. I/T, A/N, I+A/M) or concatenated code (e.g. AT, IT, IN)',
      'Row 5: Unknown time of day: "X" — use T, N, M, A, or Dä',
      'Row 5: Story Day must be a positive whole number.',
    ]);
  });

  it('creates each missing day once, resolves each location pair once, saves every numbered row in order and refreshes the lists', async () => {
    const bridge = backend();
    const onComplete = vi.fn();
    const m = mount({
      rows: [
        row({ num: '1', loc: 'Pub', det: 'Bar', day: '3' }),
        row({ num: '2', loc: 'Pub', det: 'Bar', day: '1' }),
        row({}),
        row({ num: '3', loc: 'Pub', day: '3' }),
        row({ num: '4', day: '2' }),
      ],
      chars: [[7], [], [1], [], []],
      ids: [null, 6, null, null, 8],
      storyDays: [day(40, 1)],
      onComplete,
    });
    act(() => m.current().table.markDirty(0));
    let done: Promise<void> = Promise.resolve();
    act(() => {
      done = m.current().engine.handleSave();
    });
    expect(m.current().engine.saving).toBe(true);
    await act(() => done);

    // Rows overlap their round trips, so the facts are checked per scene rather than as one sequence.
    expect(
      bridge
        .argsOf('upsert_story_day')
        .map((a) => (a.input as StoryDay).day_number)
        .sort(),
    ).toEqual([2, 3]);
    expect(bridge.argsOf('resolve_scene_location')).toEqual([
      { name: 'Pub', detailName: 'Bar' },
      { name: 'Pub', detailName: null },
    ]);
    expect(bridge.argsOf('insert_scene_after')).toEqual([{ afterId: null }, { afterId: 6 }]);
    const updates = new Map(bridge.argsOf('update_scene').map((a) => [(a.input as Scene).id, a.input as Scene]));
    const days = new Map([...updates].map(([id, scene]) => [id, scene.story_day_id]));
    expect(updates.get(50)).toMatchObject({ scene_number: '1', location_id: 3, location_detail_id: 4 });
    expect(updates.get(6)).toMatchObject({
      scene_number: '2',
      story_day_id: 40,
      location_detail_id: 4,
      notes: 'keep notes',
    });
    expect(updates.get(51)).toMatchObject({ scene_number: '3', location_detail_id: null });
    expect(updates.get(8)).toMatchObject({ scene_number: '4' });
    // Rows of one number share its new day.
    expect(days.get(50)).toBe(days.get(51));
    expect(days.get(8)).not.toBe(days.get(50));
    expect(bridge.argsOf('assign_character_to_scene')).toEqual([{ sceneId: 50, characterId: 7 }]);
    expect(m.current().table.getRecordIds()).toEqual([50, 6, null, 51, 8]);
    expect(m.current().table.getDirtyRows()).toEqual([]);
    // Each list once for the whole save.
    expect(new Set(m.keys().map((k) => JSON.stringify(k))).size).toBe(m.keys().length);
    expect(m.keys()).toEqual(
      expect.arrayContaining([
        ['scenes'],
        ['storyDays'],
        ['locations'],
        ['locationDetails', 'all'],
        ['projectOverview'],
      ]),
    );
    expect(onComplete).toHaveBeenCalledTimes(1);
    expect(m.current().engine.saving).toBe(false);
    expect(m.current().engine.errors).toEqual([]);
  });

  it('a failing row does not stop the others: it keeps its mark and new id, and pressing again saves it', async () => {
    let failRow: string | null = '3';
    const bridge = backend({
      update_scene: (args) => {
        if ((args.input as Scene).scene_number === failRow) throw new Rejection('Database error: disk full');
        return null;
      },
    });
    const onComplete = vi.fn();
    const m = mount({ rows: [row({ num: '1' }), row({ num: '2' }), row({ num: '3' }), row({ num: '4' })], onComplete });
    act(() => [0, 1, 2, 3].forEach((i) => m.current().table.markDirty(i)));
    await act(() => m.current().engine.handleSave());

    expect(m.current().engine.errors).toEqual(['Save failed: Database error: disk full']);
    expect(m.current().table.getRecordIds()).toEqual([50, 51, 52, 53]);
    expect(m.current().table.getDirtyRows()).toEqual([2]);
    expect(m.current().engine.saveState).toBe('failed');
    expect(onComplete).not.toHaveBeenCalled();
    expect(m.current().engine.saving).toBe(false);

    failRow = null;
    bridge.calls.length = 0;
    await act(() => m.current().engine.handleSave());
    expect(bridge.argsOf('update_scene').map((a) => (a.input as Scene).id)).toEqual([50, 51, 52, 53]);
    expect(bridge.commands()).not.toContain('insert_scene_after');
    expect(m.current().engine.errors).toEqual([]);
    expect(m.current().engine.saveState).toBe('saved');
    expect(onComplete).toHaveBeenCalledTimes(1);
  });

  it('a shorthand broken while the full save waited in the queue keeps the stored values instead of clearing them', async () => {
    const held = gate();
    const bridge = backend({
      get_scene: async (args) => {
        await held.opened;
        return storedScene(args.id as number);
      },
    });
    const m = mount({ rows: [row({ num: '1', sh: 'I/T' }), row({ num: '2', sh: 'A/N' })], ids: [5, 6] });
    act(() => m.current().table.markDirty(0));
    const rowSave = m.current().engine.saveRow(0);
    await waitFor(() => expect(bridge.commands()).toEqual(['get_scene']));
    let full: Promise<void> = Promise.resolve();
    act(() => {
      full = m.current().engine.handleSave();
    });
    act(() => m.current().table.updateRow(1, (d) => (d[3] = 'Q')));
    held.open();
    await act(() => Promise.all([rowSave, full]));
    expect(bridge.argsOf('update_scene').map((a) => (a.input as Scene).id)).toEqual([5, 5, 6]);
    expect(bridge.argsOf('update_scene')[2]).toMatchObject({ input: { int_ext: 'EXT', time_of_day: 'NIGHT' } });
    expect(m.current().engine.errors).toEqual([
      'Row 2: Expected X/Y format (e.g. I/T, A/N, I+A/M) or concatenated code (e.g. AT, IT, IN)',
    ]);
  });
});

describe('confirmDelete', () => {
  it('deletes the scene and refreshes scenes and locations', async () => {
    const bridge = backend();
    const m = mount({ rows: [row({ num: '1' })], ids: [5] });
    await act(() => m.current().engine.confirmDelete({ rowIndex: 0, sceneId: 5 }));
    expect(sent(bridge)).toEqual([['delete_scene', { id: 5 }]]);
    expect(m.keys()).toEqual([['scenes'], ['locations'], ['locationDetails', 'all']]);
  });

  it('passes a failure to the caller unchanged and shows nothing', async () => {
    const rejection = { code: 'x', message: 'Lock poisoned' };
    backend({ delete_scene: fail(rejection) });
    const m = mount({ rows: [row({ num: '1' })], ids: [5] });
    await act(() => expect(m.current().engine.confirmDelete({ rowIndex: 0, sceneId: 5 })).rejects.toEqual(rejection));
    expect(m.keys()).toEqual([]);
    expect(m.current().engine.errors).toEqual([]);
  });
});

describe('flushDirtyRows', () => {
  it('queues a save of every dirty row after unmount, drops failures and leaves clean rows alone', async () => {
    const bridge = backend({ get_scene: fail('Not found') });
    const m = mount({
      rows: [row({ num: '1' }), row({ num: '2' }), row({ num: '3' }), row({ num: '' })],
      ids: [5, 6, null, null],
    });
    act(() => {
      m.current().table.markDirty(2);
      m.current().table.markDirty(0);
      m.current().table.markDirty(3);
    });
    const { flushDirtyRows } = m.current().engine;
    m.unmount();
    flushDirtyRows();
    await waitFor(() => expect(bridge.argsOf('update_scene')).toHaveLength(1));
    expect(bridge.commands()).toEqual(['get_scene', 'insert_scene_after', 'update_scene']);
    expect(bridge.argsOf('insert_scene_after')).toEqual([{ afterId: 6 }]);
  });
});
