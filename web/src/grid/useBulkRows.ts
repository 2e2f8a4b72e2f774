import { useRef, useState } from 'react';
import type { CellChange } from './types';
import { useStableCallback } from './useStableCallback';

export type TextRow = readonly string[];
export type RecordId = number | null;

export interface BulkRowsOptions {
  numCols: number;
  minRows: number;
  /** Read at mount only, like the two below. */
  initialTextRows?: readonly TextRow[];
  initialCharIdRows?: readonly (readonly number[])[];
  initialRecordIds?: readonly RecordId[];
}

export interface BulkRows {
  /** The lists as last drawn. */
  textRows: readonly TextRow[];
  charIdRows: readonly (readonly number[])[];
  recordIds: readonly RecordId[];
  /** The current lists, including changes not drawn yet. */
  getTextRows: () => readonly TextRow[];
  getCharIdRows: () => readonly (readonly number[])[];
  getRecordIds: () => readonly RecordId[];
  getRecordId: (row: number) => RecordId;
  setRecordId: (row: number, id: RecordId) => void;
  markDirty: (row: number) => void;
  clearDirty: (row: number) => void;
  /** In marking order. */
  getDirtyRows: () => number[];
  /** The change function edits a copy of the row; only that row and the list become new objects. */
  updateRow: (row: number, change: (draft: string[]) => void) => void;
  applyTextChanges: (changes: readonly CellChange[]) => void;
  setCharIdRows: (
    next: readonly (readonly number[])[] | ((current: readonly (readonly number[])[]) => readonly (readonly number[])[]),
  ) => void;
  addRow: () => void;
  removeRow: (row: number) => void;
}

const EMPTY_IDS: readonly number[] = [];

function emptyRow(numCols: number): string[] {
  return Array.from({ length: Math.max(0, numCols) }, () => '');
}

function isIndex(n: number): boolean {
  return Number.isInteger(n) && n >= 0;
}

function without<T>(list: readonly T[], row: number): T[] {
  return list.filter((_, index) => index !== row);
}

/** Writes a cell without leaving holes in a row shorter than the column. */
function setCell(row: string[], col: number, value: string): void {
  while (row.length < col) row.push('');
  row[col] = value;
}

/**
 * The rows of one mounted bulk table: cell texts, character ids, record ids
 * and dirty marks. Every list is kept as drawing state and as a reference
 * updated at once, so a getter called right after a change already sees it.
 */
export function useBulkRows({
  numCols,
  minRows,
  initialTextRows,
  initialCharIdRows,
  initialRecordIds,
}: BulkRowsOptions): BulkRows {
  // Stable callbacks run the latest code, so numCols below is always current.
  const [initial] = useState(() => ({
    text: initialTextRows ?? Array.from({ length: minRows }, () => emptyRow(numCols)),
    chars: initialCharIdRows ?? Array.from({ length: minRows }, () => EMPTY_IDS),
    ids: initialRecordIds ? [...initialRecordIds] : Array.from({ length: minRows }, (): RecordId => null),
  }));

  const [textRows, setTextState] = useState<readonly TextRow[]>(initial.text);
  const [charIdRows, setCharState] = useState<readonly (readonly number[])[]>(initial.chars);
  const [recordIds, setIdState] = useState<readonly RecordId[]>(initial.ids);
  const textRef = useRef(initial.text);
  const charRef = useRef(initial.chars);
  const idRef = useRef<readonly RecordId[]>(initial.ids);
  // Dirty marks are no drawing state: marking a row redraws nothing.
  const dirtyRef = useRef(new Set<number>());

  const storeText = (next: readonly TextRow[]) => {
    textRef.current = next;
    setTextState(next);
  };
  const storeChars = (next: readonly (readonly number[])[]) => {
    charRef.current = next;
    setCharState(next);
  };
  const storeIds = (next: readonly RecordId[]) => {
    idRef.current = next;
    setIdState(next);
  };

  /** Grows the character ids and record ids to the text rows' length where they are shorter. */
  const extendSideLists = (length: number) => {
    if (charRef.current.length < length) {
      const chars = [...charRef.current];
      while (chars.length < length) chars.push(EMPTY_IDS);
      storeChars(chars);
    }
    if (idRef.current.length < length) {
      const ids = [...idRef.current];
      while (ids.length < length) ids.push(null);
      storeIds(ids);
    }
  };

  const getTextRows = useStableCallback(() => textRef.current);
  const getCharIdRows = useStableCallback(() => charRef.current);
  const getRecordIds = useStableCallback(() => idRef.current);
  const getRecordId = useStableCallback((row: number): RecordId => idRef.current[row] ?? null);

  const setRecordId = useStableCallback((row: number, id: RecordId) => {
    if (!isIndex(row)) return;
    const ids = [...idRef.current];
    while (ids.length < row) ids.push(null);
    ids[row] = id;
    storeIds(ids);
  });

  const markDirty = useStableCallback((row: number) => {
    dirtyRef.current.add(row);
  });
  const clearDirty = useStableCallback((row: number) => {
    dirtyRef.current.delete(row);
  });
  const getDirtyRows = useStableCallback(() => [...dirtyRef.current]);

  const updateRow = useStableCallback((row: number, change: (draft: string[]) => void) => {
    if (!isIndex(row)) return;
    const rows = [...textRef.current];
    while (rows.length <= row) rows.push(emptyRow(numCols));
    const draft = [...(rows[row] ?? [])];
    change(draft);
    rows[row] = draft;
    storeText(rows);
    extendSideLists(rows.length);
  });

  const applyTextChanges = useStableCallback((changes: readonly CellChange[]) => {
    if (changes.length === 0) return;
    const rows = [...textRef.current];
    // Each row is copied at its first change in the batch; later changes write into that copy.
    const copied = new Map<number, string[]>();
    for (const { row, col, value } of changes) {
      if (!isIndex(row) || !isIndex(col)) continue;
      while (rows.length <= row) rows.push(emptyRow(numCols));
      let draft = copied.get(row);
      if (!draft) {
        draft = [...(rows[row] ?? [])];
        copied.set(row, draft);
        rows[row] = draft;
      }
      setCell(draft, col, value);
    }
    if (copied.size === 0) return;
    storeText(rows);
    extendSideLists(rows.length);
  });

  const setCharIdRows = useStableCallback<[Parameters<BulkRows['setCharIdRows']>[0]], void>((next) => {
    storeChars(typeof next === 'function' ? next(charRef.current) : next);
  });

  const addRow = useStableCallback(() => {
    storeText([...textRef.current, emptyRow(numCols)]);
    storeChars([...charRef.current, EMPTY_IDS]);
    storeIds([...idRef.current, null]);
  });

  const removeRow = useStableCallback((row: number) => {
    if (!isIndex(row)) return;
    storeText(without(textRef.current, row));
    storeChars(without(charRef.current, row));
    storeIds(without(idRef.current, row));
    // Marks follow their rows: the removed one goes, the ones below move up.
    const dirty = new Set<number>();
    for (const marked of dirtyRef.current) {
      if (marked === row) continue;
      dirty.add(marked > row ? marked - 1 : marked);
    }
    dirtyRef.current = dirty;
  });

  return {
    textRows,
    charIdRows,
    recordIds,
    getTextRows,
    getCharIdRows,
    getRecordIds,
    getRecordId,
    setRecordId,
    markDirty,
    clearDirty,
    getDirtyRows,
    updateRow,
    applyTextChanges,
    setCharIdRows,
    addRow,
    removeRow,
  };
}
