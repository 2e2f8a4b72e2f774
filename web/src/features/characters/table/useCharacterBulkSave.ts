// The save engine of the character table: how a row becomes a character, on
// top of the bulk tables' shared engine (row saves on blur and paste, the
// full save of the wizard's Continue, deletions, the flush when it goes).
import { useQueryClient } from '@tanstack/react-query';
import { useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { deleteCharacter, upsertCharacter } from '../../../api/commands';
import { errorText } from '../../../api/errorText';
import { queryKeys } from '../../../api/queryKeys';
import type { Character } from '../../../api/types';
import { RefreshSet } from '../../../data/refreshes';
import { createCallLine, type CallLine } from '../../../lib/callLine';
import type { BulkRows } from '../../../components/grid/useBulkRows';
import {
  RowNotSent,
  useRowSaveEngine,
  type RowStore,
  type SaveProgress,
  type SaveState,
} from '../../../components/grid/useRowSaveEngine';
import { useStableCallback } from '../../../components/grid/useStableCallback';
import type { CharacterTableType } from './characterColumns';
import { characterRecord, isNamedRow, unreadType } from './characterRecord';
import { UnreadTypeError } from './extraTypes';

export interface CharacterBulkSaveOptions {
  type: CharacterTableType;
  table: BulkRows;
  /** Whether rows are saved as they are left and when the table goes. */
  autoSave?: boolean;
  /** Called after a successful full save. */
  onComplete?: (() => void) | undefined;
}

export interface CharacterBulkSave {
  /** The row-blur step: stores a named row that is dirty or not stored yet. Never rejects. */
  saveRow: (index: number) => Promise<void>;
  /** Saves pasted rows as one batch. Never rejects. */
  saveRows: (indices: readonly number[]) => Promise<void>;
  /** Stores every named row in data order, then calls `onComplete`. Never rejects. */
  handleSave: () => Promise<void>;
  /** Deletes a stored character and then its row. Never rejects. */
  confirmDelete: (characterId: number) => Promise<void>;
  /** Removes a row at once, without a command. */
  removeRow: (index: number) => void;
  /** Queues a save of every dirty row; resolves to false when one failed. */
  flushDirtyRows: () => Promise<boolean>;
  saving: boolean;
  saveState: SaveState;
  /** The running batch's count, or null. */
  progress: SaveProgress | null;
  /** Numbers of the rows whose last save failed. */
  failedRows: number[];
  /** The rows' messages in row order. */
  errors: string[];
}

interface CharacterBatch {
  refresh: RefreshSet;
  line: CallLine;
  /** Settles when the batch's last row has been answered. */
  tail: Promise<unknown>;
  /** A full save (the wizard's Continue) stops at its first failing row: the rows after it are not sent. */
  stopsAtFailure: boolean;
  stopped: boolean;
}

export function useCharacterBulkSave({
  type,
  table,
  autoSave = true,
  onComplete,
}: CharacterBulkSaveOptions): CharacterBulkSave {
  const { t } = useTranslation();
  const client = useQueryClient();
  const [saving, setSaving] = useState(false);
  const [deleteError, setDeleteError] = useState<string | null>(null);
  const fullSave = useRef(false);

  const saveFailed = (error: unknown) => t('setup_save_failed', { error: errorText(error) });

  /** The cached character of the variant's list, so unshown fields go back unchanged. */
  const cachedCharacter = (id: number | null): Character | undefined => {
    if (id === null) return undefined;
    const key = type === 'principals' ? queryKeys.principals : queryKeys.extras;
    return client.getQueryData<Character[]>(key)?.find((character) => character.id === id);
  };

  const store: RowStore<CharacterBatch> = {
    isStorable: isNamedRow,
    beginBatch: () => ({
      refresh: new RefreshSet(),
      line: createCallLine(),
      tail: Promise.resolve(),
      stopsAtFailure: fullSave.current,
      stopped: false,
    }),
    // Sent in row order: new characters are placed in the order they arrive. A full save must know
    // whether a row failed before it sends the next, so its rows wait for each other's answers;
    // other batches send every row without waiting.
    storeRow: (job, batch) => {
      const turn = batch.stopsAtFailure ? batch.tail : Promise.resolve();
      const step = turn.then(async () => {
        if (batch.stopped) throw new RowNotSent();
        const unread = unreadType(type, job.row);
        // Held back with the row's own message rather than sent for the database to refuse.
        if (unread !== null) throw new UnreadTypeError(unread);
        const record = characterRecord(type, job.row, job.recordId, cachedCharacter(job.recordId));
        const saved = await batch.line.send(() => upsertCharacter(record));
        if (job.recordId === null) job.setRecordId(saved.id);
        batch.refresh.add('upsert_character');
        return { id: saved.id, notes: [] };
      });
      batch.tail = step.catch(() => {
        if (batch.stopsAtFailure) batch.stopped = true;
      });
      return step;
    },
    endBatch: (batch) => batch.refresh.refresh(client),
    discard: async (id) => {
      await deleteCharacter(id);
    },
    // Named by its row, like the checks' messages, so the user can tell what to mend.
    failureNote: (error) => (row) =>
      t('setup_row_error', { row, error: error instanceof UnreadTypeError ? error.message : saveFailed(error) }),
  };
  const engine = useRowSaveEngine(table, store, { saveOnLeave: autoSave });

  const handleSave = useStableCallback(async (): Promise<void> => {
    setSaving(true);
    setDeleteError(null);
    fullSave.current = true;
    try {
      // Stored rows are sent too, as updates, so a second Continue creates nothing twice.
      if (await engine.saveAll()) onComplete?.();
    } finally {
      fullSave.current = false;
      setSaving(false);
    }
  });

  const removeRow = useStableCallback((index: number): void => table.removeRow(index));

  const confirmDelete = useStableCallback(async (characterId: number): Promise<void> => {
    try {
      await engine.run(`delete:${characterId}`, async () => {
        await deleteCharacter(characterId);
        // Found by its id: rows above may have gone since the delete was asked for.
        const index = table.getRecordIds().indexOf(characterId);
        if (index !== -1) table.removeRow(index);
        const refresh = new RefreshSet();
        refresh.add('delete_character');
        await refresh.refresh(client);
      });
      setDeleteError(null);
    } catch (error) {
      setDeleteError(saveFailed(error));
    }
  });

  const errors = deleteError === null ? engine.messages : [...engine.messages, deleteError];

  return {
    saveRow: engine.saveRow,
    saveRows: engine.saveRows,
    handleSave,
    confirmDelete,
    removeRow,
    flushDirtyRows: engine.flush,
    saving,
    saveState: engine.saveState,
    progress: engine.progress,
    failedRows: engine.failedRows,
    errors,
  };
}
