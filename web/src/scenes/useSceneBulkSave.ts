// The save engine of the scene table: row saves on blur, the full save of the
// wizard's Finish, cast changes, deletions and the flush at unmount. Every
// write of one table goes through one serial queue, so its saves never
// overlap and reach the backend in the order queued.
import { useQueryClient, type QueryKey } from '@tanstack/react-query';
import { useMemo, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { deleteScene, upsertStoryDay } from '../api/commands';
import { errorText } from '../api/errorText';
import { queryKeys } from '../api/queryKeys';
import type { StoryDay } from '../api/types';
import { createSerialQueue } from '../grid/serialQueue';
import type { BulkRows, TextRow } from '../grid/useBulkRows';
import { useStableCallback } from '../grid/useStableCallback';
import { RowCheckFailure, rowCheckText, shorthandCheck, storyDayCheck, type RowCheck } from './rowCheck';
import { saveSceneRow, type LocationCache, type StoredSceneState } from './saveSceneRow';
import { hasSceneNumber, SCENE_CELL, sceneCell, shorthandProblem } from './sceneRowCells';
import { collectStoryDayNumbers } from './storyDayNumbers';
import { storeSceneCast } from './syncSceneCharacters';

export interface SceneBulkSaveOptions {
  table: BulkRows;
  /** Read at mount only, like the map below. */
  existingStoryDays?: readonly StoryDay[];
  /** Scene id to the character ids stored for it. */
  existingCharMap?: ReadonlyMap<number, readonly number[]>;
  /** Called after a successful full save. */
  onComplete?: () => void;
}

export interface PendingSceneDeletion {
  rowIndex: number;
  sceneId: number;
}

export interface SceneBulkSave {
  /** Saves one row; settles when done, its outcome shown in `errors`. Never rejects. */
  saveRow: (index: number) => Promise<void>;
  /** The full save; settles when done. Never rejects. */
  handleSave: () => Promise<void>;
  /** Stores the row's cast after an add or remove. Never rejects. */
  persistCharIds: (index: number) => Promise<void>;
  /** Rejects with the command's failure unchanged; the caller keeps the row then. */
  confirmDelete: (pending: PendingSceneDeletion) => Promise<void>;
  /** Queues a save of every dirty row; failures are dropped. */
  flushDirtyRows: () => void;
  saving: boolean;
  /** Row errors in ascending row order, then the general errors. */
  errors: string[];
}

interface Engine extends StoredSceneState {
  queue: ReturnType<typeof createSerialQueue>;
  /** Full saves between their checks and their end (a second press may queue another). */
  fullSaves: number;
}

function sameIds(a: readonly number[], b: readonly number[]): boolean {
  return a.length === b.length && a.every((id, i) => id === b[i]);
}

/** The record id of the nearest row above in data order that has one; display order plays no part. */
function predecessorOf(table: BulkRows, index: number): number | null {
  for (let i = index - 1; i >= 0; i--) {
    const id = table.getRecordId(i);
    if (id !== null) return id;
  }
  return null;
}

/**
 * Clears a row's dirty mark after its save, unless the row was edited while
 * the save ran (edits copy the row): those edits are not stored yet and must
 * still be saved at unmount.
 */
function clearDirtyIfUnchanged(table: BulkRows, index: number, saved: TextRow | undefined): void {
  if (table.getTextRows()[index] === saved) table.clearDirty(index);
}

export function useSceneBulkSave({
  table,
  existingStoryDays = [],
  existingCharMap,
  onComplete,
}: SceneBulkSaveOptions): SceneBulkSave {
  const { t } = useTranslation();
  const client = useQueryClient();
  const [engine] = useState<Engine>(() => {
    const storyDays = new Map<number, number>();
    // Day numbers need not be unique; the first day of a number stands for it.
    for (const day of existingStoryDays) if (!storyDays.has(day.day_number)) storyDays.set(day.day_number, day.id);
    return {
      queue: createSerialQueue(),
      storyDays,
      storedCasts: new Map(existingCharMap ?? []),
      fullSaves: 0,
    };
  });
  const [rowErrors, setRowErrors] = useState<ReadonlyMap<number, string>>(() => new Map());
  const [generalErrors, setGeneralErrors] = useState<readonly string[]>([]);
  const [saving, setSaving] = useState(false);

  const setRowError = (index: number, message: string | null) =>
    setRowErrors((current) => {
      if (message === null && !current.has(index)) return current;
      const next = new Map(current);
      if (message === null) next.delete(index);
      else next.set(index, message);
      return next;
    });

  const checkText = (check: RowCheck) => rowCheckText(check, t);
  const failureText = (error: unknown) =>
    error instanceof RowCheckFailure ? checkText(error.check) : errorText(error);
  const saveFailed = (error: unknown) => t('setup_save_failed', { error: failureText(error) });

  const invalidate = (queryKey: QueryKey) => client.invalidateQueries({ queryKey });

  /** What the queue runs for one row, for a blur and for the flush at unmount. */
  const rowSaveTask = async (index: number): Promise<void> => {
    const rows = table.getTextRows();
    const row = rows[index];
    if (!hasSceneNumber(row)) return;
    // The row was checked when queued; a code broken since then stops quietly.
    if (shorthandProblem(row) !== null) return;
    const charIds = table.getCharIdRows()[index] ?? [];
    const daysBefore = engine.storyDays.size;
    const recordId = table.getRecordId(index);
    const castBefore = recordId === null ? [] : (engine.storedCasts.get(recordId) ?? []);

    await saveSceneRow(engine, table, { index, afterId: predecessorOf(table, index), rows, charIds });

    if (sceneCell(row, SCENE_CELL.location) !== '') {
      await invalidate(queryKeys.locations);
      await invalidate(queryKeys.allLocationDetails);
    }
    // The table holds its own rows: the list is only marked stale, not reloaded.
    await client.invalidateQueries({ queryKey: queryKeys.scenes, refetchType: 'none' });
    if (engine.storyDays.size > daysBefore) await invalidate(queryKeys.storyDays);
    if (!sameIds(charIds, castBefore)) await invalidate(queryKeys.projectOverview);
    clearDirtyIfUnchanged(table, index, row);
  };

  const saveRow = useStableCallback(async (index: number): Promise<void> => {
    const row = table.getTextRows()[index];
    if (!hasSceneNumber(row)) return;
    // A row that was never stored is saved even when untouched.
    if (!table.getDirtyRows().includes(index) && table.getRecordId(index) !== null) return;
    const check = shorthandCheck(row, index) ?? storyDayCheck(row, index);
    if (check) {
      setRowError(index, checkText(check));
      return;
    }
    try {
      await engine.queue.enqueue(`row:${index}`, () => rowSaveTask(index));
      setRowError(index, null);
    } catch (error) {
      setRowError(index, saveFailed(error));
    }
  });

  const bulkSaveTask = async (dayNumbers: readonly number[]): Promise<void> => {
    for (const day_number of dayNumbers) {
      if (engine.storyDays.has(day_number)) continue;
      const day = await upsertStoryDay({ day_number, title: null });
      engine.storyDays.set(day_number, day.id);
    }
    const locationCache: LocationCache = new Map();
    const rows = table.getTextRows();
    const charRows = table.getCharIdRows();
    let afterId: number | null = null;
    for (let index = 0; index < rows.length; index++) {
      if (!hasSceneNumber(rows[index])) continue;
      afterId = await saveSceneRow(engine, table, {
        index,
        afterId,
        rows,
        charIds: charRows[index] ?? [],
        locationCache,
      });
      clearDirtyIfUnchanged(table, index, rows[index]);
    }
    await invalidate(queryKeys.scenes);
    await invalidate(queryKeys.storyDays);
    await invalidate(queryKeys.projectOverview);
    if (locationCache.size > 0) {
      await invalidate(queryKeys.locations);
      await invalidate(queryKeys.allLocationDetails);
    }
  };

  const handleSave = useStableCallback(async (): Promise<void> => {
    const rows = table.getTextRows();
    const shorthandMessages: string[] = [];
    rows.forEach((row, index) => {
      if (!hasSceneNumber(row)) return;
      const check = shorthandCheck(row, index);
      if (check) shorthandMessages.push(checkText(check));
    });
    const { numbers, invalidRows } = collectStoryDayNumbers(rows);
    const messages = [
      ...shorthandMessages,
      ...invalidRows.map((row) => checkText({ kind: 'storyDay', row })),
    ];
    if (messages.length > 0) {
      setGeneralErrors(messages);
      return;
    }

    setRowErrors(new Map());
    setGeneralErrors([]);
    engine.fullSaves += 1;
    setSaving(true);
    try {
      await engine.queue.enqueue('bulk-save', () => bulkSaveTask(numbers));
      onComplete?.();
    } catch (error) {
      setGeneralErrors([saveFailed(error)]);
    } finally {
      engine.fullSaves -= 1;
      setSaving(engine.fullSaves > 0);
    }
  });

  const persistCharIds = useStableCallback(async (index: number): Promise<void> => {
    try {
      await engine.queue.enqueue(`chars:${index}`, async () => {
        const id = table.getRecordId(index);
        // An unstored row's cast goes with its first save.
        if (id === null) return;
        await storeSceneCast(engine.storedCasts, id, table.getCharIdRows()[index] ?? []);
        await invalidate(queryKeys.projectOverview);
      });
      setRowError(index, null);
    } catch (error) {
      setRowError(index, saveFailed(error));
    }
  });

  const confirmDelete = useStableCallback(({ sceneId }: PendingSceneDeletion): Promise<void> =>
    engine.queue.enqueue(`delete:${sceneId}`, async () => {
      await deleteScene(sceneId);
      await invalidate(queryKeys.scenes);
      await invalidate(queryKeys.locations);
      await invalidate(queryKeys.allLocationDetails);
    }),
  );

  const flushDirtyRows = useStableCallback((): void => {
    for (const index of table.getDirtyRows()) {
      // The table is gone: nobody is left to show a failure.
      engine.queue.enqueue(`row:${index}`, () => rowSaveTask(index)).catch(() => undefined);
    }
  });

  const errors = useMemo(
    () => [
      ...[...rowErrors].sort(([a], [b]) => a - b).map(([, message]) => message),
      ...generalErrors,
    ],
    [rowErrors, generalErrors],
  );

  return { saveRow, handleSave, persistCharIds, confirmDelete, flushDirtyRows, saving, errors };
}
