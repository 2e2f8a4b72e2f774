// The save engine of the character table: row saves on blur, the full save of
// the wizard's Continue, deletions and the flush at unmount. Every write of one
// table goes through one serial queue, so they reach the backend one at a time
// in the order queued.
import { useQueryClient } from '@tanstack/react-query';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { deleteCharacter, upsertCharacter } from '../api/commands';
import { errorText } from '../api/errorText';
import { queryKeys } from '../api/queryKeys';
import type { Character } from '../api/types';
import { createSerialQueue, type SerialQueue } from '../grid/serialQueue';
import type { BulkRows, TextRow } from '../grid/useBulkRows';
import { useStableCallback } from '../grid/useStableCallback';
import type { CharacterTableType } from './characterColumns';
import { characterRecord, isNamedRow } from './characterRecord';

export interface CharacterBulkSaveOptions {
  type: CharacterTableType;
  table: BulkRows;
  /** Called after a successful full save. */
  onComplete?: (() => void) | undefined;
}

export interface CharacterBulkSave {
  /** The row-blur step: stores a named row that is dirty or not stored yet. Never rejects. */
  saveRow: (index: number) => Promise<void>;
  /** Stores every named row in data order, then calls `onComplete`. Never rejects. */
  handleSave: () => Promise<void>;
  /** Deletes a stored character and then its row. Never rejects. */
  confirmDelete: (characterId: number) => Promise<void>;
  /** Removes a row at once, without a command. */
  removeRow: (index: number) => void;
  /** Queues a save of every dirty row; failures are dropped. */
  flushDirtyRows: () => void;
  saving: boolean;
  /** The one message of the table, or null. */
  message: string | null;
}

interface Engine {
  queue: SerialQueue;
  /**
   * Every row removal of the table in order. A task that waits on the backend
   * replays the removals made meanwhile, so the id it receives lands on its
   * own row and never on the row that moved up into its place.
   */
  removals: number[];
}

/**
 * Where the row that sat at `index` before removal number `since` sits now.
 * When it was removed, `index` is the place of the row that followed it.
 */
function follow(removals: readonly number[], since: number, index: number): { index: number; removed: boolean } {
  let at = index;
  let removed = false;
  for (let k = since; k < removals.length; k++) {
    const gone = removals[k] ?? -1;
    if (!removed && gone === at) removed = true;
    else if (gone < at) at -= 1;
  }
  return { index: at, removed };
}

export function useCharacterBulkSave({ type, table, onComplete }: CharacterBulkSaveOptions): CharacterBulkSave {
  const { t } = useTranslation();
  const client = useQueryClient();
  const [engine] = useState<Engine>(() => ({ queue: createSerialQueue(), removals: [] }));
  const [saving, setSaving] = useState(false);
  const [message, setMessage] = useState<string | null>(null);

  const saveFailed = (error: unknown) => t('setup_save_failed', { error: errorText(error) });
  const invalidate = () => client.invalidateQueries({ queryKey: queryKeys.characters });

  /** The cached character of the variant's list, so unshown fields go back unchanged. */
  const cachedCharacter = (id: number | null): Character | undefined => {
    if (id === null) return undefined;
    const key = type === 'principals' ? queryKeys.principals : queryKeys.extras;
    return client.getQueryData<Character[]>(key)?.find((character) => character.id === id);
  };

  /** Sends one row and gives it the returned id; tells where the row sits afterwards. */
  const storeRow = async (index: number, row: TextRow) => {
    const recordId = table.getRecordId(index);
    const since = engine.removals.length;
    const saved = await upsertCharacter(characterRecord(type, row, recordId, cachedCharacter(recordId)));
    const now = follow(engine.removals, since, index);
    // A row removed while it was sent has nothing left to take the id.
    if (now.removed) return now;
    table.setRecordId(now.index, saved.id);
    // An edit made while the save ran copied the row: it is not stored yet, so the mark stays.
    if (table.getTextRows()[now.index] === row) table.clearDirty(now.index);
    return now;
  };

  /** What the queue runs for one row; `since` is the removal count when it was queued. */
  const rowSaveTask = async (queuedIndex: number, since: number): Promise<void> => {
    const start = follow(engine.removals, since, queuedIndex);
    if (start.removed) return;
    const row = table.getTextRows()[start.index];
    if (!row || !isNamedRow(row)) return;
    await storeRow(start.index, row);
    await invalidate();
  };

  const saveRow = useStableCallback(async (index: number): Promise<void> => {
    if (!isNamedRow(table.getTextRows()[index])) return;
    // A named row that was never stored is saved even when untouched.
    if (!table.getDirtyRows().includes(index) && table.getRecordId(index) !== null) return;
    const since = engine.removals.length;
    try {
      await engine.queue.enqueue(`row:${index}`, () => rowSaveTask(index, since));
      setMessage(null);
    } catch (error) {
      setMessage(saveFailed(error));
    }
  });

  const bulkSaveTask = async (): Promise<void> => {
    let index = 0;
    for (;;) {
      const row = table.getTextRows()[index];
      if (row === undefined) break;
      if (!isNamedRow(row)) {
        index += 1;
        continue;
      }
      // Stored rows are sent too, as updates, so a second Continue creates nothing twice.
      const now = await storeRow(index, row);
      // A row removed meanwhile leaves its place to the row that followed it.
      index = now.removed ? now.index : now.index + 1;
    }
    await invalidate();
  };

  const handleSave = useStableCallback(async (): Promise<void> => {
    setSaving(true);
    setMessage(null);
    try {
      await engine.queue.enqueue('bulk-save', bulkSaveTask);
      onComplete?.();
    } catch (error) {
      setMessage(saveFailed(error));
    } finally {
      setSaving(false);
    }
  });

  const removeRow = useStableCallback((index: number): void => {
    engine.removals.push(index);
    table.removeRow(index);
  });

  const confirmDelete = useStableCallback(async (characterId: number): Promise<void> => {
    try {
      await engine.queue.enqueue(`delete:${characterId}`, async () => {
        await deleteCharacter(characterId);
        // Found by its id: rows above may have gone since the delete was asked for.
        const index = table.getRecordIds().indexOf(characterId);
        if (index !== -1) removeRow(index);
        await invalidate();
      });
    } catch (error) {
      setMessage(saveFailed(error));
    }
  });

  const flushDirtyRows = useStableCallback((): void => {
    const since = engine.removals.length;
    for (const index of table.getDirtyRows()) {
      // The table is gone: nobody is left to show a failure.
      engine.queue.enqueue(`row:${index}`, () => rowSaveTask(index, since)).catch(() => undefined);
    }
  });

  return { saveRow, handleSave, confirmDelete, removeRow, flushDirtyRows, saving, message };
}
