import {
  defaultRangeExtractor,
  useVirtualizer,
  type Range,
  type VirtualItem,
  type Virtualizer,
} from '@tanstack/react-virtual';
import { useEffect, useLayoutEffect, useRef, useState, type RefObject } from 'react';
import { flushSync } from 'react-dom';
import { useStableCallback } from './useStableCallback';

export const ESTIMATED_ROW_HEIGHT_PX = 48;
export const OVERSCAN_ROWS = 10;
/** Rows beyond each edge of the view that must be drawn for a scroll to leave the drawn rows as they are. */
export const URGENT_OVERSCAN_ROWS = 3;

export interface VirtualRowsInput {
  scrollRef: RefObject<HTMLElement | null>;
  count: number;
  /** Height of the sticky header above the rows inside the scroll container. */
  headerHeight: number;
  /** A new order object scrolls back to the top. */
  rowOrder: readonly unknown[] | null | undefined;
  /** The height assumed for a row not yet drawn. */
  estimatedRowHeight?: number;
  /** Rows drawn beyond each edge of the view. */
  overscanRows?: number;
  /**
   * The display position of a row that stays drawn wherever the view goes
   * (the row holding the focus), read whenever the drawn range changes; null for none.
   */
  heldPosition?: () => number | null;
}

export interface VirtualRows {
  /**
   * The drawn rows by display position, with offsets inside the scroll
   * container; the held row may lie apart from the others.
   */
  items: VirtualItem[];
  /** Heights of the spacer rows before and after the drawn rows; 0 means none. */
  spaceBefore: number;
  spaceAfter: number;
  /** Measures a drawn row element carrying `data-index`. */
  measureRow: (element: Element | null) => void;
  /** Brings a display position into view with the least movement. */
  scrollToPosition: (position: number) => void;
  /** The view moved from where it last rested, within the last moments. */
  scrolling: boolean;
  /** The display position of the first row in view. */
  firstInView: number;
}

/**
 * A row's height from the resize observer's entry, which is read after the
 * browser's own layout. A row just written by React and measured from its ref
 * would force a layout in the middle of the scroll path, so it keeps its known
 * (or estimated) height until its first observation, which comes before the
 * frame is painted.
 */
function measureFromObserver(
  element: Element,
  entry: ResizeObserverEntry | undefined,
  instance: Virtualizer<HTMLElement, Element>,
): number {
  const box = entry?.borderBoxSize?.[0];
  if (box) return Math.round(box.blockSize);
  const index = instance.indexFromElement(element);
  const known = instance.itemSizeCache.get(instance.options.getItemKey(index));
  if (known !== undefined) return known;
  // Without observations (no ResizeObserver), the element is read as it is.
  return typeof ResizeObserver === 'undefined'
    ? (element as HTMLElement).offsetHeight
    : instance.options.estimateSize(index);
}

interface IndexRange {
  start: number;
  end: number;
}

function rangeOf(items: readonly VirtualItem[]): IndexRange | null {
  const first = items[0];
  const last = items[items.length - 1];
  return first && last ? { start: first.index, end: last.index } : null;
}

const sameRange = (a: IndexRange | null, b: IndexRange | null) =>
  a === b || (!!a && !!b && a.start === b.start && a.end === b.end);

/**
 * The wanted rows' range as drawn once the page was last idle: a scroll's
 * drawing keeps it, and a timer after the frame, when the browser has painted
 * and waits for the next one, draws the new range. One timer waits at a time
 * and takes the range wanted when it fires, so a long scroll does not put it
 * off frame after frame.
 */
function useSettledRange(wanted: IndexRange | null): IndexRange | null {
  const [settled, setSettled] = useState(wanted);
  const latest = useRef(wanted);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useLayoutEffect(() => {
    latest.current = wanted;
    if (sameRange(settled, wanted) || timer.current !== undefined) return;
    timer.current = setTimeout(() => {
      timer.current = undefined;
      flushSync(() => setSettled(latest.current));
    });
  });
  useEffect(() => () => clearTimeout(timer.current), []);
  return settled;
}

/**
 * The rows drawn now. While the rows in view and a few beyond each edge are
 * among those drawn when the page was last idle, those stay drawn: a scroll
 * then draws and removes no row in its own frame, and the new overscan rows,
 * whose drawing costs more than a frame's slack in WebKit, and the removal of
 * the rows left behind come after the frame. A scroll that reaches past them,
 * such as a jump, draws every wanted row at once, so that rows whose height is
 * still only estimated cover the view in the frame that shows it.
 */
function drawnItems(
  instance: Virtualizer<HTMLElement, Element>,
  wanted: VirtualItem[],
  settled: IndexRange | null,
): VirtualItem[] {
  const first = wanted[0];
  const last = wanted[wanted.length - 1];
  const view = instance.range;
  if (!first || !last || !view || !settled) return wanted;
  const lastIndex = instance.options.count - 1;
  const start = Math.max(0, view.startIndex - URGENT_OVERSCAN_ROWS);
  const end = Math.min(lastIndex, view.endIndex + URGENT_OVERSCAN_ROWS);
  if (start < settled.start || end > settled.end) return wanted;
  const to = Math.min(lastIndex, settled.end);
  if (settled.start === first.index && to === last.index) return wanted;
  // A row outside the wanted ones has no item of this drawing; its
  // measurement is shifted as the wanted ones are.
  const shift = (instance.measurementsCache[first.index]?.start ?? first.start) - first.start;
  const items: VirtualItem[] = [];
  for (let index = settled.start; index <= to; index++) {
    const isWanted = index >= first.index && index <= last.index;
    const item = isWanted ? wanted[index - first.index] : instance.measurementsCache[index];
    if (item) items.push(isWanted ? item : shifted(item, shift));
  }
  return items;
}

