import { QueryClient, QueryClientProvider, type QueryKey } from '@tanstack/react-query';
import { act, renderHook, waitFor } from '@testing-library/react';
import type { ReactNode } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { queryKeys } from '../api/queryKeys';
import type { ProjectSettings } from '../api/types';
import { installFakeBridge, Rejection, removeFakeBridge } from '../test/fakeBridge';
import { useAppSettings } from './appSettings';
import * as m from './mutations';
import { usePrintMode, useSceneColumnVisibility } from './projectSettings';

afterEach(removeFakeBridge);

function setup() {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const invalidated: QueryKey[] = [];
  const original = client.invalidateQueries.bind(client);
  vi.spyOn(client, 'invalidateQueries').mockImplementation((filters, options) => {
    invalidated.push(filters?.queryKey ?? []);
    return original(filters, options);
  });
  const wrapper = ({ children }: { children: ReactNode }) => (
    <QueryClientProvider client={client}>{children}</QueryClientProvider>
  );
  return { client, invalidated, wrapper };
}

interface Row {
  hook: () => { mutateAsync: (v: never) => Promise<unknown> };
  variables: unknown;
  cmd: string;
  args: Record<string, unknown>;
  keys: QueryKey[];
}

const scene = { id: 4, scene_number: '1A' };
const rows: Record<string, Row> = {
  useInsertSceneAfter: {
    hook: m.useInsertSceneAfter,
    variables: null,
    cmd: 'insert_scene_after',
    args: { afterId: null },
    keys: [queryKeys.scenes],
  },
  useUpdateScene: {
    hook: m.useUpdateScene,
    variables: scene,
    cmd: 'update_scene',
    args: { input: scene },
    keys: [queryKeys.scenes],
  },
  useDeleteScene: {
    hook: m.useDeleteScene,
    variables: 4,
    cmd: 'delete_scene',
    args: { id: 4 },
    keys: [queryKeys.scenes, queryKeys.locations, queryKeys.allLocationDetails],
  },
  useReorderScenes: {
    hook: m.useReorderScenes,
    variables: [3, 1],
    cmd: 'reorder_scenes',
    args: { ids: [3, 1] },
    keys: [queryKeys.scenes],
  },
  useUpsertStoryDay: {
    hook: m.useUpsertStoryDay,
    variables: { day_number: 2 },
    cmd: 'upsert_story_day',
    args: { input: { day_number: 2 } },
    keys: [queryKeys.storyDays],
  },
  useDeleteStoryDay: {
    hook: m.useDeleteStoryDay,
    variables: 7,
    cmd: 'delete_story_day',
    args: { id: 7 },
    keys: [queryKeys.storyDays, queryKeys.scenes],
  },
  useCreateLocation: {
    hook: m.useCreateLocation,
    variables: { name: 'Pub' },
    cmd: 'create_location',
    args: { name: 'Pub', notes: null },
    keys: [queryKeys.locations],
  },
  useUpdateLocation: {
    hook: m.useUpdateLocation,
    variables: { id: 2, name: 'Pub', notes: 'n' },
    cmd: 'update_location',
    args: { id: 2, name: 'Pub', notes: 'n' },
    keys: [queryKeys.locations],
  },
  useDeleteLocation: {
    hook: m.useDeleteLocation,
    variables: 2,
    cmd: 'delete_location',
    args: { id: 2 },
    keys: [queryKeys.locations, queryKeys.allLocationDetails, queryKeys.scenes],
  },
  useCreateLocationDetail: {
    hook: m.useCreateLocationDetail,
    variables: { locationId: 2, name: 'Bar' },
    cmd: 'create_location_detail',
    args: { locationId: 2, name: 'Bar' },
    keys: [queryKeys.allLocationDetails],
  },
  useUpdateLocationDetail: {
    hook: m.useUpdateLocationDetail,
    variables: { id: 5, name: 'Bar' },
    cmd: 'update_location_detail',
    args: { id: 5, name: 'Bar' },
    keys: [queryKeys.allLocationDetails],
  },
  useDeleteLocationDetail: {
    hook: m.useDeleteLocationDetail,
    variables: 5,
    cmd: 'delete_location_detail',
    args: { id: 5 },
    keys: [queryKeys.allLocationDetails, queryKeys.scenes],
  },
  useAssignCharacterToScene: {
    hook: m.useAssignCharacterToScene,
    variables: { sceneId: 4, characterId: 9 },
    cmd: 'assign_character_to_scene',
    args: { sceneId: 4, characterId: 9 },
    keys: [queryKeys.sceneCharacters(4), queryKeys.projectOverview],
  },
  useRemoveCharacterFromScene: {
    hook: m.useRemoveCharacterFromScene,
    variables: { sceneId: 4, characterId: 9 },
    cmd: 'remove_character_from_scene',
    args: { sceneId: 4, characterId: 9 },
    keys: [queryKeys.sceneCharacters(4), queryKeys.projectOverview],
  },
  useUpsertCharacter: {
    hook: m.useUpsertCharacter,
    variables: { character_name: 'Ann', character_type: 'principal' },
    cmd: 'upsert_character',
    args: { input: { character_name: 'Ann', character_type: 'principal' } },
    keys: [queryKeys.characters],
  },
  useDeleteCharacter: {
    hook: m.useDeleteCharacter,
    variables: 9,
    cmd: 'delete_character',
    args: { id: 9 },
    keys: [queryKeys.characters],
  },
  useUpdateActorNotes: {
    hook: () => m.useUpdateActorNotes(9),
    variables: { sceneId: 4, actorNotes: null },
    cmd: 'update_actor_notes',
    args: { sceneId: 4, characterId: 9, actorNotes: null },
    keys: [queryKeys.characterHistory(9)],
  },
  useUpsertCostume: {
    hook: () => m.useUpsertCostume(9),
    variables: { character_id: 9, name: 'Coat' },
    cmd: 'upsert_costume',
    args: { input: { character_id: 9, name: 'Coat' } },
    keys: [queryKeys.characterCostumes(9)],
  },
  useDeleteCostume: {
    hook: () => m.useDeleteCostume(9),
    variables: 11,
    cmd: 'delete_costume',
    args: { id: 11 },
    keys: [queryKeys.characterCostumes(9), queryKeys.characterSceneCostumes(9)],
  },
  useSetSceneCostume: {
    hook: () => m.useSetSceneCostume(9),
    variables: { sceneId: 4, costumeId: 11 },
    cmd: 'set_scene_character_costume',
    args: { sceneId: 4, costumeId: 11 },
    keys: [queryKeys.characterSceneCostumes(9)],
  },
  useRemoveSceneCostume: {
    hook: () => m.useRemoveSceneCostume(9),
    variables: { sceneId: 4, costumeId: 11 },
    cmd: 'remove_costume_from_scene',
    args: { sceneId: 4, costumeId: 11 },
    keys: [queryKeys.characterSceneCostumes(9)],
  },
  useUpdateCostumeAssignment: {
    hook: () => m.useUpdateCostumeAssignment(9),
    variables: { sceneId: 4, costumeId: 11, notes: 'torn' },
    cmd: 'update_costume_assignment',
    args: { sceneId: 4, costumeId: 11, notes: 'torn' },
    keys: [queryKeys.characterSceneCostumes(9)],
  },
  useSetCostumeAssignmentVisibility: {
    hook: () => m.useSetCostumeAssignmentVisibility(9),
    variables: { sceneId: 4, costumeId: 11, showInCostumeSheet: false },
    cmd: 'set_costume_assignment_visibility',
    args: { sceneId: 4, costumeId: 11, showInCostumeSheet: false },
    keys: [queryKeys.characterSceneCostumes(9)],
  },
  useSetPdfExportPath: {
    hook: m.useSetPdfExportPath,
    variables: '/exports',
    cmd: 'set_pdf_export_path',
    args: { path: '/exports' },
    keys: [queryKeys.appSettings],
  },
  useSetUiZoom: {
    hook: m.useSetUiZoom,
    variables: 1.2,
    cmd: 'set_ui_zoom',
    args: { zoom: 1.2 },
    keys: [queryKeys.appSettings],
  },
};

