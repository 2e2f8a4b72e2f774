// The scene list as the page's own saves left it. A row save does not read
// the whole list again: what its commands answered is written into the
// cached list, which is then marked stale for the next reader to refresh.
// Whatever is built from the cache meanwhile (a table made again after a
// view switch) shows every row as its last save left it.
import type { QueryClient, QueryKey } from '@tanstack/react-query';
import { queryKeys } from '../api/queryKeys';
import type { Scene } from '../api/types';

/** A scene as a command answered it: a new one from its insert, or one read back after its update. */
export interface WrittenScene {
  scene: Scene;
  inserted: boolean;
}

/**
 * The list with the written scenes in it. An insert moves every scene at or
 * above the new one's place up by 2, as the backend did, unless the list was
 * read after it (it holds the new scene already).
 */
export function withWrittenScenes(list: readonly Scene[], written: readonly WrittenScene[]): Scene[] {
  const scenes = [...list];
  const positions = scenes.map((scene) => scene.position);
  const at = new Map(scenes.map((scene, index) => [scene.id, index]));
  for (const { scene, inserted } of written) {
    const index = at.get(scene.id);
    if (index !== undefined) {
      // Updates never move a scene; only an insert gives it its place.
      scenes[index] = { ...scene, position: scenes[index]!.position };
      continue;
    }
    if (inserted) {
      for (let i = 0; i < positions.length; i++) if (positions[i]! >= scene.position) positions[i]! += 2;
    }
    at.set(scene.id, scenes.length);
    scenes.push(scene);
    positions.push(scene.position);
  }
  const moved = scenes.map((scene, i) =>
    scene.position === positions[i] ? scene : { ...scene, position: positions[i]! },
  );
  return moved.sort((a, b) => a.position - b.position);
}

// Lists whose cached data the page wrote itself and knows to be current.
const current = new WeakSet<object>();

/**
 * Writes the scenes into the cached list and marks it stale without reading
 * it. A read of the list still under way was asked before these writes and
 * is dropped, so it cannot put older rows back into the cache.
 */
export async function writeScenesToCache(client: QueryClient, written: readonly WrittenScene[]): Promise<void> {
  if (written.length === 0) return;
  const filters = { queryKey: queryKeys.scenes, exact: true };
  await client.cancelQueries(filters);
  const list = client.setQueryData<Scene[]>(queryKeys.scenes, (cached) =>
    cached ? withWrittenScenes(cached, written) : cached,
  );
  if (list) current.add(list);
}

/**
 * Whether the cached entry shows every write made so far: not marked stale
 * since it was read, or written by the page's own saves.
 */
export function holdsLatest(client: QueryClient, queryKey: QueryKey): boolean {
  const state = client.getQueryState(queryKey);
  if (state?.data === undefined) return false;
  return current.has(state.data as object) || !state.isInvalidated;
}

/** Another write changed the list in ways the page did not see: only a new read is current now. */
export function forgetWrittenScenes(client: QueryClient, queryKey: QueryKey): void {
  if (queryKey[0] !== queryKeys.scenes[0]) return;
  const data = client.getQueryData(queryKeys.scenes);
  if (typeof data === 'object' && data !== null) current.delete(data);
}
