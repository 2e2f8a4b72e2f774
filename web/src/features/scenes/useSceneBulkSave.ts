// The save engine of the scene table: how a row becomes a scene, on top of
// the bulk tables' shared engine (row saves on blur and paste, the full save
// of the wizard's Finish, cast changes, deletions, the flush when it goes).
import { useQueryClient } from '@tanstack/react-query';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { deleteScene } from '../../api/commands';
import { errorText } from '../../api/errorText';
import type { StoryDay } from '../../api/types';
import { queryKeys } from '../../api/queryKeys';
import { RefreshSet } from '../../data/refreshes';
import { writeScenesToCache } from '../../data/sceneListCache';
import type { BulkRows, RowKey } from '../../components/grid/useBulkRows';
import {
  useRowSaveEngine,
  type RowNote,
  type RowStore,
  type SaveProgress,
  type SaveState,
} from '../../components/grid/useRowSaveEngine';
import { useStableCallback } from '../../components/grid/useStableCallback';
import { rowCheckText } from './rowCheck';
import { newSceneBatch, saveSceneRow, type SceneBatch, type StoredSceneState } from './saveSceneRow';
import { hasSceneNumber, SCENE_CELL } from './sceneRowCells';

export interface SceneBulkSaveOptions {
  table: BulkRows;
  /** Read at mount only, like the map below. */
  existingStoryDays?: readonly StoryDay[];
  /** Scene id to the character ids stored for it. */
  existingCharMap?: ReadonlyMap<number, readonly number[]>;
  /** Messages about a row that the table adds to its own, such as names it could not match. */
  extraNotes?: (key: RowKey) => readonly RowNote[];
  /** Called after a full save that stored every row whole. */
  onComplete?: () => void;
}

export interface PendingSceneDeletion {
  rowIndex: number;
  sceneId: number;
}

export interface SceneBulkSave {
  /** Saves one row; settles when done, its outcome shown in `errors`. Never rejects. */
  saveRow: (index: number) => Promise<void>;
  /** Saves pasted or filled rows as one batch. Never rejects. */
  saveRows: (indices: readonly number[]) => Promise<void>;
  /** The full save; settles when done. Never rejects. */
  handleSave: () => Promise<void>;
  /** Stores the row's cast after an add or remove. Never rejects. */
  persistCharIds: (index: number) => Promise<void>;
  /** Rejects with the command's failure unchanged; the caller keeps the row then. */
  confirmDelete: (pending: PendingSceneDeletion) => Promise<void>;
  /** Queues a save of every dirty row; resolves to false when one failed. */
  flushDirtyRows: () => Promise<boolean>;
  /** A full save is running. */
  saving: boolean;
  saveState: SaveState;
  /** The running batch's count, or null. */
  progress: SaveProgress | null;
  /** Numbers of the rows whose last save failed. */
  failedRows: number[];
  /** Row messages in row order. */
  errors: string[];
  /** Keys of the rows with a message. */
  noted: ReadonlySet<RowKey>;
  /** The mood text that stands for the row's stored values, or null for a row not stored. */
  storedMood: (index: number) => string | null;
}

export function useSceneBulkSave({
  table,
  existingStoryDays = [],
  existingCharMap,
  extraNotes,
  onComplete,
}: SceneBulkSaveOptions): SceneBulkSave {
  const { t } = useTranslation();
  const client = useQueryClient();
  const [stored] = useState<StoredSceneState>(() => {
    const storyDays = new Map<number, number>();
    // Day numbers need not be unique; the first day of a number stands for it.
    for (const day of existingStoryDays) if (!storyDays.has(day.day_number)) storyDays.set(day.day_number, day.id);
    // The mood texts the table starts with are those shown for the stored values.
    const moods = new Map<number, string>();
    const rows = table.getTextRows();
    table.getRecordIds().forEach((id, index) => {
      if (id !== null) moods.set(id, rows[index]?.[SCENE_CELL.shorthand] ?? '');
    });
    return { storyDays, storedCasts: new Map(existingCharMap ?? []), moods };
  });
  const [saving, setSaving] = useState(false);

  const store: RowStore<SceneBatch> = {
    isStorable: hasSceneNumber,
    beginBatch: (full) => newSceneBatch(new RefreshSet(), full),
    storeRow: async (job, batch) => {
      const { id, unread } = await saveSceneRow(stored, batch, job);
      const notes: RowNote[] = unread.map((cell) => (row) => rowCheckText({ ...cell, row }, t));
      return { id, notes: [...notes, ...(extraNotes?.(job.key) ?? [])] };
    },
    endBatch: async (batch) => {
      // A row save only marks the scene list stale; the table holds its own rows.
      await writeScenesToCache(client, batch.written);
      await batch.refresh.refresh(client, batch.full ? {} : { staleOnly: [queryKeys.scenes] });
    },
    discard: async (id) => {
      await deleteScene(id);
    },
    failureNote: (error) => () => t('setup_save_failed', { error: errorText(error) }),
  };
  const engine = useRowSaveEngine(table, store);

  const handleSave = useStableCallback(async (): Promise<void> => {
    setSaving(true);
    try {
      if (await engine.saveAll()) onComplete?.();
    } finally {
      setSaving(false);
    }
  });

  const persistCharIds = useStableCallback((index: number) => engine.saveRows([index]));

  const confirmDelete = useStableCallback(({ sceneId }: PendingSceneDeletion): Promise<void> =>
    engine.run(`delete:${sceneId}`, async () => {
      await deleteScene(sceneId);
      const refresh = new RefreshSet();
      refresh.add('delete_scene');
      await refresh.refresh(client);
    }),
  );

  const storedMood = useStableCallback((index: number): string | null => {
    const id = table.getRecordId(index);
    return id === null ? null : (stored.moods.get(id) ?? null);
  });

  return {
    storedMood,
    saveRow: engine.saveRow,
    saveRows: engine.saveRows,
    handleSave,
    persistCharIds,
    confirmDelete,
    flushDirtyRows: engine.flush,
    saving,
    saveState: engine.saveState,
    progress: engine.progress,
    failedRows: engine.failedRows,
    errors: engine.messages,
    noted: engine.noted,
  };
}
