// Fill-down, copy and paste of the grid as plain steps over the selection and
// display order; the hook carries them out on key presses and paste events.
import { dataIndexAt, type CellRange } from './cellRange';
import { formatClipboardText, parseClipboardText } from './clipboardText';
import type { CellChange } from './types';

type Rows = readonly (readonly string[] | undefined)[];

function cellText(rows: Rows, row: number, col: number): string {
  return rows[row]?.[col] ?? '';
}

/** Data indices of the selection's display rows, top to bottom. */
export function selectionDataRows(normalized: CellRange, order: readonly number[]): number[] {
  const result: number[] = [];
  for (let position = normalized.startRow; position <= normalized.endRow; position++) {
    result.push(dataIndexAt(order, position));
  }
  return result;
}

/** Every column from the first to the last, hidden and collapsed ones included. */
export function selectionColumns(normalized: CellRange): number[] {
  const result: number[] = [];
  for (let col = normalized.startCol; col <= normalized.endCol; col++) result.push(col);
  return result;
}

export interface FillDownPlan {
  custom: { source: number; targets: number[]; col: number }[];
  changes: CellChange[];
}

/** The top row's texts into the other rows; null when the selection has one row. */
export function planFillDown(
  normalized: CellRange,
  order: readonly number[],
  rows: Rows,
  customCols: ReadonlySet<number>,
): FillDownPlan | null {
  if (normalized.startRow === normalized.endRow) return null;
  const [source, ...targets] = selectionDataRows(normalized, order) as [number, ...number[]];
  const plan: FillDownPlan = { custom: [], changes: [] };
  for (const col of selectionColumns(normalized)) {
    if (customCols.has(col)) {
      plan.custom.push({ source, targets, col });
      continue;
    }
    const value = cellText(rows, source, col);
    for (const row of targets) plan.changes.push({ row, col, value });
  }
  return plan;
}

/** The selection as spreadsheets write it; a custom column's cell is empty. */
export function selectionToText(
  normalized: CellRange,
  order: readonly number[],
  rows: Rows,
  customCols: ReadonlySet<number>,
): string {
  const columns = selectionColumns(normalized);
  return formatClipboardText(
    selectionDataRows(normalized, order).map((row) =>
      columns.map((col) => (customCols.has(col) ? '' : cellText(rows, row, col))),
    ),
  );
}

export function isMultiValue(text: string): boolean {
  return text.includes('\n') || text.includes('\t');
}

/** One value into every text cell of the selection, trimmed. */
export function planSingleValuePaste(
  text: string,
  normalized: CellRange,
  order: readonly number[],
  customCols: ReadonlySet<number>,
): CellChange[] {
  const value = text.trim();
  const columns = selectionColumns(normalized).filter((col) => !customCols.has(col));
  return selectionDataRows(normalized, order).flatMap((row) => columns.map((col) => ({ row, col, value })));
}

export interface MultiPasteInput {
  text: string;
  anchorCol: number;
  /** Display position of the anchor row. */
  anchorPosition: number;
  order: readonly number[];
  rowCount: number;
  columnCount: number;
}

export interface MultiPastePlan {
  /** How many empty rows to append before the changes arrive. */
  rowsToAdd: number;
  changes: CellChange[];
}

/** Rows below the focused cell, values to its right; a blank line is a row of one empty value. */
export function planMultiPaste({
  text,
  anchorCol,
  anchorPosition,
  order,
  rowCount,
  columnCount,
}: MultiPasteInput): MultiPastePlan {
  const lines = parseClipboardText(text);
  // Past the end of the display order the lines go to new rows after all existing ones.
  const firstNewRow = Math.max(rowCount, order.length);
  let highest = -1;
  const changes: CellChange[] = [];
  lines.forEach((line, k) => {
    const position = anchorPosition + k;
    const row = position < order.length ? dataIndexAt(order, position) : firstNewRow + (position - order.length);
    highest = Math.max(highest, row);
    line.forEach((raw, j) => {
      const col = anchorCol + j;
      if (col < columnCount) changes.push({ row, col, value: raw.trim() });
    });
  });
  return { rowsToAdd: Math.max(0, highest + 1 - rowCount), changes };
}

/** A non-empty batch to the batch handler when there is one, else cell by cell in order. */
export function emitChanges(
  changes: readonly CellChange[],
  onRowChange: (row: number, col: number, text: string) => void,
  onBatchChange?: ((changes: CellChange[]) => void) | undefined,
): void {
  if (changes.length === 0) return;
  if (onBatchChange) {
    onBatchChange([...changes]);
    return;
  }
  for (const change of changes) onRowChange(change.row, change.col, change.value);
}
