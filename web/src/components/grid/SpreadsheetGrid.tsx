import { useCallback, useMemo, useRef, type CSSProperties, type Key, type ReactNode } from 'react';
import { buildDisplayOrder, dataIndexAt, navigableColumns } from './cellRange';
import { gridColumnTemplate } from './columnWidths';
import { DeleteGutter } from './DeleteGutter';
import { GridContext, type GridContextValue } from './GridContext';
import { GridHeader, type SortState } from './GridHeader';
import { GridRow } from './GridRow';
import type { CellChange } from './types';
import { useColumnWidths } from './useColumnWidths';
import { useElementHeight } from './useElementHeight';
import { useGridClipboard } from './useGridClipboard';
import { useGridKeyboard } from './useGridKeyboard';
import { useGridSelection } from './useGridSelection';
import { useRowFocus } from './useRowFocus';
import { useStableCallback } from './useStableCallback';
import { useLightRows } from './useLightRows';
import { useVirtualRows } from './useVirtualRows';
import { VirtualSpace } from './VirtualSpace';

export interface SpreadsheetGridProps {
  headers: readonly string[];
  rows: readonly (readonly string[] | undefined)[];
  onRowChange: (row: number, col: number, text: string) => void;
  onBatchChange?: (changes: CellChange[]) => void;
  onAddRow: () => void;
  /** Least number of display rows in natural mode. */
  minRows?: number;
  /**
   * A custom cell's content, or null/undefined for the default text cell. In
   * a light row (drawn while the grid scrolls) it may be a plain drawing of
   * the cell, without its controls; the row becomes live before any press.
   */
  renderCell?: (row: number, col: number, light: boolean) => ReactNode;
  renderRowNumber?: (row: number) => ReactNode;
  getSuggestion?: (row: number, col: number) => string | null | undefined;
  onRowBlur?: (row: number) => void;
  /** With it, a delete gutter is drawn beside the rows. */
  onDeleteRow?: (row: number) => void;
  /** The display order by data index while a sort or filter is active. */
  rowOrder?: readonly number[] | null;
  columnWidths?: readonly (string | null | undefined)[];
  fixedColumns?: ReadonlySet<number>;
  contentSizedColumns?: ReadonlySet<number>;
  collapsedColumns?: ReadonlySet<number>;
  hiddenColumns?: ReadonlySet<number>;
  onColumnCollapseToggle?: (col: number) => void;
  sortableColumns?: ReadonlySet<number>;
  sortState?: SortState | null;
  onToggleSort?: (col: number) => void;
  /** Columns whose cells hold the owner's own data rather than text. */
  customCols?: readonly number[];
  onFillDown?: (sourceRow: number, targetRows: number[], col: number) => void;
  onCustomColCopy?: (rows: number[], col: number) => void;
  onCustomColPaste?: (rows: number[], col: number) => void;
  /** A plain press on any cell of an expanded column. */
  onCustomColSelect?: (row: number, col: number) => void;
  /** One value per data row for the owner's custom cells; a row is drawn again when its value changes. */
  extraRowData?: readonly unknown[];
  /** Owner state read by custom cells; every drawn row is drawn again when it changes. */
  renderContext?: unknown;
  /**
   * The identity of the record shown in a data row, kept by its drawn row
   * across inserts, deletions and new orders; the data index without it.
   */
  rowKey?: (dataRow: number) => Key;
}

const NO_COLUMNS: ReadonlySet<number> = new Set();
const NOTHING = () => null;
// Rows are keyed by their record's number; the one spacer among them by a text.
const GAP_KEY = 'gap';

