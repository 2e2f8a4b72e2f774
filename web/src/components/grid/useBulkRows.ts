import { useRef, useState } from 'react';
import type { CellChange } from './types';
import { useStableCallback } from './useStableCallback';

export type TextRow = readonly string[];
export type RecordId = number | null;
/** A row's name for its whole life in the table; never reused, never its index. */
export type RowKey = number;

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
  /** One stable key per row, for saves, messages and drawing to follow a row as rows come and go. */
  rowKeys: readonly RowKey[];
  /** The current lists, including changes not drawn yet. */
  getTextRows: () => readonly TextRow[];
  getCharIdRows: () => readonly (readonly number[])[];
  getRecordIds: () => readonly RecordId[];
  getRecordId: (row: number) => RecordId;
  setRecordId: (row: number, id: RecordId) => void;
  /** The key of a row, made when the row first exists. */
  keyOf: (row: number) => RowKey;
  /** Where the row of a key sits now; -1 once it is removed. */
  indexOfKey: (key: RowKey) => number;
  markDirty: (row: number) => void;
  /** Dirty marks belong to keys: a removed row's mark goes with it. */
  clearDirtyKey: (key: RowKey) => void;
  isDirtyKey: (key: RowKey) => boolean;
  /** The dirty rows' keys, in marking order. */
  getDirtyKeys: () => RowKey[];
  clearDirty: (row: number) => void;
  /** Where the dirty rows sit now, in marking order. */
  getDirtyRows: () => number[];
  /** The change function edits a copy of the row; only that row and the list become new objects. */
  updateRow: (row: number, change: (draft: string[]) => void) => void;
  applyTextChanges: (changes: readonly CellChange[]) => void;
  setCharIdRows: (
    next:
      readonly (readonly number[])[] | ((current: readonly (readonly number[])[]) => readonly (readonly number[])[]),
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
  const [keyState] = useState(() => {
    let next = 0;
    const make = (): RowKey => next++;
    return { make, initial: Array.from({ length: initial.text.length }, make) };
  });
  const [rowKeys, setKeyState] = useState<readonly RowKey[]>(keyState.initial);
  const keyRef = useRef<readonly RowKey[]>(keyState.initial);
  // Dirty marks are no drawing state: marking a row redraws nothing.
  const dirtyRef = useRef(new Set<RowKey>());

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
  // A paste's saves set hundreds of record ids, each in the reply to its own
  // call; they are read at once through the reference, and drawn together
  // once the replies that came in meanwhile are handled, not once each.
  const idsDrawing = useRef(false);
  const storeIdsSoon = (next: readonly RecordId[]) => {
    idRef.current = next;
    if (idsDrawing.current) return;
    idsDrawing.current = true;
    setTimeout(() => {
      idsDrawing.current = false;
      setIdState(idRef.current);
    }, 0);
  };
  // The keys last drawn (`rowKeys`), which may be fewer than those given out.
  const keysDrawn = useRef<readonly RowKey[]>(keyState.initial);
  const storeKeys = (next: readonly RowKey[]) => {
    keyRef.current = next;
    keysDrawn.current = next;
    setKeyState(next);
  };
  /**
   * Gives every row up to `length` a key without drawing anything: the grid
   * asks for the keys of the rows past the data while it draws, when no
   * state may change.
   */
  const giveKeys = (length: number) => {
    if (keyRef.current.length >= length) return;
    const keys = [...keyRef.current];
    while (keys.length < length) keys.push(keyState.make());
    keyRef.current = keys;
  };
  /** Gives every row up to `length` a key, and draws the keys of rows that now have data. */
  const extendKeys = (length: number) => {
    giveKeys(length);
    if (keysDrawn.current.length < length) storeKeys(keyRef.current);
  };

  /** Grows the character ids, record ids and keys to the text rows' length where they are shorter. */
  const extendSideLists = (length: number) => {
    extendKeys(length);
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
    storeIdsSoon(ids);
  });

  const keyOf = useStableCallback((row: number): RowKey => {
    giveKeys(row + 1);
    return keyRef.current[row] as RowKey;
  });
  const indexOfKey = useStableCallback((key: RowKey) => keyRef.current.indexOf(key));

  const markDirty = useStableCallback((row: number) => {
    if (isIndex(row)) dirtyRef.current.add(keyOf(row));
  });
  const clearDirtyKey = useStableCallback((key: RowKey) => {
    dirtyRef.current.delete(key);
  });
  const isDirtyKey = useStableCallback((key: RowKey) => dirtyRef.current.has(key));
  const getDirtyKeys = useStableCallback(() => [...dirtyRef.current]);
  const clearDirty = useStableCallback((row: number) => {
    const key = keyRef.current[row];
    if (key !== undefined) dirtyRef.current.delete(key);
  });
  const getDirtyRows = useStableCallback(() => [...dirtyRef.current].map((key) => keyRef.current.indexOf(key)));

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
    extendKeys(textRef.current.length);
  });

  const removeRow = useStableCallback((row: number) => {
    if (!isIndex(row)) return;
    storeText(without(textRef.current, row));
    storeChars(without(charRef.current, row));
    storeIds(without(idRef.current, row));
    const key = keyRef.current[row];
    if (key !== undefined) dirtyRef.current.delete(key);
    storeKeys(without(keyRef.current, row));
  });

  return {
    textRows,
    charIdRows,
    recordIds,
    rowKeys,
    getTextRows,
    getCharIdRows,
    getRecordIds,
    getRecordId,
    setRecordId,
    keyOf,
    indexOfKey,
    markDirty,
    clearDirtyKey,
    isDirtyKey,
    getDirtyKeys,
    clearDirty,
    getDirtyRows,
    updateRow,
    applyTextChanges,
    setCharIdRows,
    addRow,
    removeRow,
  };
}
