// A list of cards of any height, drawn only where the view shows them (with a
// margin): a season has thousands of scenes, and drawing every card of the
// Scenes list took seconds in one frame.
import { useVirtualizer } from '@tanstack/react-virtual';
import {
  useEffect,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type FocusEvent,
  type Key,
  type ReactNode,
} from 'react';
import { cn } from '../ui';
import { drawnIndices } from './drawnIndices';
import { offsetWithin, scrollParentOf } from './scrollParent';

const INDEX_ATTRIBUTE = 'data-card-index';
/** Cards drawn beyond each edge of the view. */
const OVERSCAN_CARDS = 6;

export interface VirtualCardListProps {
  count: number;
  /** The identity of the record at an index, kept across inserts and deletions. */
  itemKey: (index: number) => Key;
  renderItem: (index: number) => ReactNode;
  /** The height assumed for a card not yet drawn, in px, or per card where they differ much. */
  estimatedHeight: number | ((index: number) => number);
  /** Room between two cards, in px. */
  gap?: number;
  /** Cards that stay drawn wherever the view is, such as one holding an open form. */
  keptKeys?: readonly Key[];
  className?: string;
  'aria-label'?: string;
}

/**
 * The cards sit in a list of their full height inside the nearest scrolling
 * ancestor, each told to assistive technology as one of `count` at its place.
 * A card that holds the focus stays drawn until the focus leaves it.
 */
export function VirtualCardList({
  count,
  itemKey,
  renderItem,
  estimatedHeight,
  gap = 0,
  keptKeys,
  className,
  'aria-label': ariaLabel,
}: VirtualCardListProps) {
  const listRef = useRef<HTMLDivElement>(null);
  const [scroller, setScroller] = useState<HTMLElement | null>(null);
  // Where the list starts inside the scrolled content: what stands above it.
  const [margin, setMargin] = useState(0);
  const [focusedKey, setFocusedKey] = useState<Key | null>(null);

  const measureMargin = () => {
    const list = listRef.current;
    if (!list) return;
    const parent = scroller ?? scrollParentOf(list);
    if (!parent) return;
    if (parent !== scroller) setScroller(parent);
    const offset = Math.round(offsetWithin(list, parent));
    setMargin((current) => (current === offset ? current : offset));
  };
  const latestMeasure = useRef(measureMargin);
  useLayoutEffect(() => {
    latestMeasure.current = measureMargin;
  });
  // What stands above the list changes with the owner's drawing (a form, a
  // message), which hands the list new cards; the list's own drawing as it
  // scrolls moves nothing above it and is not held up by a layout here...
  useLayoutEffect(() => latestMeasure.current(), [renderItem, count, keptKeys]);
  // ...or with the width of the view, which wraps it anew.
  useEffect(() => {
    if (!scroller || typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(() => latestMeasure.current());
    observer.observe(scroller);
    return () => observer.disconnect();
  }, [scroller]);

  const wantedKeys = useMemo(
    () => (focusedKey === null ? (keptKeys ?? []) : [focusedKey, ...(keptKeys ?? [])]),
    [focusedKey, keptKeys],
  );
  const wantedIndices = useMemo(() => {
    const found = new Map<Key, number>();
    if (wantedKeys.length === 0) return found;
    const wanted = new Set(wantedKeys);
    for (let index = 0; index < count && found.size < wanted.size; index++) {
      const key = itemKey(index);
      if (wanted.has(key)) found.set(key, index);
    }
    return found;
  }, [wantedKeys, count, itemKey]);
  const focusedIndex = focusedKey === null ? -1 : (wantedIndices.get(focusedKey) ?? -1);
  const keptIndices = useMemo(
    () => (keptKeys ?? []).flatMap((key) => wantedIndices.get(key) ?? []),
    [keptKeys, wantedIndices],
  );

  const virtualizer = useVirtualizer({
    count,
    getScrollElement: () => scroller,
    estimateSize: typeof estimatedHeight === 'number' ? () => estimatedHeight : estimatedHeight,
    getItemKey: itemKey,
    overscan: OVERSCAN_CARDS,
    gap,
    scrollMargin: margin,
    indexAttribute: INDEX_ATTRIBUTE,
    rangeExtractor: (range) => drawnIndices(range, focusedIndex, keptIndices),
  });

  const cardOf = (target: EventTarget | null): Element | null =>
    target instanceof Element ? target.closest(`[${INDEX_ATTRIBUTE}]`) : null;
  const onFocus = (event: FocusEvent) => {
    const card = cardOf(event.target);
    if (!card || !listRef.current?.contains(card)) return;
    const key = itemKey(Number(card.getAttribute(INDEX_ATTRIBUTE)));
    setFocusedKey((current) => (current === key ? current : key));
  };
  // Once the focus has settled outside the list; a window that lost the
  // focus keeps its focused element, which is still the card's.
  const onBlur = () => {
    setTimeout(() => {
      if (!listRef.current?.contains(document.activeElement)) setFocusedKey(null);
    });
  };

  return (
    <div
      ref={listRef}
      role="list"
      aria-label={ariaLabel}
      className={cn('relative shrink-0', className)}
      style={{ height: virtualizer.getTotalSize() }}
      onFocus={onFocus}
      onBlur={onBlur}
    >
      {virtualizer.getVirtualItems().map((item) => (
        <div
          key={item.key}
          ref={virtualizer.measureElement}
          role="listitem"
          aria-setsize={count}
          aria-posinset={item.index + 1}
          {...{ [INDEX_ATTRIBUTE]: item.index }}
          className="absolute left-0 top-0 w-full"
          style={{ transform: `translateY(${item.start - margin}px)` }}
        >
          {renderItem(item.index)}
        </div>
      ))}
    </div>
  );
}