/** The editing table of the bulk screens: virtualised text rows owned by the caller. */
export function SpreadsheetGrid(props: SpreadsheetGridProps) {
  const {
    headers,
    rows,
    minRows = 20,
    rowOrder,
    renderRowNumber,
    onDeleteRow,
    extraRowData,
    renderContext,
    customCols,
    rowKey,
  } = props;
  const hiddenColumns = props.hiddenColumns ?? NO_COLUMNS;
  const collapsedColumns = props.collapsedColumns ?? NO_COLUMNS;

  const scrollRef = useRef<HTMLDivElement>(null);
  const tableRef = useRef<HTMLDivElement>(null);
  const headerRef = useRef<HTMLDivElement>(null);

  const ordered = !!rowOrder;
  const rowCount = rows.length;
  const displayOrder = useMemo(() => buildDisplayOrder(rowOrder, rowCount, minRows), [rowOrder, rowCount, minRows]);
  const displayCount = displayOrder.length;
  const positions = useMemo(() => {
    if (!rowOrder) return null;
    const map = new Map<number, number>();
    rowOrder.forEach((dataRow, position) => {
      if (!map.has(dataRow)) map.set(dataRow, position);
    });
    return map;
  }, [rowOrder]);
  const positionOf = useStableCallback((dataRow: number): number | undefined => {
    if (positions) return positions.get(dataRow);
    return dataRow >= 0 && dataRow < displayCount ? dataRow : undefined;
  });
  const navigable = useMemo(
    () => navigableColumns(headers.length, hiddenColumns, collapsedColumns),
    [headers, hiddenColumns, collapsedColumns],
  );

  const { tableMinWidth, displayWidths } = useColumnWidths({
    headerRef,
    scrollContainerRef: scrollRef,
    headers,
    columnWidths: props.columnWidths,
    sortedColumn: props.sortState?.column ?? null,
    hiddenColumns,
    collapsedColumns,
    fixedColumns: props.fixedColumns,
    contentSizedColumns: props.contentSizedColumns,
  });
  const headerHeight = useElementHeight(headerRef);

  // The row holding the focus stays drawn, so that a scroll never takes away the cell being edited.
  const focusedPosition = useStableCallback((): number | null => {
    const active = document.activeElement;
    if (!active || !tableRef.current?.contains(active)) return null;
    const index = active.closest('[role="row"][data-index]')?.getAttribute('data-index');
    return index == null ? null : Number(index);
  });
  const virtual = useVirtualRows({
    scrollRef,
    count: displayCount,
    headerHeight,
    rowOrder,
    heldPosition: focusedPosition,
  });
  const keyOf = useCallback((dataRow: number): Key => (rowKey ? rowKey(dataRow) : dataRow), [rowKey]);
  const keyAt = (position: number): Key => keyOf(dataIndexAt(displayOrder, position));
  const drawnKeys = virtual.items.map((item) => keyAt(item.index));
  const lightRows = useLightRows(
    drawnKeys,
    Math.max(
      0,
      virtual.items.findIndex((item) => item.index >= virtual.firstInView),
    ),
    virtual.scrolling,
  );
  const makeLive = useStableCallback((position: number, now?: boolean) =>
    lightRows.makeLive(keyAt(position), now ?? true),
  );
  const selection = useGridSelection({ displayCount, onCellSelect: props.onCustomColSelect });
  const rowFocus = useRowFocus({ tracked: !!onDeleteRow, onRowBlur: props.onRowBlur });

  const onRowChange = useStableCallback(props.onRowChange);
  const onAddRow = useStableCallback(props.onAddRow);
  const renderCell = useStableCallback((row: number, col: number, light: boolean): ReactNode =>
    props.renderCell?.(row, col, light),
  );
  const renderNumber = useStableCallback((row: number): ReactNode => props.renderRowNumber?.(row));
  const toggleSort = useStableCallback((col: number) => props.onToggleSort?.(col));
  const toggleCollapse = useStableCallback((col: number) => props.onColumnCollapseToggle?.(col));

  const keyboard = useGridKeyboard({
    tableRef,
    displayOrder,
    positionOf,
    rowCount,
    ordered,
    navigable,
    onAddRow,
    onRowChange,
    getSuggestion: props.getSuggestion,
    scrollToPosition: virtual.scrollToPosition,
    extendSelectionDown: selection.extendDown,
    makeLive,
  });

  useGridClipboard({
    tableRef,
    selection: selection.selection,
    rows,
    headers,
    displayOrder,
    customCols,
    onRowChange,
    onBatchChange: props.onBatchChange,
    onAddRow,
    onFillDown: props.onFillDown,
    onCustomColCopy: props.onCustomColCopy,
    onCustomColPaste: props.onCustomColPaste,
  });

  // Every loss of focus commits; in natural mode the last row (or one past it) grows the store.
  const commitCell = useStableCallback((dataRow: number, col: number, text: string) => {
    props.onRowChange(dataRow, col, text);
    if (!ordered && dataRow >= rowCount - 1) props.onAddRow();
  });

  const gridContext = useMemo<GridContextValue>(
    () => ({
      focusRowBelow: keyboard.focusRowBelow,
      focusNeighbour: keyboard.focusNeighbour,
      columnName: (col: number) => headers[col],
    }),
    [keyboard.focusRowBelow, keyboard.focusNeighbour, headers],
  );

  const customSet = useMemo(() => new Set(customCols ?? []), [customCols]);
  const hasText = useStableCallback((position: number) => {
    const row = rows[dataIndexAt(displayOrder, position)];
    return !!row?.some((text, col) => !customSet.has(col) && (text ?? '').trim() !== '');
  });
  const dataIndexOf = useStableCallback((position: number) => dataIndexAt(displayOrder, position));

  const normalized = selection.normalized;
  // Every row takes its columns from this one template, set once on the grid.
  const tableStyle = useMemo(
    () =>
      ({
        minWidth: tableMinWidth,
        '--grid-columns': gridColumnTemplate(displayWidths, hiddenColumns),
      }) as CSSProperties,
    [tableMinWidth, displayWidths, hiddenColumns],
  );

  // A scroll event within the drawn rows changes none of these: the rows'
  // drawing is kept, and the event costs no row's props or suggestions.
  const isLight = lightRows.isLight;
  const getSuggestion = props.getSuggestion;
  const drawsCells = !!props.renderCell;
  const drawsNumbers = !!renderRowNumber;
  const drawnRows = useMemo(
    () =>
      virtual.items.flatMap((item, i) => {
        const position = item.index;
        const dataRow = dataIndexAt(displayOrder, position);
        const rowSelection =
          normalized && position >= normalized.startRow && position <= normalized.endRow ? normalized : null;
        const key = keyOf(dataRow);
        // The room of the rows between a held row and the others.
        const before = virtual.items[i - 1];
        const gap = before ? item.start - before.end : 0;
        const row = (
          <GridRow
            key={key}
            light={isLight(key)}
            makeLive={makeLive}
            position={position}
            dataRow={dataRow}
            row={rows[dataRow]}
            extraData={extraRowData?.[dataRow]}
            selection={rowSelection}
            suggestions={headers.map((_, col) =>
              hiddenColumns.has(col) ? null : (getSuggestion?.(dataRow, col) ?? null),
            )}
            renderContext={renderContext}
            headers={headers}
            collapsedColumns={collapsedColumns}
            hiddenColumns={hiddenColumns}
            isLast={position === displayCount - 1}
            measureRow={virtual.measureRow}
            renderCell={drawsCells ? renderCell : NOTHING}
            renderRowNumber={drawsNumbers ? renderNumber : undefined}
            pressCell={selection.pressCell}
            enterCell={selection.enterCell}
            focusTextCell={selection.focusCell}
            handleKeyDown={keyboard.handleKeyDown}
            commitCell={commitCell}
            rowPointerEnter={rowFocus.rowPointerEnter}
            rowFocus={rowFocus.rowFocus}
            rowBlur={rowFocus.rowBlur}
          />
        );
        return gap > 0 ? [<VirtualSpace key={GAP_KEY} height={gap} />, row] : [row];
      }),
    [
      virtual.items,
      virtual.measureRow,
      displayOrder,
      keyOf,
      isLight,
      normalized,
      rows,
      extraRowData,
      headers,
      getSuggestion,
      renderContext,
      collapsedColumns,
      hiddenColumns,
      displayCount,
      drawsCells,
      drawsNumbers,
      makeLive,
      renderCell,
      renderNumber,
      selection.pressCell,
      selection.enterCell,
      selection.focusCell,
      keyboard.handleKeyDown,
      commitCell,
      rowFocus.rowPointerEnter,
      rowFocus.rowFocus,
      rowFocus.rowBlur,
    ],
  );

  return (
    <GridContext.Provider value={gridContext}>
      <div className="flex min-h-0 flex-1 items-stretch gap-1.5" onMouseLeave={rowFocus.gridPointerLeave}>
        <div ref={scrollRef} className="min-w-0 flex-1 overflow-auto rounded-md border">
          <div ref={tableRef} role="table" className="text-sm" style={tableStyle}>
            <GridHeader
              headerRef={headerRef}
              headers={headers}
              hiddenColumns={hiddenColumns}
              collapsedColumns={collapsedColumns}
              sortableColumns={props.sortableColumns}
              sortState={props.sortState}
              onToggleSort={props.onToggleSort && toggleSort}
              onColumnCollapseToggle={props.onColumnCollapseToggle && toggleCollapse}
            />
            <div role="rowgroup">
              <VirtualSpace height={virtual.spaceBefore} />
              {drawnRows}
              <VirtualSpace height={virtual.spaceAfter} />
            </div>
          </div>
        </div>
        {onDeleteRow && (
          <DeleteGutter
            items={virtual.items}
            scrollRef={scrollRef}
            hoveredRow={rowFocus.hoveredRow}
            focusedRow={rowFocus.focusedRow}
            hasText={hasText}
            dataIndexOf={dataIndexOf}
            onDeleteRow={onDeleteRow}
          />
        )}
      </div>
    </GridContext.Provider>
  );
}

export type { SortState };
