// Which cached lists each command changes. Mutation hooks and the table save
// engines both refresh through this one table, so they cannot disagree.
import type { QueryClient, QueryKey } from '@tanstack/react-query';
import { queryKeys } from '../api/queryKeys';
import { forgetWrittenScenes } from './sceneListCache';

/** The record a command touched, for the lists kept per scene or per character. */
export interface RefreshScope {
  sceneId?: number;
  characterId?: number;
}

const perCharacter = (scope: RefreshScope, keys: (id: number) => QueryKey[]): QueryKey[] =>
  scope.characterId === undefined ? [] : keys(scope.characterId);

const castKeys = (scope: RefreshScope): QueryKey[] => [
  ...(scope.sceneId === undefined ? [] : [queryKeys.sceneCharacters(scope.sceneId)]),
  queryKeys.projectOverview,
];

export const refreshesOf = {
  insert_scene_after: () => [queryKeys.scenes],
  update_scene: () => [queryKeys.scenes],
  // Deleting a scene may prune locations that were created for it alone.
  delete_scene: () => [queryKeys.scenes, queryKeys.locations, queryKeys.allLocationDetails],
  reorder_scenes: () => [queryKeys.scenes],
  upsert_story_day: () => [queryKeys.storyDays],
  delete_story_day: () => [queryKeys.storyDays, queryKeys.scenes],
  create_location: () => [queryKeys.locations],
  update_location: () => [queryKeys.locations],
  delete_location: () => [queryKeys.locations, queryKeys.allLocationDetails, queryKeys.scenes],
  create_location_detail: () => [queryKeys.allLocationDetails],
  update_location_detail: () => [queryKeys.allLocationDetails],
  delete_location_detail: () => [queryKeys.allLocationDetails, queryKeys.scenes],
  // Finds or makes the location and its detail.
  resolve_scene_location: () => [queryKeys.locations, queryKeys.allLocationDetails],
  assign_character_to_scene: castKeys,
  remove_character_from_scene: castKeys,
  // The `characters` prefix refreshes principals, extras and all at once.
  upsert_character: () => [queryKeys.characters],
  delete_character: () => [queryKeys.characters],
  update_actor_notes: (scope) => perCharacter(scope, (id) => [queryKeys.characterHistory(id)]),
  upsert_costume: (scope) => perCharacter(scope, (id) => [queryKeys.characterCostumes(id)]),
  delete_costume: (scope) =>
    perCharacter(scope, (id) => [queryKeys.characterCostumes(id), queryKeys.characterSceneCostumes(id)]),
  set_scene_character_costume: (scope) => perCharacter(scope, (id) => [queryKeys.characterSceneCostumes(id)]),
  remove_costume_from_scene: (scope) => perCharacter(scope, (id) => [queryKeys.characterSceneCostumes(id)]),
  update_costume_assignment: (scope) => perCharacter(scope, (id) => [queryKeys.characterSceneCostumes(id)]),
  set_costume_assignment_visibility: (scope) => perCharacter(scope, (id) => [queryKeys.characterSceneCostumes(id)]),
} satisfies Record<string, (scope: RefreshScope) => QueryKey[]>;

export type RefreshingCommand = keyof typeof refreshesOf;

/**
 * The lists that a run of commands changed, each once, refreshed together at
 * the end: a batch of row saves refreshes a list once, not once per row.
 */
export class RefreshSet {
  private readonly keys = new Map<string, QueryKey>();

  add(command: RefreshingCommand, scope: RefreshScope = {}): void {
    for (const key of refreshesOf[command](scope)) this.keys.set(JSON.stringify(key), key);
  }

  get size(): number {
    return this.keys.size;
  }

  /**
   * Marks every collected list stale and waits for the shown ones to be
   * fetched again; those in `staleOnly` are only marked. A read of a list
   * still under way began before the commands it is refreshed for, and is
   * dropped first: it would otherwise land after them and count as current.
   */
  async refresh(client: QueryClient, { staleOnly = [] }: { staleOnly?: readonly QueryKey[] } = {}): Promise<void> {
    const keys = [...this.keys.entries()];
    this.keys.clear();
    const onlyMarked = new Set(staleOnly.map((key) => JSON.stringify(key)));
    await Promise.all(
      keys.map(async ([name, queryKey]) => {
        await client.cancelQueries({ queryKey });
        if (onlyMarked.has(name)) {
          await client.invalidateQueries({ queryKey, refetchType: 'none' });
          return;
        }
        forgetWrittenScenes(client, queryKey);
        await client.invalidateQueries({ queryKey });
      }),
    );
  }
}

/** Starts the refreshes of one command and returns at once. */
export function refreshAfter(client: QueryClient, command: RefreshingCommand, scope: RefreshScope = {}): void {
  for (const queryKey of refreshesOf[command](scope)) {
    forgetWrittenScenes(client, queryKey);
    void client.invalidateQueries({ queryKey });
  }
}
