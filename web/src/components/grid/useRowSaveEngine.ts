// The save engine of the bulk tables. Rows are saved by their key, never by
// their index: rows removed or added while a save waits or runs do not move
// its record id, dirty mark or message onto another row. Every write of one
// table goes through one serial queue; the rows waiting to be saved go as one
// batch, so shared lists are refreshed once per batch, not once per row.
import { useEffect, useMemo, useState } from 'react';
import { createSerialQueue, type SerialQueue } from '../../lib/serialQueue';
import { markSavesBusy, registerPendingSaves } from './pendingSaves';
import type { BulkRows, RecordId, RowKey, TextRow } from './useBulkRows';
import { useStableCallback } from './useStableCallback';

/** A store's refusal to send a row at all (its batch stopped at an earlier row): the row keeps its state and gets no message. */
export class RowNotSent extends Error {
  constructor() {
    super('Not sent');
    this.name = 'RowNotSent';
  }
}

/** A message about a row, worded with the row's number as shown when it is drawn. */
export type RowNote = (rowNumber: number) => string;

export interface RowJob {
  key: RowKey;
  /** The row's texts and character ids as read when its save began. */
  row: TextRow;
  charIds: readonly number[];
  recordId: RecordId;
  /** The record id of the nearest stored row above in data order, read when called. */
  afterId: () => number | null;
  /** Gives the row a new record id wherever it sits by now. */
  setRecordId: (id: number) => void;
}

/**
 * How one table stores its rows; the engine decides when. The rows of a batch
 * are all begun at once, in row order, and run side by side, so a store
 * orders what must be ordered itself, before its first wait.
 */
export interface RowStore<Batch> {
  isStorable: (row: TextRow | undefined) => boolean;
  /**
   * What the rows of one batch share: caches and the lists to refresh
   * afterwards. `full` for the save of every row, which refreshes what is
   * shown; a batch of single saves may only mark lists stale.
   */
  beginBatch: (full: boolean) => Batch;
  /** Stores the row and returns its record id and what could not be read of it. */
  storeRow: (job: RowJob, batch: Batch) => Promise<{ id: number; notes: readonly RowNote[] }>;
  /** Runs after every batch, also a failed one: some rows may have been stored. */
  endBatch: (batch: Batch) => Promise<void>;
  /** Takes back a record made for a row that was removed while it was stored. */
  discard: (id: number) => Promise<void>;
  /** The message of a failed save. */
  failureNote: (error: unknown) => RowNote;
}

export type SaveState = 'idle' | 'saving' | 'saved' | 'failed';

/** How far the running batch has come: rows stored and rows in it. */
export interface SaveProgress {
  done: number;
  total: number;
}

export interface RowSaveEngine {
  /** Saves a row that is dirty or not stored yet; settles when done. Never rejects. */
  saveRow: (index: number) => Promise<void>;
  /** Saves the rows as one batch, also unchanged ones. Never rejects. */
  saveRows: (indices: readonly number[]) => Promise<void>;
  /** Saves every storable row; resolves to true when all were stored without a note. */
  saveAll: () => Promise<boolean>;
  /** Runs another write of the table in its queue, in order with the saves. */
  run: <T>(name: string, task: () => Promise<T>) => Promise<T>;
  /** Saves every dirty row and resolves once the queue is empty: false when a save failed. */
  flush: () => Promise<boolean>;
  saveState: SaveState;
  /** The running batch's count, or null while none runs. */
  progress: SaveProgress | null;
  /** Numbers of the rows whose last save failed, in row order. */
  failedRows: number[];
  /** The rows' messages in row order. */
  messages: string[];
  /** Keys of rows with a message, for marking them. */
  noted: ReadonlySet<RowKey>;
}

interface Engine {
  queue: SerialQueue;
  /** Rows to go with the next batch. */
  waiting: Set<RowKey>;
  /** Rows to save even when they are not dirty. */
  forced: Set<RowKey>;
  /** The next batch saves every row (the full save). */
  full: boolean;
  progress: SaveProgress | null;
  /** A drawing of the progress is due. */
  progressDue: boolean;
  /** Writes queued or running. */
  busy: number;
  /** Rows whose last save failed; a later batch that stores others leaves them failed. */
  failed: ReadonlySet<RowKey>;
  saved: boolean;
  /** Each row's messages, kept here so a save can read them at once; drawn through `notes`. */
  notes: Map<RowKey, readonly RowNote[]>;
}

/** The count is drawn at most this often while a batch runs. */
const PROGRESS_DRAW_MS = 100;

