import { useLayoutEffect, useRef, type KeyboardEvent, type RefObject } from 'react';
import { flushSync } from 'react-dom';
import { dataIndexAt } from './cellRange';
import type { ArrowKey } from './GridContext';
import { useStableCallback } from './useStableCallback';

/** Reads and sets a text cell's local text. */
export interface CellTextAccess {
  get: () => string;
  set: (text: string) => void;
}

export interface GridKeyboardInput {
  tableRef: RefObject<HTMLElement | null>;
  displayOrder: readonly number[];
  /** Display position of a data row, or undefined when it is not displayed. */
  positionOf: (dataRow: number) => number | undefined;
  rowCount: number;
  ordered: boolean;
  navigable: readonly number[];
  onAddRow: () => void;
  onRowChange: (row: number, col: number, text: string) => void;
  getSuggestion?: ((row: number, col: number) => string | null | undefined) | undefined;
  scrollToPosition: (position: number) => void;
  extendSelectionDown: (position: number, col: number) => void;
  /** Gives a light row at a display position its editors; `now` draws it before returning. */
  makeLive: (position: number, now: boolean) => void;
}

export interface GridKeyboard {
  focusCell: (dataRow: number, col: number) => void;
  focusRowBelow: (dataRow: number, col: number) => void;
  focusNeighbour: (dataRow: number, col: number, key: ArrowKey) => void;
  handleKeyDown: (event: KeyboardEvent, position: number, col: number, text: CellTextAccess) => void;
}

interface PendingFocus {
  dataRow: number;
  col: number;
}

// A text field carries its row and column; a custom cell that takes the focus marks itself with both.
function findCell(table: HTMLElement | null, dataRow: number, col: number): HTMLElement | null {
  const selector = `[data-row="${dataRow}"][data-col="${col}"], [data-grid-cell="${dataRow}:${col}"]`;
  return table?.querySelector<HTMLElement>(selector) ?? null;
}

export function useGridKeyboard(input: GridKeyboardInput): GridKeyboard {
  const pending = useRef<PendingFocus | null>(null);
  const { tableRef } = input;

  const focusCell = useStableCallback((dataRow: number, col: number) => {
    // A timer may fire after the grid is gone.
    if (!tableRef.current) return;
    const position = input.positionOf(dataRow);
    let element = findCell(tableRef.current, dataRow, col);
    if (!element && position !== undefined) {
      input.makeLive(position, true);
      element = findCell(tableRef.current, dataRow, col);
    }
    if (element) {
      pending.current = null;
      element.focus();
      return;
    }
    if (position === undefined) return;
    pending.current = { dataRow, col };
    input.scrollToPosition(position);
  });

  // Every drawing may have brought the waiting row into the drawn range.
  useLayoutEffect(() => {
    const wanted = pending.current;
    if (!wanted) return;
    const element = findCell(tableRef.current, wanted.dataRow, wanted.col);
    if (!element) {
      // Drawn light: it is drawn again at once with its editors.
      const position = input.positionOf(wanted.dataRow);
      if (position !== undefined) input.makeLive(position, false);
      return;
    }
    pending.current = null;
    element.focus();
  });

  /** The data row shown one display row below, adding a row in natural mode; null at the end of an order. */
  const rowBelow = (dataRow: number): number | null => {
    if (input.ordered) {
      const position = input.positionOf(dataRow);
      if (position === undefined || position + 1 >= input.displayOrder.length) return null;
      return dataIndexAt(input.displayOrder, position + 1);
    }
    const target = dataRow + 1;
    // The new row is drawn at once, so the focus can move before the next key arrives.
    if (target >= input.rowCount) flushSync(input.onAddRow);
    return target;
  };

  // The focus moves within the key's own handler: keys typed ahead of a slow
  // page go to the element focused when they are handled, so any wait would
  // send them to the cell being left.
  const focusRowBelow = useStableCallback((dataRow: number, col: number) => {
    const target = rowBelow(dataRow);
    if (target !== null) focusCell(target, col);
  });

  const focusNeighbour = useStableCallback((dataRow: number, col: number, key: ArrowKey) => {
    if (key === 'ArrowLeft' || key === 'ArrowRight') {
      const index = input.navigable.indexOf(col) + (key === 'ArrowRight' ? 1 : -1);
      const target = input.navigable[index];
      if (index >= 0 && target !== undefined) focusCell(dataRow, target);
      return;
    }
    const position = input.positionOf(dataRow);
    if (position === undefined) return;
    const targetPosition = position + (key === 'ArrowDown' ? 1 : -1);
    if (targetPosition < 0 || targetPosition >= input.displayOrder.length) return;
    focusCell(dataIndexAt(input.displayOrder, targetPosition), col);
  });

  const handleKeyDown = useStableCallback(
    (event: KeyboardEvent, position: number, col: number, text: CellTextAccess) => {
      const dataRow = dataIndexAt(input.displayOrder, position);
      const isEnter = event.key === 'Enter';
      const isTab = event.key === 'Tab';
      if ((isEnter || isTab) && text.get() === '') {
        const suggestion = input.getSuggestion?.(dataRow, col);
        if (suggestion) {
          input.onRowChange(dataRow, col, suggestion);
          text.set(suggestion);
        }
      }
      if (isTab && !event.shiftKey && col === input.navigable[input.navigable.length - 1]) {
        event.preventDefault();
        const target = rowBelow(dataRow);
        const firstCol = input.navigable[0];
        if (target !== null && firstCol !== undefined) focusCell(target, firstCol);
        return;
      }
      if (isTab && event.shiftKey && col === input.navigable[0] && position > 0) {
        // The browser moves the focus after this handler, to the last field
        // before this one: a light row above has none yet and would be skipped.
        input.makeLive(position - 1, true);
        return;
      }
      if (isEnter) {
        event.preventDefault();
        focusRowBelow(dataRow, col);
        return;
      }
      if (event.key === 'ArrowDown' && event.shiftKey) {
        event.preventDefault();
        input.extendSelectionDown(position, col);
      }
    },
  );

  return { focusCell, focusRowBelow, focusNeighbour, handleKeyDown };
}