const sameItems = (a: readonly VirtualItem[], b: readonly VirtualItem[]) =>
  a.length === b.length &&
  a.every((item, i) => {
    const other = b[i];
    return !!other && item.index === other.index && item.start === other.start && item.size === other.size;
  });

/**
 * The drawn items, the same array while their rows and places stay: most
 * scroll events move the view within the drawn rows, and the rows' drawing
 * is then kept as it is rather than built again for each.
 */
function useStableItems(items: VirtualItem[]): VirtualItem[] {
  const kept = useRef(items);
  if (!sameItems(kept.current, items)) kept.current = items;
  return kept.current;
}

function shifted(item: VirtualItem, by: number): VirtualItem {
  return by === 0 ? item : { ...item, start: item.start - by, end: item.end - by };
}

/**
 * The virtual list's rows: those around the view and, apart from them, the
 * held row. The held row's element is then never removed while it is held,
 * so an edit in it keeps its text, its caret and the focus whatever the
 * scroll; being one row outside the view, it is neither drawn again nor
 * laid out by a scroll (rows contain their layout and paint).
 */
function keepingHeld(range: Range, held: number | null): number[] {
  const indexes = defaultRangeExtractor(range);
  const first = indexes[0];
  const last = indexes[indexes.length - 1];
  if (held === null || first === undefined || last === undefined || held < 0 || held >= range.count) return indexes;
  if (held < first) return [held, ...indexes];
  if (held > last) return [...indexes, held];
  return indexes;
}

/** The rows around the view, and the held row when it lies apart from them. */
function splitHeld(items: VirtualItem[]): { around: VirtualItem[]; held: VirtualItem | null } {
  const [first, second] = items;
  if (first && second && second.index - first.index > 1) return { around: items.slice(1), held: first };
  const last = items[items.length - 1];
  const beforeLast = items[items.length - 2];
  if (last && beforeLast && last.index - beforeLast.index > 1) return { around: items.slice(0, -1), held: last };
  return { around: items, held: null };
}

/** The drawn rows with the held row in its place among them, when it is not one of them. */
function withHeld(items: VirtualItem[], held: VirtualItem | null): VirtualItem[] {
  const first = items[0];
  const last = items[items.length - 1];
  if (!held || !first || !last) return held ? [held] : items;
  if (held.index < first.index) return [held, ...items];
  if (held.index > last.index) return [...items, held];
  return items;
}

export function useVirtualRows({
  scrollRef,
  count,
  headerHeight,
  rowOrder,
  estimatedRowHeight = ESTIMATED_ROW_HEIGHT_PX,
  overscanRows = OVERSCAN_ROWS,
  heldPosition,
}: VirtualRowsInput): VirtualRows {
  const rangeExtractor = useStableCallback((range: Range) => keepingHeld(range, heldPosition?.() ?? null));
  const virtualizer = useVirtualizer({
    count,
    getScrollElement: () => scrollRef.current,
    estimateSize: () => estimatedRowHeight,
    overscan: overscanRows,
    // The rows start below the sticky header, which also covers the top of the view.
    scrollMargin: headerHeight,
    scrollPaddingStart: headerHeight,
    // A scroll draws its new rows in the same frame: left to React's scheduler
    // they come a frame late in WebKit, which paints the old rows over a blank
    // view after every jump. (Measurements from a row's ref, during React's
    // commit, are not flushed synchronously.)
    useFlushSync: true,
    measureElement: measureFromObserver,
    rangeExtractor,
  });

  useLayoutEffect(() => {
    const container = scrollRef.current;
    if (container) container.scrollTop = 0;
  }, [scrollRef, rowOrder]);

  const { around: wanted, held } = splitHeld(virtualizer.getVirtualItems());
  const settled = useSettledRange(rangeOf(wanted));
  const items = useStableItems(withHeld(drawnItems(virtualizer, wanted, settled), held));
  const total = virtualizer.getTotalSize();
  const first = items[0];
  const last = items[items.length - 1];
  const spaceBefore = first ? Math.max(0, first.start - headerHeight) : 0;
  const spaceAfter = last ? Math.max(0, total - (last.end - headerHeight)) : 0;

  // A scroll event that leaves the view where it rested (a scroll to the top
  // on mounting) is no scroll.
  const offset = virtualizer.scrollOffset ?? 0;
  const restingOffset = useRef(offset);
  if (!virtualizer.isScrolling) restingOffset.current = offset;
  const scrolling = virtualizer.isScrolling && offset !== restingOffset.current;

  const scrollToPosition = useStableCallback((position: number) => {
    virtualizer.scrollToIndex(position, { align: 'auto' });
  });

  return {
    items,
    spaceBefore,
    spaceAfter,
    measureRow: virtualizer.measureElement,
    scrollToPosition,
    scrolling,
    firstInView: virtualizer.range?.startIndex ?? 0,
  };
}
