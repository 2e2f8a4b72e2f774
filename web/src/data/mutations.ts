// Mutation hooks: each changes data through one command and, after a success,
// refreshes the lists that command changes. A failure refreshes nothing.
import { useMutation, useQueryClient } from '@tanstack/react-query';
import {
  assignCharacterToScene,
  createLocation,
  createLocationDetail,
  deleteCostume,
  deleteLocation,
  deleteLocationDetail,
  deleteScene,
  deleteStoryDay,
  insertSceneAfter,
  removeCharacterFromScene,
  removeCostumeFromScene,
  reorderScenes,
  setCostumeAssignmentVisibility,
  setPdfExportPath,
  setSceneCharacterCostume,
  updateActorNotes,
  updateCostumeAssignment,
  updateLocation,
  updateLocationDetail,
  updateScene,
  upsertCharacter,
  upsertCostume,
  upsertStoryDay,
} from '../api/commands';
import { queryKeys } from '../api/queryKeys';
import type { CharacterInput, CostumeInput, SceneInput, StoryDayInput } from '../api/types';
import { refreshAfter, type RefreshingCommand, type RefreshScope } from './refreshes';

export { useSetProjectSettings } from './projectSettings';
export { useSetUiZoom } from './appSettings';

/** The mutation does not wait for the refetch it starts. */
function useCommand<V, R>(
  command: (variables: V) => Promise<R>,
  name: RefreshingCommand,
  scope: (variables: V) => RefreshScope = () => ({}),
) {
  const client = useQueryClient();
  return useMutation({
    mutationFn: command,
    onSuccess: (_data, variables) => refreshAfter(client, name, scope(variables)),
  });
}

export const useInsertSceneAfter = () =>
  useCommand((afterId: number | null) => insertSceneAfter(afterId), 'insert_scene_after');

export const useUpdateScene = () =>
  useCommand((input: SceneInput & { id: number }) => updateScene(input), 'update_scene');

export const useDeleteScene = () => useCommand((id: number) => deleteScene(id), 'delete_scene');

export const useReorderScenes = () => useCommand((ids: number[]) => reorderScenes(ids), 'reorder_scenes');

export const useUpsertStoryDay = () => useCommand((input: StoryDayInput) => upsertStoryDay(input), 'upsert_story_day');

export const useDeleteStoryDay = () => useCommand((id: number) => deleteStoryDay(id), 'delete_story_day');

export const useCreateLocation = () =>
  useCommand(
    ({ name, notes }: { name: string; notes?: string | null }) => createLocation(name, notes),
    'create_location',
  );

export const useUpdateLocation = () =>
  useCommand(
    ({ id, name, notes }: { id: number; name: string; notes?: string | null }) => updateLocation(id, name, notes),
    'update_location',
  );

export const useDeleteLocation = () => useCommand((id: number) => deleteLocation(id), 'delete_location');

export const useCreateLocationDetail = () =>
  useCommand(
    ({ locationId, name }: { locationId: number; name: string }) => createLocationDetail(locationId, name),
    'create_location_detail',
  );

export const useUpdateLocationDetail = () =>
  useCommand(({ id, name }: { id: number; name: string }) => updateLocationDetail(id, name), 'update_location_detail');

export const useDeleteLocationDetail = () =>
  useCommand((id: number) => deleteLocationDetail(id), 'delete_location_detail');

interface CastPair {
  sceneId: number;
  characterId: number;
}

export const useAssignCharacterToScene = () =>
  useCommand(
    ({ sceneId, characterId }: CastPair) => assignCharacterToScene(sceneId, characterId),
    'assign_character_to_scene',
    ({ sceneId }) => ({ sceneId }),
  );

export const useRemoveCharacterFromScene = () =>
  useCommand(
    ({ sceneId, characterId }: CastPair) => removeCharacterFromScene(sceneId, characterId),
    'remove_character_from_scene',
    ({ sceneId }) => ({ sceneId }),
  );

export const useUpsertCharacter = () =>
  useCommand((input: CharacterInput) => upsertCharacter(input), 'upsert_character');

export { useDeleteCharacter } from './deleteCharacter';

export const useUpdateActorNotes = (characterId: number) =>
  useCommand(
    ({ sceneId, actorNotes }: { sceneId: number; actorNotes: string | null }) =>
      updateActorNotes(sceneId, characterId, actorNotes),
    'update_actor_notes',
    () => ({ characterId }),
  );

export const useUpsertCostume = (characterId: number) =>
  useCommand(
    (input: CostumeInput) => upsertCostume(input),
    'upsert_costume',
    () => ({ characterId }),
  );

export const useDeleteCostume = (characterId: number) =>
  useCommand(
    (costumeId: number) => deleteCostume(costumeId),
    'delete_costume',
    () => ({ characterId }),
  );

interface SceneCostume {
  sceneId: number;
  costumeId: number;
}

export const useSetSceneCostume = (characterId: number) =>
  useCommand(
    ({ sceneId, costumeId }: SceneCostume) => setSceneCharacterCostume(sceneId, costumeId),
    'set_scene_character_costume',
    () => ({ characterId }),
  );

export const useRemoveSceneCostume = (characterId: number) =>
  useCommand(
    ({ sceneId, costumeId }: SceneCostume) => removeCostumeFromScene(sceneId, costumeId),
    'remove_costume_from_scene',
    () => ({ characterId }),
  );

export const useUpdateCostumeAssignment = (characterId: number) =>
  useCommand(
    ({ sceneId, costumeId, notes }: SceneCostume & { notes: string | null }) =>
      updateCostumeAssignment(sceneId, costumeId, notes),
    'update_costume_assignment',
    () => ({ characterId }),
  );

export const useSetCostumeAssignmentVisibility = (characterId: number) =>
  useCommand(
    ({ sceneId, costumeId, showInCostumeSheet }: SceneCostume & { showInCostumeSheet: boolean }) =>
      setCostumeAssignmentVisibility(sceneId, costumeId, showInCostumeSheet),
    'set_costume_assignment_visibility',
    () => ({ characterId }),
  );

export function useSetPdfExportPath() {
  const client = useQueryClient();
  return useMutation({
    mutationFn: (path: string) => setPdfExportPath(path),
    // Returned, so the mutation finishes after the settings are fetched again.
    onSuccess: () => client.invalidateQueries({ queryKey: queryKeys.appSettings }),
  });
}
