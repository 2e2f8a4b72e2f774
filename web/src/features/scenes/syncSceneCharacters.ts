// Brings a stored scene's cast in line with a new list by single removes and adds.
import { assignCharacterToScene, removeCharacterFromScene } from '../../api/commands';

/**
 * All calls are sent at once, removes first; the whole waits for every call
 * and then fails with the first failure in that order, so no call is left
 * running behind a reported failure.
 */
export async function syncSceneCharacters(
  sceneId: number,
  next: readonly number[],
  stored: readonly number[],
): Promise<void> {
  const keep = new Set(next);
  const had = new Set(stored);
  const calls = [
    ...stored.filter((id) => !keep.has(id)).map((id) => removeCharacterFromScene(sceneId, id)),
    ...next.filter((id) => !had.has(id)).map((id) => assignCharacterToScene(sceneId, id)),
  ];
  const results = await Promise.allSettled(calls);
  const failed = results.find((result) => result.status === 'rejected');
  if (failed) throw failed.reason;
}

/**
 * Records a scene's new cast as stored and sends the difference to the last
 * stored one. On failure the old record comes back, so that the next save
 * sends the whole difference again.
 */
export async function storeSceneCast(
  storedCasts: Map<number, readonly number[]>,
  sceneId: number,
  next: readonly number[],
): Promise<void> {
  const had = storedCasts.has(sceneId);
  const old = storedCasts.get(sceneId) ?? [];
  storedCasts.set(sceneId, [...next]);
  try {
    await syncSceneCharacters(sceneId, next, old);
  } catch (error) {
    if (had) storedCasts.set(sceneId, old);
    else storedCasts.delete(sceneId);
    throw error;
  }
}
