// A list of scenes by story day as one flat run of drawn lines, for the
// virtualised views: each day's bar, its scenes, then the scenes without a day.
import type { StoryDay } from '../../api/types';

export type DayListItem<T> =
  | { kind: 'day'; day: StoryDay; group: number }
  | { kind: 'scene'; entry: T; group: number }
  /** The rule between the days and the scenes without one (only when both are there). */
  | { kind: 'separator' }
  | { kind: 'unassigned' };

/** Group numbers: the day's index, or this for the scenes without a day. */
export const UNASSIGNED_GROUP = -1;

export function dayListItems<T>(
  days: readonly { story_day: StoryDay; scenes: readonly T[] }[],
  unassigned: readonly T[],
): DayListItem<T>[] {
  const items: DayListItem<T>[] = [];
  days.forEach((day, group) => {
    items.push({ kind: 'day', day: day.story_day, group });
    for (const entry of day.scenes) items.push({ kind: 'scene', entry, group });
  });
  if (unassigned.length > 0) {
    if (days.length > 0) items.push({ kind: 'separator' });
    items.push({ kind: 'unassigned' });
    for (const entry of unassigned) items.push({ kind: 'scene', entry, group: UNASSIGNED_GROUP });
  }
  return items;
}
