// The grid's selection and display order as plain data: rows of a selection
// are display positions, columns are column indices.

/** Start is the anchor, end the moving corner. */
export interface CellRange {
  startRow: number;
  startCol: number;
  endRow: number;
  endCol: number;
}

/** Start ≤ end in both directions. */
export function normalizeRange(range: CellRange): CellRange {
  return {
    startRow: Math.min(range.startRow, range.endRow),
    startCol: Math.min(range.startCol, range.endCol),
    endRow: Math.max(range.startRow, range.endRow),
    endCol: Math.max(range.startCol, range.endCol),
  };
}

export function rangeContains(normalized: CellRange | null | undefined, row: number, col: number): boolean {
  return (
    !!normalized &&
    row >= normalized.startRow &&
    row <= normalized.endRow &&
    col >= normalized.startCol &&
    col <= normalized.endCol
  );
}

export function isSingleCell(normalized: CellRange): boolean {
  return normalized.startRow === normalized.endRow && normalized.startCol === normalized.endCol;
}

/** The rows shown, by data index: the owner's order, or 0 … max(rows, minRows) − 1. */
export function buildDisplayOrder(
  rowOrder: readonly number[] | null | undefined,
  rowCount: number,
  minRows: number,
): readonly number[] {
  if (rowOrder) return rowOrder;
  return Array.from({ length: Math.max(rowCount, minRows) }, (_, i) => i);
}

/** The data index shown at a display position; the position itself where the order has no entry. */
export function dataIndexAt(order: readonly number[], position: number): number {
  return order[position] ?? position;
}

/** Column indices the keyboard moves through, ascending. */
export function navigableColumns(
  columnCount: number,
  hidden: ReadonlySet<number> | undefined,
  collapsed: ReadonlySet<number> | undefined,
): number[] {
  const columns: number[] = [];
  for (let col = 0; col < columnCount; col++) {
    if (!hidden?.has(col) && !collapsed?.has(col)) columns.push(col);
  }
  return columns;
}