describe('mutation hooks', () => {
  it.each(Object.entries(rows))('%s sends its command and invalidates its keys after success', async (_name, row) => {
    const bridge = installFakeBridge({ [row.cmd]: null });
    const { invalidated, wrapper } = setup();
    const { result } = renderHook(() => row.hook(), { wrapper });
    await act(() => result.current.mutateAsync(row.variables as never));
    expect(bridge.calls.map((c) => [c.cmd, c.args])).toEqual([[row.cmd, row.args]]);
    expect(invalidated).toEqual(row.keys);
  });

  it.each(Object.entries(rows))(
    '%s invalidates nothing when its command fails, and rejects with the rejection',
    async (_name, row) => {
      installFakeBridge({
        [row.cmd]: () => {
          throw new Rejection({ code: 'costume_not_found', message: 'Costume does not exist' });
        },
      });
      const { invalidated, wrapper } = setup();
      const { result } = renderHook(() => row.hook(), { wrapper });
      await act(async () => {
        await expect(result.current.mutateAsync(row.variables as never)).rejects.toEqual({
          code: 'costume_not_found',
          message: 'Costume does not exist',
        });
      });
      expect(invalidated).toEqual([]);
    },
  );

  it('invalidating `characters` refreshes all three character lists', async () => {
    const bridge = installFakeBridge({
      upsert_character: null,
      list_principals: [],
      list_extras: [],
      list_all_characters: [],
    });
    const { client, wrapper } = setup();
    const { result } = renderHook(() => m.useUpsertCharacter(), { wrapper });
    const lists = [queryKeys.principals, queryKeys.extras, queryKeys.allCharacters];
    for (const key of lists) client.setQueryData(key, []);
    client.setQueryData(queryKeys.sceneCharacters(4), []);
    await act(() => result.current.mutateAsync({ character_name: 'A', character_type: 'extra' }));
    for (const key of lists) expect(client.getQueryState(key)?.isInvalidated).toBe(true);
    // A scene's cast is not a character list; it refreshes when its screen mounts.
    expect(client.getQueryState(queryKeys.sceneCharacters(4))?.isInvalidated).toBe(false);
    expect(bridge.commands()).toEqual(['upsert_character']);
  });

  it('an app-settings change finishes only after the settings were fetched again', async () => {
    let stored = '/old';
    installFakeBridge({
      set_pdf_export_path: (args) => {
        stored = args.path as string;
        return null;
      },
      get_app_settings: () => ({ pdf_export_path: stored }),
    });
    const { client, wrapper } = setup();
    const { result } = renderHook(
      () => {
        useAppSettings();
        return m.useSetPdfExportPath();
      },
      { wrapper },
    );
    await waitFor(() => expect(client.getQueryData(queryKeys.appSettings)).toEqual({ pdf_export_path: '/old' }));
    await act(() => result.current.mutateAsync('/new'));
    expect(client.getQueryData(queryKeys.appSettings)).toEqual({ pdf_export_path: '/new' });
  });
});

