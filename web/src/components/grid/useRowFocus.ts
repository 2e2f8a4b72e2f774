import { useState, type FocusEvent } from 'react';
import { useStableCallback } from './useStableCallback';

export interface RowFocusInput {
  /** Hovered and focused rows are kept only while there is a delete gutter to drive. */
  tracked: boolean;
  onRowBlur?: ((row: number) => void) | undefined;
}

export interface RowFocus {
  /** Display positions, or null. */
  hoveredRow: number | null;
  focusedRow: number | null;
  rowPointerEnter: (position: number) => void;
  gridPointerLeave: () => void;
  rowFocus: (position: number) => void;
  rowBlur: (event: FocusEvent<HTMLElement>, dataRow: number) => void;
}

export function useRowFocus({ tracked, onRowBlur }: RowFocusInput): RowFocus {
  const [hoveredRow, setHoveredRow] = useState<number | null>(null);
  const [focusedRow, setFocusedRow] = useState<number | null>(null);

  const rowPointerEnter = useStableCallback((position: number) => {
    if (tracked) setHoveredRow(position);
  });
  const gridPointerLeave = useStableCallback(() => {
    if (tracked) setHoveredRow(null);
  });
  const rowFocus = useStableCallback((position: number) => {
    if (tracked) setFocusedRow(position);
  });
  const rowBlur = useStableCallback((event: FocusEvent<HTMLElement>, dataRow: number) => {
    const next = event.relatedTarget;
    // Moving between elements of the same row is no row blur.
    if (next instanceof Node && event.currentTarget.contains(next)) return;
    if (tracked) setFocusedRow(null);
    onRowBlur?.(dataRow);
  });

  return { hoveredRow, focusedRow, rowPointerEnter, gridPointerLeave, rowFocus, rowBlur };
}
