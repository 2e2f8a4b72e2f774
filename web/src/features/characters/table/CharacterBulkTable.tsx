import { FileText } from 'lucide-react';
import { useMemo, useState, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { ConfirmDeleteDialog, cn } from '../../../components/ui';
import { BulkEditorFrame } from '../../../components/grid/BulkEditorFrame';
import { SpreadsheetGrid } from '../../../components/grid/SpreadsheetGrid';
import { suggestNextValue } from '../../../components/grid/suggestNextValue';
import type { CellChange } from '../../../components/grid/types';
import { useBulkRows, type RecordId, type TextRow } from '../../../components/grid/useBulkRows';
import { useStableCallback } from '../../../components/grid/useStableCallback';
import { columnsOf, NAME_COL, ROLE_COL, TYPE_COL, type CharacterTableType } from './characterColumns';
import { namedRowCount } from './characterRecord';
import { CharacterTypeCell } from './CharacterTypeCell';
import { useCharacterBulkSave } from './useCharacterBulkSave';

export interface CharacterBulkTableProps {
  /** Read at mount; give the table a `key` per variant. */
  type: CharacterTableType;
  title?: string | undefined;
  subtitle?: string | undefined;
  /** The frame's button that stores all rows; without it there is none. */
  actionLabel?: string | undefined;
  onBack?: (() => void) | undefined;
  backLabel?: string | undefined;
  /** Read at mount only, like the ids; the store keeps exactly these rows. */
  initialRows?: readonly TextRow[] | undefined;
  initialIds?: readonly RecordId[] | undefined;
  minRows?: number | undefined;
  /** Rows store themselves on blur, paste and unmount, and deleting a stored row asks first. */
  autoSave?: boolean | undefined;
  onComplete?: (() => void) | undefined;
  /** With it, the numbers of stored rows open that character's history view. */
  onNavigateToHistory?: ((characterId: number) => void) | undefined;
}

interface PendingDeletion {
  rowIndex: number;
  characterId: number;
}

const principalWidths = columnsOf('principals').map((column) => column.width);
const extraWidths = columnsOf('extras').map((column) => column.width);

/** The bulk editor of the principals or the extras: one row per character. */
export function CharacterBulkTable({
  type,
  title,
  subtitle,
  actionLabel,
  onBack,
  backLabel,
  initialRows,
  initialIds,
  minRows = 20,
  autoSave = true,
  onComplete,
  onNavigateToHistory,
}: CharacterBulkTableProps) {
  const { t } = useTranslation();
  const [variant] = useState(type);
  const columns = columnsOf(variant);
  const table = useBulkRows({
    numCols: columns.length,
    minRows,
    initialTextRows: initialRows,
    initialRecordIds: initialIds ?? initialRows?.map((): RecordId => null),
  });
  const engine = useCharacterBulkSave({ type: variant, table, autoSave, onComplete });
  const [pending, setPending] = useState<PendingDeletion | null>(null);

  // `t` changes only with the language, so the headers do too.
  const headers = useMemo(() => columns.map((column) => t(column.tKey)), [columns, t]);
  const widths = variant === 'principals' ? principalWidths : extraWidths;
  const { textRows, recordIds } = table;
  const renderContext = useMemo(() => ({ textRows, recordIds }), [textRows, recordIds]);
  const filledCount = useMemo(() => namedRowCount(textRows), [textRows]);

  const handleCellChange = useStableCallback((row: number, col: number, text: string) => {
    // A cell left as it was changes nothing, so merely passing through a row does not store it again.
    if ((table.getTextRows()[row]?.[col] ?? '') === text) return;
    table.markDirty(row);
    table.updateRow(row, (draft) => {
      while (draft.length < col) draft.push('');
      draft[col] = text;
    });
  });
  const handleTypeChange = useStableCallback((row: number, value: string) => handleCellChange(row, TYPE_COL, value));

  const handleBatchChange = useStableCallback((changes: CellChange[]) => {
    const changed: number[] = [];
    for (const { row } of changes) {
      if (!changed.includes(row)) changed.push(row);
    }
    for (const row of changed) table.markDirty(row);
    table.applyTextChanges(changes);
    // One batch for the whole paste: the list is refreshed once, not once per row.
    if (autoSave) void engine.saveRows(changed);
  });

  const handleRowBlur = useStableCallback((row: number) => {
    void engine.saveRow(row);
  });

  const handleDeleteRow = useStableCallback((row: number) => {
    const characterId = table.getRecordId(row);
    if (characterId === null || !autoSave) {
      engine.removeRow(row);
      return;
    }
    setPending({ rowIndex: row, characterId });
  });

  const confirmDeletion = () => {
    if (pending) void engine.confirmDelete(pending.characterId);
  };

  // The grid draws its rows before this render's callbacks take over, so what
  // the cells show is read from the store's getters, which are always current.
  const getSuggestion = useStableCallback((row: number, col: number): string | null => {
    if (col !== ROLE_COL || row <= 0) return null;
    const above = (table.getTextRows()[row - 1]?.[ROLE_COL] ?? '').trim();
    return above === '' ? null : suggestNextValue(above);
  });

  const renderCell = useStableCallback((row: number, col: number): ReactNode => {
    if (col !== TYPE_COL) return null;
    const value = table.getTextRows()[row]?.[TYPE_COL] ?? '';
    return <CharacterTypeCell value={value} dataRow={row} onChange={handleTypeChange} />;
  });

  const navigate = useStableCallback((characterId: number) => onNavigateToHistory?.(characterId));
  const renderRowNumber = useStableCallback((row: number): ReactNode => {
    const characterId = table.getRecordId(row);
    if (characterId === null) return row + 1;
    return (
      <button
        type="button"
        tabIndex={-1}
        title={t('quillamore_title')}
        // Number over icon: the 16 px column holds no two-digit number beside an icon.
        className={cn(
          'flex h-full min-h-8 w-full flex-col items-center justify-center gap-0.5 leading-none',
          'text-muted-foreground hover:text-foreground',
        )}
        // Kept from the grid, so the press neither selects nor moves the focus.
        onMouseDown={(event) => {
          event.stopPropagation();
          event.preventDefault();
        }}
        onClick={() => navigate(characterId)}
      >
        {row + 1}
        <FileText size={10} aria-hidden="true" />
      </button>
    );
  });

  const pendingName = pending ? (textRows[pending.rowIndex]?.[NAME_COL] ?? '').trim() : '';

  return (
    <BulkEditorFrame
      title={title}
      subtitle={subtitle}
      filledCount={filledCount}
      actionLabel={actionLabel}
      isSaving={engine.saving}
      onSave={actionLabel ? () => void engine.handleSave() : undefined}
      onBack={onBack}
      backLabel={backLabel}
      errors={engine.errors}
      saveState={engine.saveState}
      failedRows={engine.failedRows}
      progress={engine.progress}
    >
      <SpreadsheetGrid
        headers={headers}
        rows={textRows}
        rowKey={table.keyOf}
        columnWidths={widths}
        minRows={minRows}
        onRowChange={handleCellChange}
        onBatchChange={handleBatchChange}
        onAddRow={table.addRow}
        onDeleteRow={handleDeleteRow}
        onRowBlur={autoSave ? handleRowBlur : undefined}
        getSuggestion={getSuggestion}
        renderCell={variant === 'extras' ? renderCell : undefined}
        renderRowNumber={onNavigateToHistory ? renderRowNumber : undefined}
        renderContext={renderContext}
      />
      <ConfirmDeleteDialog
        open={pending !== null}
        onOpenChange={(open) => {
          if (!open) setPending(null);
        }}
        title={t('char_delete_title')}
        onConfirm={confirmDeletion}
      >
        {t('char_delete_body', { name: pendingName })}
      </ConfirmDeleteDialog>
    </BulkEditorFrame>
  );
}
