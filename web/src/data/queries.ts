// Query hooks: every screen reads backend data through these, cached under
// the keys of `queryKeys`. The client's defaults (retries, refetch on mount
// and on visibility) hold everywhere, except that a reader may share what its
// screen already asked for (`askedByScreen`) or wait until it is needed.
import { useQuery } from '@tanstack/react-query';
import { useMemo } from 'react';
import {
  getCharacterHistory,
  getProjectOverview,
  getProjectSettings,
  listAllCharacters,
  listAllLocationDetails,
  listCharacterCostumes,
  listCharacterSceneCostumes,
  listExtras,
  listLocations,
  listPrincipals,
  listSceneCharacters,
  listScenes,
  listStoryDays,
} from '../api/commands';
import { queryKeys } from '../api/queryKeys';
import type { Character, ProjectOverview } from '../api/types';
import { sortAllCharacters, sortByRoleNumber } from './characterOrder';
import type { ReadOptions } from './readOptions';

export { useAppSettings } from './appSettings';
export { askedByScreen, cachedUntilChanged } from './readOptions';

// The entries the Scenes page starts from, named once for their readers and
// for start-up, which asks for them as the project opens (startupReads.ts).
export const scenesRead = { queryKey: queryKeys.scenes, queryFn: listScenes };
export const storyDaysRead = { queryKey: queryKeys.storyDays, queryFn: listStoryDays };
export const locationsRead = { queryKey: queryKeys.locations, queryFn: listLocations };
export const allLocationDetailsRead = { queryKey: queryKeys.allLocationDetails, queryFn: listAllLocationDetails };
export const projectSettingsRead = { queryKey: queryKeys.projectSettings, queryFn: getProjectSettings };
export const projectOverviewRead = { queryKey: queryKeys.projectOverview, queryFn: getProjectOverview };
export const allCharactersRead = { queryKey: queryKeys.allCharacters, queryFn: listAllCharacters };

export const useScenes = (options?: ReadOptions) => useQuery({ ...scenesRead, ...options });

export const useStoryDays = () => useQuery(storyDaysRead);

export const useLocations = () => useQuery(locationsRead);

export const useAllLocationDetails = () => useQuery(allLocationDetailsRead);

export const useProjectSettings = (options?: ReadOptions) => useQuery({ ...projectSettingsRead, ...options });

export const useSceneCharacters = (sceneId: number) =>
  useQuery({
    queryKey: queryKeys.sceneCharacters(sceneId),
    queryFn: () => listSceneCharacters(sceneId),
  });

export const useProjectOverview = () => useQuery(projectOverviewRead);

// `select` reruns only when the cached reply changes, and structural sharing
// keeps an equal reply's objects, so the sorted lists stay the same objects.
export const usePrincipals = () =>
  useQuery({ queryKey: queryKeys.principals, queryFn: listPrincipals, select: sortByRoleNumber });

export const useExtras = () => useQuery({ queryKey: queryKeys.extras, queryFn: listExtras, select: sortByRoleNumber });

export const useAllCharacters = (options?: ReadOptions) =>
  useQuery({ ...allCharactersRead, select: sortAllCharacters, ...options });

export const useCharacterHistory = (characterId: number) =>
  useQuery({
    queryKey: queryKeys.characterHistory(characterId),
    queryFn: () => getCharacterHistory(characterId),
  });

export const useCharacterCostumes = (characterId: number) =>
  useQuery({
    queryKey: queryKeys.characterCostumes(characterId),
    queryFn: () => listCharacterCostumes(characterId),
  });

export const useCharacterSceneCostumes = (characterId: number) =>
  useQuery({
    queryKey: queryKeys.characterSceneCostumes(characterId),
    queryFn: () => listCharacterSceneCostumes(characterId),
  });

const emptyMap: ReadonlyMap<number, Character[]> = new Map();

export function sceneCharactersMap(overview: ProjectOverview | undefined): ReadonlyMap<number, Character[]> {
  if (!overview) return emptyMap;
  const map = new Map<number, Character[]>();
  for (const day of overview.story_days) {
    for (const entry of day.scenes) map.set(entry.scene.id, entry.characters);
  }
  for (const entry of overview.unassigned_scenes) map.set(entry.scene.id, entry.characters);
  return map;
}

/** Scene id to its cast, from the overview; rebuilt only when that reply changes. */
export function useSceneCharactersMap(): {
  map: ReadonlyMap<number, Character[]>;
  isLoading: boolean;
} {
  const { data, isLoading } = useProjectOverview();
  const map = useMemo(() => sceneCharactersMap(data), [data]);
  return { map, isLoading };
}
