import { useVirtualizer, type VirtualItem, type Virtualizer } from '@tanstack/react-virtual';
import { useLayoutEffect, type RefObject } from 'react';
import { useStableCallback } from './useStableCallback';

export const ESTIMATED_ROW_HEIGHT_PX = 48;
export const OVERSCAN_ROWS = 10;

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
}

export interface VirtualRows {
  /** The drawn rows by display position, with offsets inside the scroll container. */
  items: VirtualItem[];
  /** Heights of the spacer rows before and after the drawn rows; 0 means none. */
  spaceBefore: number;
  spaceAfter: number;
  /** Measures a drawn row element carrying `data-index`. */
  measureRow: (element: Element | null) => void;
  /** Brings a display position into view with the least movement. */
  scrollToPosition: (position: number) => void;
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

export function useVirtualRows({
  scrollRef,
  count,
  headerHeight,
  rowOrder,
  estimatedRowHeight = ESTIMATED_ROW_HEIGHT_PX,
  overscanRows = OVERSCAN_ROWS,
}: VirtualRowsInput): VirtualRows {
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
  });

  useLayoutEffect(() => {
    const container = scrollRef.current;
    if (container) container.scrollTop = 0;
  }, [scrollRef, rowOrder]);

  const items = virtualizer.getVirtualItems();
  const total = virtualizer.getTotalSize();
  const first = items[0];
  const last = items[items.length - 1];
  const spaceBefore = first ? Math.max(0, first.start - headerHeight) : 0;
  const spaceAfter = last ? Math.max(0, total - (last.end - headerHeight)) : 0;

  const scrollToPosition = useStableCallback((position: number) => {
    virtualizer.scrollToIndex(position, { align: 'auto' });
  });

  return {
    items,
    spaceBefore,
    spaceAfter,
    measureRow: virtualizer.measureElement,
    scrollToPosition,
  };
}
