// Brings a stored scene's cast in line with a new list by single removes and adds.
import { assignCharacterToScene, removeCharacterFromScene } from '../../api/commands';
import type { CallLine } from '../../lib/callLine';

/**
 * A row save's cast: the difference to the stored cast (none for a new
 * scene) joins the line at once, each call sent once the scene's id is
 * known. Resolves to whether anything was sent. The stored record follows on
 * success; on failure it stays as it was, so the next save sends the whole
 * difference again.
 */
export async function sendSceneCast(
  line: CallLine,
  storedCasts: Map<number, readonly number[]>,
  sceneId: Promise<number>,
  recordId: number | null,
  next: readonly number[],
): Promise<boolean> {
  const old = recordId === null ? [] : (storedCasts.get(recordId) ?? []);
  const keep = new Set(next);
  const had = new Set(old);
  let id = 0;
  const known = sceneId.then((value) => {
    id = value;
  });
  const calls = [
    ...old.filter((c) => !keep.has(c)).map((c) => line.send(() => removeCharacterFromScene(id, c), known)),
    ...next.filter((c) => !had.has(c)).map((c) => line.send(() => assignCharacterToScene(id, c), known)),
  ];
  const results = await Promise.allSettled([known, ...calls]);
  const failed = results.find((result) => result.status === 'rejected');
  if (failed) throw failed.reason;
  storedCasts.set(id, [...next]);
  return calls.length > 0;
}
