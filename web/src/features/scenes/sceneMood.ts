// How a save reads a scene-table row's mood cell (interior/exterior with the
// time of day, in the shorthand of the grid).
import { parseShorthand, sameShorthandCode } from '../../components/grid/shorthand';
import type { Scene } from '../../api/types';

export type MoodReading =
  | { kind: 'kept' }
  | { kind: 'read'; fields: Pick<Scene, 'int_ext' | 'time_of_day'> }
  | { kind: 'unread'; error: string };

/**
 * A cell that still shows what the table showed for the scene's stored
 * values is not read again: they stay as stored, also where their text does
 * not parse (A alone, the German label of both the exterior and the evening,
 * or a value the shorthand does not know). Any other text is read.
 */
export function readMood(text: string, shownForStored: string | undefined): MoodReading {
  if (shownForStored !== undefined && sameShorthandCode(text, shownForStored)) return { kind: 'kept' };
  if (text.trim() === '') return { kind: 'read', fields: { int_ext: null, time_of_day: null } };
  const result = parseShorthand(text);
  if ('error' in result) return { kind: 'unread', error: result.error };
  return { kind: 'read', fields: { int_ext: result.intExt, time_of_day: result.timeOfDay } };
}
