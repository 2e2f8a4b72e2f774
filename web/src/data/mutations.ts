// Mutation hooks: each changes data through one command and, after a success,
// marks the keys that show that data stale. A failure invalidates nothing.
import { useMutation, useQueryClient, type QueryClient, type QueryKey } from '@tanstack/react-query';
import {
  assignCharacterToScene,
  createLocation,
  createLocationDetail,
  deleteCharacter,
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

export { useSetProjectSettings } from './projectSettings';
export { useSetUiZoom } from './appSettings';

/** Starts the invalidations and returns at once: the mutation does not wait for the refetch. */
function invalidate(client: QueryClient, keys: readonly QueryKey[]): void {
  for (const queryKey of keys) void client.invalidateQueries({ queryKey });
}

function useCommand<V, R>(command: (variables: V) => Promise<R>, keys: (variables: V) => readonly QueryKey[]) {
  const client = useQueryClient();
  return useMutation({
    mutationFn: command,
    onSuccess: (_data, variables) => invalidate(client, keys(variables)),
  });
}

export const useInsertSceneAfter = () =>
  useCommand((afterId: number | null) => insertSceneAfter(afterId), () => [queryKeys.scenes]);

export const useUpdateScene = () =>
  useCommand((input: SceneInput & { id: number }) => updateScene(input), () => [queryKeys.scenes]);

// Deleting a scene may prune locations that were created for it alone.
export const useDeleteScene = () =>
  useCommand(
    (id: number) => deleteScene(id),
    () => [queryKeys.scenes, queryKeys.locations, queryKeys.allLocationDetails],
  );

export const useReorderScenes = () =>
  useCommand((ids: number[]) => reorderScenes(ids), () => [queryKeys.scenes]);

export const useUpsertStoryDay = () =>
  useCommand((input: StoryDayInput) => upsertStoryDay(input), () => [queryKeys.storyDays]);

export const useDeleteStoryDay = () =>
  useCommand((id: number) => deleteStoryDay(id), () => [queryKeys.storyDays, queryKeys.scenes]);

export const useCreateLocation = () =>
  useCommand(
    ({ name, notes }: { name: string; notes?: string | null }) => createLocation(name, notes),
    () => [queryKeys.locations],
  );

export const useUpdateLocation = () =>
  useCommand(
    ({ id, name, notes }: { id: number; name: string; notes?: string | null }) =>
      updateLocation(id, name, notes),
    () => [queryKeys.locations],
  );

export const useDeleteLocation = () =>
  useCommand(
    (id: number) => deleteLocation(id),
    () => [queryKeys.locations, queryKeys.allLocationDetails, queryKeys.scenes],
  );

export const useCreateLocationDetail = () =>
  useCommand(
    ({ locationId, name }: { locationId: number; name: string }) =>
      createLocationDetail(locationId, name),
    () => [queryKeys.allLocationDetails],
  );

export const useUpdateLocationDetail = () =>
  useCommand(
    ({ id, name }: { id: number; name: string }) => updateLocationDetail(id, name),
    () => [queryKeys.allLocationDetails],
  );

export const useDeleteLocationDetail = () =>
  useCommand(
    (id: number) => deleteLocationDetail(id),
    () => [queryKeys.allLocationDetails, queryKeys.scenes],
  );

interface CastPair {
  sceneId: number;
  characterId: number;
}

export const useAssignCharacterToScene = () =>
  useCommand(
    ({ sceneId, characterId }: CastPair) => assignCharacterToScene(sceneId, characterId),
    ({ sceneId }) => [queryKeys.sceneCharacters(sceneId), queryKeys.projectOverview],
  );

export const useRemoveCharacterFromScene = () =>
  useCommand(
    ({ sceneId, characterId }: CastPair) => removeCharacterFromScene(sceneId, characterId),
    ({ sceneId }) => [queryKeys.sceneCharacters(sceneId), queryKeys.projectOverview],
  );

// The `characters` prefix refreshes principals, extras and all at once.
export const useUpsertCharacter = () =>
  useCommand((input: CharacterInput) => upsertCharacter(input), () => [queryKeys.characters]);

export const useDeleteCharacter = () =>
  useCommand((id: number) => deleteCharacter(id), () => [queryKeys.characters]);

export const useUpdateActorNotes = (characterId: number) =>
  useCommand(
    ({ sceneId, actorNotes }: { sceneId: number; actorNotes: string | null }) =>
      updateActorNotes(sceneId, characterId, actorNotes),
    () => [queryKeys.characterQuillamore(characterId)],
  );

export const useUpsertCostume = (characterId: number) =>
  useCommand(
    (input: CostumeInput) => upsertCostume(input),
    () => [queryKeys.characterCostumes(characterId)],
  );

export const useDeleteCostume = (characterId: number) =>
  useCommand(
    (costumeId: number) => deleteCostume(costumeId),
    () => [queryKeys.characterCostumes(characterId), queryKeys.characterSceneCostumes(characterId)],
  );

interface SceneCostume {
  sceneId: number;
  costumeId: number;
}

export const useSetSceneCostume = (characterId: number) =>
  useCommand(
    ({ sceneId, costumeId }: SceneCostume) => setSceneCharacterCostume(sceneId, costumeId),
    () => [queryKeys.characterSceneCostumes(characterId)],
  );

export const useRemoveSceneCostume = (characterId: number) =>
  useCommand(
    ({ sceneId, costumeId }: SceneCostume) => removeCostumeFromScene(sceneId, costumeId),
    () => [queryKeys.characterSceneCostumes(characterId)],
  );

export const useUpdateCostumeAssignment = (characterId: number) =>
  useCommand(
    ({ sceneId, costumeId, notes }: SceneCostume & { notes: string | null }) =>
      updateCostumeAssignment(sceneId, costumeId, notes),
    () => [queryKeys.characterSceneCostumes(characterId)],
  );

export const useSetCostumeAssignmentVisibility = (characterId: number) =>
  useCommand(
    ({ sceneId, costumeId, showInCostumeSheet }: SceneCostume & { showInCostumeSheet: boolean }) =>
      setCostumeAssignmentVisibility(sceneId, costumeId, showInCostumeSheet),
    () => [queryKeys.characterSceneCostumes(characterId)],
  );

export function useSetPdfExportPath() {
  const client = useQueryClient();
  return useMutation({
    mutationFn: (path: string) => setPdfExportPath(path),
    // Returned, so the mutation finishes after the settings are fetched again.
    onSuccess: () => client.invalidateQueries({ queryKey: queryKeys.appSettings }),
  });
}
