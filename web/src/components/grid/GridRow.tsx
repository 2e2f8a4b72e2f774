import { memo, type FocusEvent, type KeyboardEvent, type MouseEvent, type ReactNode } from 'react';
import { cn } from '../ui';
import { rangeContains, type CellRange } from './cellRange';
import { shownOnOneLine } from './oneLineText';
import { lightTextCellClass, TextCellEditor } from './TextCellEditor';
import type { CellTextAccess } from './useGridKeyboard';

export interface GridRowProps {
  position: number;
  dataRow: number;
  row: readonly string[] | undefined;
  extraData: unknown;
  /** The normalised selection when it reaches this row, else null. */
  selection: CellRange | null;
  /** The suggestion per column, drawn as the empty cell's placeholder. */
  suggestions: readonly (string | null)[];
  renderContext: unknown;
  headers: readonly string[];
  collapsedColumns: ReadonlySet<number>;
  hiddenColumns: ReadonlySet<number>;
  isLast: boolean;
  /** Drawn without editors (see useLightRows). */
  light: boolean;
  // Every callback below has a fixed identity.
  measureRow: (element: Element | null) => void;
  renderCell: (dataRow: number, col: number, light: boolean) => ReactNode;
  renderRowNumber: ((dataRow: number) => ReactNode) | undefined;
  pressCell: (event: MouseEvent, position: number, col: number, dataRow: number) => void;
  enterCell: (event: MouseEvent, position: number, col: number) => void;
  focusTextCell: (position: number, col: number) => void;
  handleKeyDown: (event: KeyboardEvent, position: number, col: number, text: CellTextAccess) => void;
  commitCell: (dataRow: number, col: number, text: string) => void;
  rowPointerEnter: (position: number) => void;
  rowFocus: (position: number) => void;
  rowBlur: (event: FocusEvent<HTMLElement>, dataRow: number) => void;
  makeLive: (position: number) => void;
}

function GridRowView({
  position,
  dataRow,
  row,
  selection,
  suggestions,
  headers,
  collapsedColumns,
  hiddenColumns,
  isLast,
  light,
  measureRow,
  renderCell,
  renderRowNumber,
  pressCell,
  enterCell,
  focusTextCell,
  handleKeyDown,
  commitCell,
  rowPointerEnter,
  rowFocus,
  rowBlur,
  makeLive,
}: GridRowProps) {
  return (
    // Each row lays out on its own (no table around the rows, layout
    // contained), so a row scrolled in or a keypress lays out that row, not
    // every drawn row; with its paint contained, the browser keeps a drawn
    // row's recorded paint while the view scrolls over it. Its columns come
    // from the grid's template.
    <div
      ref={measureRow}
      role="row"
      data-index={position}
      className={cn(
        'grid border-b [contain:layout_paint_style] [grid-template-columns:var(--grid-columns)] hover:bg-muted/40',
        isLast && 'border-b-0',
      )}
      // The pointer comes to a row before it presses on it: a light row is live by then.
      onMouseEnter={() => {
        if (light) makeLive(position);
        rowPointerEnter(position);
      }}
      onFocus={() => rowFocus(position)}
      onBlur={(event) => rowBlur(event, dataRow)}
    >
      <div role="cell" className="select-none text-center text-xs leading-8 text-muted-foreground">
        {renderRowNumber ? renderRowNumber(dataRow) : dataRow + 1}
      </div>
      {headers.map((_, col) => {
        if (hiddenColumns.has(col)) return null;
        const collapsed = collapsedColumns.has(col);
        const selected = rangeContains(selection, position, col);
        const custom = renderCell(dataRow, col, light);
        const onMouseDown = collapsed ? undefined : (event: MouseEvent) => pressCell(event, position, col, dataRow);
        const onMouseEnter = collapsed ? undefined : (event: MouseEvent) => enterCell(event, position, col);
        if (light && (custom == null || custom === false)) {
          const value = row?.[col] ?? '';
          return (
            <div
              key={col}
              role="cell"
              className={lightTextCellClass({ value, collapsed, selected })}
              onMouseDown={onMouseDown}
              onMouseEnter={onMouseEnter}
            >
              {value === '' ? suggestions[col] : shownOnOneLine(value)}
            </div>
          );
        }
        return (
          <div
            key={col}
            role="cell"
            className={cn('min-w-0', collapsed && 'overflow-hidden')}
            onMouseDown={onMouseDown}
            onMouseEnter={onMouseEnter}
          >
            {custom != null && custom !== false ? (
              <div
                className={cn(
                  'h-full px-1 py-0.5',
                  selected && 'bg-primary/10',
                  collapsed && 'invisible pointer-events-none',
                )}
              >
                {custom}
              </div>
            ) : (
              <TextCellEditor
                value={row?.[col] ?? ''}
                onCommit={commitCell}
                dataRow={dataRow}
                col={col}
                label={headers[col]}
                collapsed={collapsed}
                selected={selected}
                placeholder={suggestions[col]}
                onFocus={() => {
                  if (!collapsed) focusTextCell(position, col);
                }}
                onKeyDown={(event, text) => handleKeyDown(event, position, col, text)}
              />
            )}
          </div>
        );
      })}
    </div>
  );
}

function sameList(a: readonly unknown[], b: readonly unknown[]): boolean {
  return a === b || (a.length === b.length && a.every((item, i) => Object.is(item, b[i])));
}

function sameRowProps(previous: GridRowProps, next: GridRowProps): boolean {
  for (const key of Object.keys(next) as (keyof GridRowProps)[]) {
    if (key === 'suggestions') {
      if (!sameList(previous.suggestions, next.suggestions)) return false;
    } else if (!Object.is(previous[key], next[key])) {
      return false;
    }
  }
  return true;
}

/** One drawn row; drawn again only when one of its own inputs changes. */
export const GridRow = memo(GridRowView, sameRowProps);
