import { createContext, useContext } from 'react';

export interface GridContextValue {
  /** Moves the focus to the same column one displayed row down (Enter in a cell). */
  focusRowBelow: (dataRow: number, col: number) => void;
}

/** What the grid offers to the cells drawn inside it; null outside a grid. */
export const GridContext = createContext<GridContextValue | null>(null);

export function useGridContext(): GridContextValue | null {
  return useContext(GridContext);
}
