// Widths and collapse state of the scene table's columns, for one mounted
// table only; nothing of it is stored.
import { useMemo, useState } from 'react';
import { useStableCallback } from '../../components/grid/useStableCallback';
import { sceneColumns } from '../../data/sceneColumns';

export interface ColumnCollapseEntry {
  widthPx: number;
  lastExpandedWidthPx: number;
  isCollapsed: boolean;
}

export const COLLAPSED_WIDTH_PX = 12;
const REM_PX = 16;

export function initialColumnState(): ColumnCollapseEntry[] {
  return sceneColumns.map((column) => {
    const width = Math.max(column.minWidthPx, Math.round(column.width * REM_PX));
    return { widthPx: width, lastExpandedWidthPx: width, isCollapsed: false };
  });
}

export function toggleColumnCollapse(state: readonly ColumnCollapseEntry[], col: number): ColumnCollapseEntry[] {
  const entry = state[col];
  const column = sceneColumns[col];
  if (!entry || !column) return [...state];
  const next = [...state];
  if (entry.isCollapsed) {
    const width = Math.max(entry.lastExpandedWidthPx, column.minWidthPx);
    next[col] = { widthPx: width, lastExpandedWidthPx: width, isCollapsed: false };
  } else {
    next[col] = {
      widthPx: COLLAPSED_WIDTH_PX,
      lastExpandedWidthPx: Math.max(entry.widthPx, column.minWidthPx),
      isCollapsed: true,
    };
  }
  return next;
}

export function useSceneColumnCollapse() {
  const [state, setState] = useState(initialColumnState);
  const columnWidths = useMemo(() => state.map((entry) => `${entry.widthPx}px`), [state]);
  const collapsedColumns = useMemo<ReadonlySet<number>>(
    () => new Set(state.flatMap((entry, col) => (entry.isCollapsed ? [col] : []))),
    [state],
  );
  const onColumnCollapseToggle = useStableCallback((col: number) =>
    setState((current) => toggleColumnCollapse(current, col)),
  );
  return { columnWidths, collapsedColumns, onColumnCollapseToggle };
}