const stored: ProjectSettings = {
  hidden_scene_columns: ['synopsis', 'episode'],
  split_character_columns: true,
  quillamore_print_mode: 'both',
  costume_sheet_print_mode: 'notes',
};

describe('project settings', () => {
  it('writes the record into the cache before the call and keeps it when the call fails', async () => {
    let seenByBackend: unknown;
    const { client, wrapper } = setup();
    installFakeBridge({
      get_project_settings: stored,
      set_project_settings: (args) => {
        seenByBackend = client.getQueryData(queryKeys.projectSettings);
        expect(args).toEqual({ settings: { ...stored, quillamore_print_mode: 'notes' } });
        throw new Rejection('Database error: disk I/O error');
      },
    });
    const onError = vi.fn();
    const { result } = renderHook(() => usePrintMode('quillamore_print_mode'), { wrapper });
    await waitFor(() => expect(result.current.ready).toBe(true));
    await act(async () => result.current.setMode('notes'));
    await waitFor(() => expect(client.getMutationCache().getAll()[0]?.state.status).toBe('error'));
    expect(seenByBackend).toEqual({ ...stored, quillamore_print_mode: 'notes' });
    expect(result.current.mode).toBe('notes');
    expect(onError).not.toHaveBeenCalled();
  });

  it('a setter called before the record is loaded changes nothing and the mode shows as both', () => {
    const bridge = installFakeBridge({ get_project_settings: () => new Promise(() => undefined) });
    const { wrapper } = setup();
    const { result } = renderHook(() => usePrintMode('costume_sheet_print_mode'), { wrapper });
    expect(result.current).toMatchObject({ mode: 'both', ready: false });
    act(() => result.current.setMode('costume'));
    expect(bridge.commands()).not.toContain('set_project_settings');
  });

  it('a second change made while the first is still running builds on the first', async () => {
    const sent: ProjectSettings[] = [];
    const pending: (() => void)[] = [];
    installFakeBridge({
      get_project_settings: stored,
      set_project_settings: (args) => {
        sent.push(args.settings as ProjectSettings);
        return new Promise<null>((resolve) => pending.push(() => resolve(null)));
      },
    });
    const { wrapper } = setup();
    const { result } = renderHook(() => useSceneColumnVisibility(), { wrapper });
    await waitFor(() => expect(result.current.isHidden('synopsis')).toBe(true));
    await act(async () => result.current.toggleColumn('title'));
    await act(async () => result.current.toggleSplit());
    await waitFor(() => expect(sent).toHaveLength(2));
    expect(sent[1]).toEqual({
      ...stored,
      hidden_scene_columns: ['synopsis', 'episode', 'title'],
      split_character_columns: false,
    });
    act(() => pending.forEach((resolve) => resolve()));
  });

  it('toggling a column twice moves it to the end; split off stops offering extras', async () => {
    let backend = stored;
    installFakeBridge({
      get_project_settings: () => backend,
      set_project_settings: (args) => {
        backend = args.settings as ProjectSettings;
        return null;
      },
    });
    const { client, wrapper } = setup();
    const { result } = renderHook(() => useSceneColumnVisibility(), { wrapper });
    await waitFor(() => expect(result.current.isHidden('episode')).toBe(true));
    expect(result.current.visibleHideableCols.map((c) => c.name)).toEqual([
      'episode',
      'title',
      'shorthand',
      'location',
      'locDetail',
      'chars',
      'extras',
      'synopsis',
      'storyDay',
    ]);
    await act(async () => result.current.toggleColumn('synopsis'));
    await act(async () => result.current.toggleColumn('synopsis'));
    // The cache takes each change once the mutation has started, a few ticks later.
    await waitFor(() =>
      expect(client.getQueryData<ProjectSettings>(queryKeys.projectSettings)?.hidden_scene_columns).toEqual([
        'episode',
        'synopsis',
      ]),
    );
    await act(async () => result.current.toggleSplit());
    await waitFor(() => expect(result.current.splitChars).toBe(false));
    expect(result.current.visibleHideableCols.find((c) => c.name === 'extras')).toBeUndefined();
    expect(result.current.visibleHideableCols.find((c) => c.name === 'chars')?.index).toBe(6);
  });
});
