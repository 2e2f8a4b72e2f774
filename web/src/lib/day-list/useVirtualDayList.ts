import { useMemo, useRef } from 'react';
import type { StoryDay } from '../../api/types';
import { useElementHeight, useVirtualRows } from '../../components/grid';
import { dayListItems, type DayListItem } from './dayListItems';

export interface VirtualDayListInput<T> {
  days: readonly { story_day: StoryDay; scenes: readonly T[] }[];
  unassigned: readonly T[];
  /** The height assumed for a line not yet drawn. */
  estimatedRowHeight: number;
  /** Room above the sticky header inside the scroll container (its padding). */
  paddingTop?: number;
  /** Lines drawn beyond each edge of the view. */
  overscanRows?: number;
}

/**
 * The lines of a day-grouped scene list that are in view, inside the scroll
 * container of `scrollRef`, below the sticky header of `headerRef`; a new
 * list (another episode filter) starts at the top again.
 */
export function useVirtualDayList<T>({
  days,
  unassigned,
  estimatedRowHeight,
  paddingTop = 0,
  overscanRows,
}: VirtualDayListInput<T>) {
  const scrollRef = useRef<HTMLDivElement>(null);
  const headerRef = useRef<HTMLDivElement>(null);
  const items: DayListItem<T>[] = useMemo(() => dayListItems(days, unassigned), [days, unassigned]);
  const headerHeight = useElementHeight(headerRef) + paddingTop;
  const virtual = useVirtualRows({
    scrollRef,
    count: items.length,
    headerHeight,
    rowOrder: items,
    estimatedRowHeight,
    overscanRows,
  });
  return { scrollRef, headerRef, items, virtual };
}
