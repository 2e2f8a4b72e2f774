import { useEffect, type RefObject } from 'react';
import { normalizeRange, isSingleCell, type CellRange } from './cellRange';
import {
  emitChanges,
  isMultiValue,
  planFillDown,
  planMultiPaste,
  planSingleValuePaste,
  selectionColumns,
  selectionDataRows,
  selectionToText,
} from './gridClipboard';
import type { CellChange } from './types';
import { useStableCallback } from './useStableCallback';

export interface GridClipboardInput {
  tableRef: RefObject<HTMLElement | null>;
  selection: CellRange | null;
  rows: readonly (readonly string[] | undefined)[];
  headers: readonly string[];
  displayOrder: readonly number[];
  customCols?: readonly number[] | undefined;
  onRowChange: (row: number, col: number, text: string) => void;
  onBatchChange?: ((changes: CellChange[]) => void) | undefined;
  onAddRow: () => void;
  onFillDown?: ((sourceRow: number, targetRows: number[], col: number) => void) | undefined;
  onCustomColCopy?: ((rows: number[], col: number) => void) | undefined;
  onCustomColPaste?: ((rows: number[], col: number) => void) | undefined;
}

function writeClipboardText(text: string): void {
  // Not awaited: a refused or failed write changes nothing and shows nothing.
  try {
    void navigator.clipboard?.writeText(text).catch(() => undefined);
  } catch {
    // Some webviews throw instead of rejecting.
  }
}

/** The grid's Ctrl/Cmd+D, C and V, and pasting text into its cells. */
export function useGridClipboard(input: GridClipboardInput): void {
  const { tableRef } = input;

  const focusInTable = (): HTMLElement | null => {
    const active = document.activeElement;
    return active instanceof HTMLElement && tableRef.current?.contains(active) ? active : null;
  };

  const onKeyDown = useStableCallback((event: KeyboardEvent) => {
    if (!(event.ctrlKey || event.metaKey) || !focusInTable()) return;
    const custom = new Set(input.customCols ?? []);
    const selected = input.selection ? normalizeRange(input.selection) : null;
    // Exactly lower case: with Shift or Caps Lock the key is no shortcut of the grid.
    if (event.key === 'd') {
      event.preventDefault();
      if (!selected) return;
      const plan = planFillDown(selected, input.displayOrder, input.rows, custom);
      if (!plan) return;
      for (const { source, targets, col } of plan.custom) input.onFillDown?.(source, targets, col);
      emitChanges(plan.changes, input.onRowChange, input.onBatchChange);
    }
    if (event.key === 'c' && selected) {
      const single = isSingleCell(selected);
      // One text cell: the browser copies the text selected inside the field.
      if (single && !custom.has(selected.startCol)) return;
      event.preventDefault();
      const dataRows = selectionDataRows(selected, input.displayOrder);
      if (single) {
        input.onCustomColCopy?.(dataRows, selected.startCol);
        return;
      }
      for (const col of selectionColumns(selected)) {
        if (custom.has(col)) input.onCustomColCopy?.(dataRows, col);
      }
      writeClipboardText(selectionToText(selected, input.displayOrder, input.rows, custom));
    }
    if (event.key === 'v' && selected && input.onCustomColPaste) {
      const customCol = selectionColumns(selected).find((col) => custom.has(col));
      if (customCol === undefined) return;
      // Without its default the browser raises no paste event, so no text arrives.
      event.preventDefault();
      input.onCustomColPaste(selectionDataRows(selected, input.displayOrder), customCol);
    }
  });

  const onPaste = useStableCallback((event: ClipboardEvent) => {
    const cell = focusInTable();
    const rowText = cell?.getAttribute('data-row');
    const colText = cell?.getAttribute('data-col');
    if (rowText == null || colText == null) return;
    const text = event.clipboardData?.getData('text/plain') ?? '';
    const custom = new Set(input.customCols ?? []);
    if (!isMultiValue(text)) {
      const selected = input.selection ? normalizeRange(input.selection) : null;
      if (!selected || isSingleCell(selected)) return;
      event.preventDefault();
      emitChanges(
        planSingleValuePaste(text, selected, input.displayOrder, custom),
        input.onRowChange,
        input.onBatchChange,
      );
      return;
    }
    event.preventDefault();
    const anchorRow = Number(rowText);
    const anchorCol = Number(colText);
    const anchorPosition = input.displayOrder.indexOf(anchorRow);
    if (!Number.isInteger(anchorRow) || !Number.isInteger(anchorCol) || anchorPosition === -1) return;
    const plan = planMultiPaste({
      text,
      anchorCol,
      anchorPosition,
      order: input.displayOrder,
      rowCount: input.rows.length,
      columnCount: input.headers.length,
    });
    // The store grows before the batch arrives.
    for (let i = 0; i < plan.rowsToAdd; i++) input.onAddRow();
    emitChanges(plan.changes, input.onRowChange, input.onBatchChange);
  });

  useEffect(() => {
    window.addEventListener('keydown', onKeyDown);
    window.addEventListener('paste', onPaste);
    return () => {
      window.removeEventListener('keydown', onKeyDown);
      window.removeEventListener('paste', onPaste);
    };
  }, [onKeyDown, onPaste]);
}
