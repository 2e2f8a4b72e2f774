import { useEffect, useMemo, useRef, useState, type MouseEvent } from 'react';
import { normalizeRange, type CellRange } from './cellRange';
import { useStableCallback } from './useStableCallback';

export interface GridSelectionInput {
  displayCount: number;
  /** Called on a plain press with the data index and column. */
  onCellSelect?: ((dataRow: number, col: number) => void) | undefined;
}

export interface GridSelection {
  selection: CellRange | null;
  normalized: CellRange | null;
  /** A mouse press on a drawn cell of an expanded column. */
  pressCell: (event: MouseEvent, position: number, col: number, dataRow: number) => void;
  /** The pointer entered a drawn cell of an expanded column. */
  enterCell: (event: MouseEvent, position: number, col: number) => void;
  /** A text cell of an expanded column took the focus. */
  focusCell: (position: number, col: number) => void;
  /** Shift+ArrowDown: the moving corner one display row down. */
  extendDown: (position: number, col: number) => void;
}

function isTextField(target: EventTarget | null): boolean {
  if (target instanceof HTMLTextAreaElement) return true;
  return (
    target instanceof HTMLInputElement && !['checkbox', 'radio', 'button', 'submit', 'reset'].includes(target.type)
  );
}

function oneCell(position: number, col: number): CellRange {
  return { startRow: position, startCol: col, endRow: position, endCol: col };
}

export function useGridSelection({ displayCount, onCellSelect }: GridSelectionInput): GridSelection {
  const [selection, setSelection] = useState<CellRange | null>(null);
  const dragging = useRef(false);
  // Set by a press until its focus arrives (or the button is released), so a
  // focus that follows a press keeps the selection the press made.
  const focusFromPress = useRef(false);

  useEffect(() => {
    const release = () => {
      dragging.current = false;
      focusFromPress.current = false;
    };
    window.addEventListener('mouseup', release);
    return () => window.removeEventListener('mouseup', release);
  }, []);

  const normalized = useMemo(() => (selection ? normalizeRange(selection) : null), [selection]);

  const pressCell = useStableCallback((event: MouseEvent, position: number, col: number, dataRow: number) => {
    if (!isTextField(event.target)) event.preventDefault();
    focusFromPress.current = true;
    if (event.shiftKey) {
      setSelection((current) => (current ? { ...current, endRow: position, endCol: col } : oneCell(position, col)));
      return;
    }
    dragging.current = true;
    setSelection(oneCell(position, col));
    onCellSelect?.(dataRow, col);
  });

  const enterCell = useStableCallback((event: MouseEvent, position: number, col: number) => {
    if (!dragging.current || (event.buttons & 1) === 0) return;
    setSelection((current) =>
      current && (current.endRow !== position || current.endCol !== col)
        ? { ...current, endRow: position, endCol: col }
        : current,
    );
  });

  const focusCell = useStableCallback((position: number, col: number) => {
    if (focusFromPress.current) {
      focusFromPress.current = false;
      return;
    }
    setSelection(oneCell(position, col));
  });

  const extendDown = useStableCallback((position: number, col: number) => {
    const last = displayCount - 1;
    setSelection((current) =>
      current
        ? { ...current, endRow: Math.min(current.endRow + 1, last) }
        : { startRow: position, startCol: col, endRow: Math.min(position + 1, last), endCol: col },
    );
  });

  return { selection, normalized, pressCell, enterCell, focusCell, extendDown };
}
