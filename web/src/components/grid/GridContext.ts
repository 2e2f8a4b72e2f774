import { createContext, useContext } from 'react';

export interface GridContextValue {
  /** Moves the focus to the same column one displayed row down (Enter in a cell). */
  focusRowBelow: (dataRow: number, col: number) => void;
  /** Moves the focus to the neighbouring drawn cell (an arrow key in a cell that is no text field). */
  focusNeighbour: (dataRow: number, col: number, key: ArrowKey) => void;
  /** The column's header text: a cell's field takes it as its accessible name. */
  columnName: (col: number) => string | undefined;
}

export type ArrowKey = 'ArrowUp' | 'ArrowDown' | 'ArrowLeft' | 'ArrowRight';

/** What the grid offers to the cells drawn inside it; null outside a grid. */
export const GridContext = createContext<GridContextValue | null>(null);

export function useGridContext(): GridContextValue | null {
  return useContext(GridContext);
}