/**
 * Resolves once the browser has painted what the caller just changed (a
 * paste's rows), or after a short while where no frame comes (a hidden
 * window), so that saves never wait for a paint that does not happen.
 */
function afterPaint(): Promise<void> {
  return new Promise((resolve) => {
    const fallback = setTimeout(resolve, 50);
    if (typeof requestAnimationFrame !== 'function') return;
    requestAnimationFrame(() =>
      setTimeout(() => {
        clearTimeout(fallback);
        resolve();
      }, 0),
    );
  });
}

function predecessorId(table: BulkRows, index: number): number | null {
  for (let i = index - 1; i >= 0; i--) {
    const id = table.getRecordId(i);
    if (id !== null) return id;
  }
  return null;
}

export interface RowSaveEngineOptions {
  /** Whether dirty rows are saved when the table goes or the window closes; a wizard step saves only on its button. */
  saveOnLeave?: boolean;
}

export function useRowSaveEngine<Batch>(
  table: BulkRows,
  store: RowStore<Batch>,
  { saveOnLeave = true }: RowSaveEngineOptions = {},
): RowSaveEngine {
  const [engine] = useState<Engine>(() => ({
    queue: createSerialQueue(),
    waiting: new Set(),
    forced: new Set(),
    full: false,
    progress: null,
    progressDue: false,
    busy: 0,
    failed: new Set(),
    saved: false,
    notes: new Map(),
  }));
  const [notes, setNotes] = useState<ReadonlyMap<RowKey, readonly RowNote[]>>(engine.notes);
  const [failed, setFailed] = useState<ReadonlySet<RowKey>>(engine.failed);
  const [progress, setProgress] = useState<Exclude<SaveState, 'failed'>>('idle');
  const [count, setCount] = useState<SaveProgress | null>(null);
  const drawCount = (now: boolean) => {
    if (now) {
      engine.progressDue = false;
      setCount(engine.progress);
      return;
    }
    if (engine.progressDue) return;
    engine.progressDue = true;
    setTimeout(() => {
      if (!engine.progressDue) return;
      engine.progressDue = false;
      setCount(engine.progress);
    }, PROGRESS_DRAW_MS);
  };

  const markFailed = (key: RowKey, failedNow: boolean) => {
    if (engine.failed.has(key) === failedNow) return;
    const next = new Set(engine.failed);
    if (failedNow) next.add(key);
    else next.delete(key);
    engine.failed = next;
    setFailed(next);
  };

  const setRowNotes = (key: RowKey, next: readonly RowNote[]) => {
    if (next.length === 0 && !engine.notes.has(key)) return;
    const map = new Map(engine.notes);
    if (next.length === 0) map.delete(key);
    else map.set(key, next);
    engine.notes = map;
    setNotes(map);
  };

  const showState = () => setProgress(engine.busy > 0 ? 'saving' : engine.saved ? 'saved' : 'idle');

  const tracked = async <T>(work: () => Promise<T>): Promise<T> => {
    engine.busy += 1;
    markSavesBusy(1);
    showState();
    try {
      return await work();
    } finally {
      engine.busy -= 1;
      markSavesBusy(-1);
      showState();
    }
  };

  const run = useStableCallback(<T>(name: string, task: () => Promise<T>): Promise<T> =>
    tracked(() => engine.queue.enqueue(name, task)),
  );

  /** Stores one row of a batch; false when it failed. */
  const storeOne = async (key: RowKey, batch: Batch): Promise<boolean> => {
    const index = table.indexOfKey(key);
    // Removed while it waited.
    if (index === -1) return true;
    const row = table.getTextRows()[index];
    const force = engine.forced.delete(key);
    if (!row || !store.isStorable(row)) {
      setRowNotes(key, []);
      return true;
    }
    const recordId = table.getRecordId(index);
    if (!force && recordId !== null && !table.isDirtyKey(key)) return true;
    let created: number | null = null;
    try {
      const { notes: rowNotes } = await store.storeRow(
        {
          key,
          row,
          charIds: table.getCharIdRows()[index] ?? [],
          recordId,
          afterId: () => {
            const at = table.indexOfKey(key);
            return predecessorId(table, at === -1 ? index : at);
          },
          setRecordId: (id) => {
            const at = table.indexOfKey(key);
            if (at === -1) created = id;
            else table.setRecordId(at, id);
          },
        },
        batch,
      );
      // A row removed while its first save ran leaves no record behind.
      if (created !== null) await store.discard(created);
      const now = table.indexOfKey(key);
      // An edit made while the save ran copied the row: it is not stored yet, so the mark stays.
      if (now !== -1 && table.getTextRows()[now] === row) table.clearDirtyKey(key);
      setRowNotes(key, rowNotes);
      markFailed(key, false);
      return true;
    } catch (error) {
      if (error instanceof RowNotSent) return false;
      setRowNotes(key, [store.failureNote(error)]);
      markFailed(key, true);
      return false;
    }
  };

  const batchTask = async (): Promise<boolean> => {
    // A paste's rows are painted before their saves begin.
    if (engine.waiting.size > 1) await afterPaint();
    const keys = [...engine.waiting]
      .map((key) => ({ key, index: table.indexOfKey(key) }))
      .filter(({ index }) => index !== -1)
      .sort((a, b) => a.index - b.index)
      .map(({ key }) => key);
    engine.waiting.clear();
    const full = engine.full;
    engine.full = false;
    const batch = store.beginBatch(full);
    engine.progress = { done: 0, total: keys.length };
    drawCount(true);
    let ok = true;
    try {
      // Every row at once: the store sends their calls in row order, never waiting a round trip between rows.
      await Promise.all(
        keys.map(async (key) => {
          if (!(await storeOne(key, batch))) ok = false;
          if (engine.progress) engine.progress = { ...engine.progress, done: engine.progress.done + 1 };
          drawCount(false);
        }),
      );
    } finally {
      try {
        await store.endBatch(batch);
      } finally {
        engine.progress = null;
        drawCount(true);
      }
    }
    engine.saved = true;
    return ok;
  };

  const schedule = (keys: readonly RowKey[], force: boolean, full = false): Promise<boolean> => {
    if (full) engine.full = true;
    for (const key of keys) {
      engine.waiting.add(key);
      if (force) engine.forced.add(key);
    }
    // A batch that has not started yet takes these rows too.
    return run('rows', batchTask).catch(() => false);
  };

  const saveRow = useStableCallback(async (index: number): Promise<void> => {
    if (!store.isStorable(table.getTextRows()[index])) return;
    const key = table.keyOf(index);
    // A row that was never stored is saved even when untouched.
    if (!table.isDirtyKey(key) && table.getRecordId(index) !== null) return;
    await schedule([key], false);
  });

  const saveRows = useStableCallback(async (indices: readonly number[]): Promise<void> => {
    const rows = table.getTextRows();
    const keys = indices.filter((index) => store.isStorable(rows[index])).map((index) => table.keyOf(index));
    if (keys.length > 0) await schedule(keys, true);
  });

  const saveAll = useStableCallback(async (): Promise<boolean> => {
    const rows = table.getTextRows();
    const keys: RowKey[] = [];
    rows.forEach((row, index) => {
      if (store.isStorable(row)) keys.push(table.keyOf(index));
    });
    const ok = await schedule(keys, true, true);
    return ok && keys.every((key) => !engine.notes.has(key));
  });

  const flush = useStableCallback(async (): Promise<boolean> => {
    const dirty = saveOnLeave ? table.getDirtyKeys() : [];
    const ok = dirty.length > 0 ? await schedule(dirty, false) : true;
    await engine.queue.settled();
    return ok && [...engine.failed].every((key) => table.indexOfKey(key) === -1);
  });

  // Registered while mounted and, after the table goes, until its last save is sent.
  useEffect(() => {
    const unregister = registerPendingSaves(flush);
    return () => {
      void flush().finally(unregister);
    };
  }, [flush]);

  const rowKeys = table.rowKeys;
  const messages = useMemo(() => {
    const shown: { index: number; texts: string[] }[] = [];
    for (const [key, rowNotes] of notes) {
      const index = rowKeys.indexOf(key);
      if (index !== -1) shown.push({ index, texts: rowNotes.map((note) => note(index + 1)) });
    }
    return shown.sort((a, b) => a.index - b.index).flatMap(({ texts }) => texts);
  }, [notes, rowKeys]);
  const noted = useMemo(() => new Set(notes.keys()), [notes]);
  const failedRows = useMemo(
    () =>
      [...failed]
        .map((key) => rowKeys.indexOf(key))
        .filter((index) => index !== -1)
        .sort((a, b) => a - b)
        .map((index) => index + 1),
    [failed, rowKeys],
  );
  // A failure is shown until its row is stored, also while other rows are being saved.
  const saveState: SaveState = failedRows.length > 0 ? 'failed' : progress;

  return { saveRow, saveRows, saveAll, run, flush, saveState, progress: count, failedRows, messages, noted };
}
