import { useLayoutEffect, useMemo, useState, type RefObject } from 'react';
import {
  measureHeaderFit,
  resolveColumnWidths,
  ROW_NUMBER_WIDTH_PX,
  shareSurplusWidth,
  tableMinWidthOf,
  type ColumnWidth,
} from './columnWidths';

export interface ColumnWidthsInput {
  headerRef: RefObject<HTMLElement | null>;
  scrollContainerRef: RefObject<HTMLElement | null>;
  headers: readonly string[];
  columnWidths?: readonly (string | null | undefined)[] | undefined;
  /** The column of the grid's sort state, or null. */
  sortedColumn?: number | null | undefined;
  hiddenColumns?: ReadonlySet<number> | undefined;
  collapsedColumns?: ReadonlySet<number> | undefined;
  fixedColumns?: ReadonlySet<number> | undefined;
  contentSizedColumns?: ReadonlySet<number> | undefined;
}

export interface ColumnWidthsResult {
  tableMinWidth: number;
  /** Per column: the width to draw in px, or null for an automatic width. */
  displayWidths: ColumnWidth[];
}

const NO_FITS: readonly number[] = [];

function sameNumbers(a: readonly number[], b: readonly number[]): boolean {
  return a.length === b.length && a.every((n, i) => n === b[i]);
}

export function useColumnWidths({
  headerRef,
  scrollContainerRef,
  headers,
  columnWidths,
  sortedColumn,
  hiddenColumns,
  collapsedColumns,
  fixedColumns,
  contentSizedColumns,
}: ColumnWidthsInput): ColumnWidthsResult {
  const [headerFitPx, setHeaderFitPx] = useState<readonly number[]>(NO_FITS);
  const [containerWidth, setContainerWidth] = useState(0);

  // Measured before paint, and only when the headers or the sort column change.
  useLayoutEffect(() => {
    const head = headerRef.current;
    if (!head) return;
    const fits = measureHeaderFit(head, headers, (column) => column === sortedColumn);
    // Equal fits keep the old list, so a header list made anew on every drawing cannot loop.
    setHeaderFitPx((current) => (sameNumbers(current, fits) ? current : fits));
  }, [headerRef, headers, sortedColumn]);

  useLayoutEffect(() => {
    const container = scrollContainerRef.current;
    if (!container) return;
    // clientWidth leaves out the border and a vertical scroll bar.
    const read = () => setContainerWidth(container.clientWidth);
    read();
    if (typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(read);
    observer.observe(container);
    return () => observer.disconnect();
  }, [scrollContainerRef]);

  const columnCount = headers.length;
  const resolved = useMemo(
    () =>
      resolveColumnWidths({
        columnCount,
        columnWidths,
        headerFitPx,
        hiddenColumns,
        collapsedColumns,
        contentSizedColumns,
      }),
    [columnCount, columnWidths, headerFitPx, hiddenColumns, collapsedColumns, contentSizedColumns],
  );
  const tableMinWidth = useMemo(() => tableMinWidthOf(resolved), [resolved]);
  const displayWidths = useMemo(
    () =>
      shareSurplusWidth({
        resolved,
        availableWidth: containerWidth - ROW_NUMBER_WIDTH_PX,
        collapsedColumns,
        fixedColumns,
      }),
    [resolved, containerWidth, collapsedColumns, fixedColumns],
  );
  return { tableMinWidth, displayWidths };
}
