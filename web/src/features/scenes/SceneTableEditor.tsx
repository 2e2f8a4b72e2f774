// The scene breakdown as a spreadsheet: one row per scene, saved row by row
// through the save engine when the focus leaves a row.
import { useMemo, useRef, useState, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import type { Character, CharacterType, Location, LocationDetail, StoryDay } from '../../api/types';
import { useCharacterSetClipboard } from '../../components/character-picker';
import { ConfirmDeleteDialog } from '../../components/ui';
import { askedByScreen, useAllCharacters, useSceneColumnVisibility } from '../../data';
import {
  BulkEditorFrame,
  CharacterFilter,
  EpisodeFilter,
  LightShorthandCell,
  LightSuggestCell,
  LightSynopsisCell,
  ShorthandCell,
  SpreadsheetGrid,
  SuggestCell,
  SynopsisCell,
  useBulkRows,
  useStableCallback,
  type CellChange,
  type RecordId,
  type RowKey,
  type TextRow,
} from '../../components/grid';
import type { RowNote } from '../../components/grid/useRowSaveEngine';
import { castFromNames } from './castFromNames';
import { CharacterCell, LightCharacterCell } from './CharacterCell';
import {
  CHARACTER_COLUMNS,
  colCharTypes,
  CONTENT_SIZED_COLUMNS,
  FIXED_COLUMNS,
  hiddenSceneColumns,
  isCharacterColumn,
  SCENE_COLUMN_COUNT,
  sceneColumns,
  sceneHeaderKeys,
} from '../../data/sceneColumns';
import { SCENE_CELL, sceneCell } from './sceneRowCells';
import { sceneSuggestion } from './sceneSuggestions';
import { shorthandColumnWidth } from './shorthandColumnWidth';
import { useSceneBulkSave, type PendingSceneDeletion } from './useSceneBulkSave';
import { useSceneColumnCollapse } from './useSceneColumnCollapse';
import { useSceneTableOrder } from './useSceneTableOrder';

export interface SceneTableEditorProps {
  title?: string;
  subtitle?: ReactNode;
  actionLabel?: string;
  onBack?: () => void;
  backLabel?: string;
  /** Read at mount only, like every list below except the locations. */
  initialTextRows?: readonly TextRow[];
  initialCharIdRows?: readonly (readonly number[])[];
  initialSceneIds?: readonly RecordId[];
  /** Scene id to the character ids stored for it. */
  existingCharMap?: ReadonlyMap<number, readonly number[]>;
  existingStoryDays?: readonly StoryDay[];
  /** Read at every drawing, for the location cells' lists. */
  locations?: readonly Location[];
  allLocationDetails?: readonly LocationDetail[];
  minRows?: number;
  /** Called after a successful full save. */
  onComplete?: () => void;
  /** Selections owned by the caller; without them the table shows its own filters. */
  externalEpisodeFilter?: ReadonlySet<string>;
  externalCharacterFilter?: ReadonlySet<number>;
}

const NO_STORY_DAYS: readonly StoryDay[] = [];
const NO_LOCATIONS: readonly Location[] = [];
const NO_DETAILS: readonly LocationDetail[] = [];
const NO_CHARACTERS: readonly Character[] = [];
const NO_IDS: readonly number[] = [];

interface CellHandlers {
  change: (text: string) => void;
  type: (text: string) => void;
  add: (id: number) => void;
  remove: (id: number) => void;
  badgeDown: (id: number) => void;
  shiftBadge: (id: number) => void;
  doubleClick: () => void;
}

/** Detail names per trimmed, lower-cased location name, each name once, in the details' order. */
function detailOptionsByLocation(
  locations: readonly Location[],
  details: readonly LocationDetail[],
): ReadonlyMap<string, string[]> {
  const keyOf = new Map(locations.map((location) => [location.id, location.name.trim().toLowerCase()]));
  const result = new Map<string, string[]>();
  for (const detail of details) {
    const key = keyOf.get(detail.location_id);
    if (key === undefined) continue;
    const names = result.get(key) ?? [];
    if (!names.includes(detail.name)) names.push(detail.name);
    result.set(key, names);
  }
  return result;
}

export function SceneTableEditor({
  title,
  subtitle,
  actionLabel,
  onBack,
  backLabel,
  initialTextRows,
  initialCharIdRows,
  initialSceneIds,
  existingCharMap,
  existingStoryDays = NO_STORY_DAYS,
  locations = NO_LOCATIONS,
  allLocationDetails = NO_DETAILS,
  minRows = 20,
  onComplete,
  externalEpisodeFilter,
  externalCharacterFilter,
}: SceneTableEditorProps) {
  const { t, i18n } = useTranslation();
  const table = useBulkRows({
    numCols: SCENE_COLUMN_COUNT,
    minRows,
    initialTextRows,
    initialCharIdRows,
    initialRecordIds: initialSceneIds,
  });
  // Names in pasted character cells that match no character, per row, shown with the row's save.
  const unmatchedNames = useRef(new Map<RowKey, string[]>());
  const extraNotes = useStableCallback((key: RowKey): RowNote[] => {
    const names = unmatchedNames.current.get(key);
    return names && names.length > 0 ? [(row) => t('table_unknown_characters', { row, names: names.join(', ') })] : [];
  });
  const bulk = useSceneBulkSave({ table, existingStoryDays, existingCharMap, extraNotes, onComplete });
  const order = useSceneTableOrder(table, externalEpisodeFilter, externalCharacterFilter);
  const collapse = useSceneColumnCollapse();
  // Shared with the Scenes page, which asked as it mounted; with nothing cached they ask themselves.
  const { splitChars, isHidden } = useSceneColumnVisibility(askedByScreen);
  const allCharacters = useAllCharacters(askedByScreen).data ?? NO_CHARACTERS;

  const charTypeById = useMemo(
    () => new Map<number, CharacterType>(allCharacters.map((character) => [character.id, character.character_type])),
    [allCharacters],
  );
  const typesOfColumn = useStableCallback((col: number) => colCharTypes(col, splitChars));
  const clipboard = useCharacterSetClipboard({
    setCharIdRows: table.setCharIdRows,
    charTypeById,
    colCharTypes: typesOfColumn,
  });

  const headers = useMemo(
    () => sceneHeaderKeys(splitChars).map((key) => t(key)),
    // The table is built again on a language change; the language is named for clarity.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [t, i18n.language, splitChars],
  );
  const hiddenColumns = useMemo(() => hiddenSceneColumns(isHidden, splitChars), [isHidden, splitChars]);
  // Measured again in the new language's texts.
  // eslint-disable-next-line react-hooks/exhaustive-deps
  const shorthandWidth = useMemo(() => shorthandColumnWidth((key) => t(key)), [t, i18n.language]);
  const columnWidths = useMemo(() => {
    const widths = [...collapse.columnWidths];
    if (!collapse.collapsedColumns.has(SCENE_CELL.shorthand)) widths[SCENE_CELL.shorthand] = `${shorthandWidth}px`;
    return widths;
  }, [collapse.columnWidths, collapse.collapsedColumns, shorthandWidth]);

  const locationOptions = useMemo(() => locations.map((location) => location.name), [locations]);
  const detailOptions = useMemo(
    () => detailOptionsByLocation(locations, allLocationDetails),
    [locations, allLocationDetails],
  );
  const stagedIds = useMemo(() => new Set(clipboard.actorCopyStaging), [clipboard.actorCopyStaging]);
  // Rows whose location cell holds typed text not yet committed: their detail cell opens at once.
  const [typedLocations, setTypedLocations] = useState<ReadonlySet<RowKey>>(() => new Set());
  const noteTypedLocation = (row: number, text: string) => {
    const key = table.keyOf(row);
    const typed = text.trim() !== '';
    setTypedLocations((current) => {
      if (current.has(key) === typed) return current;
      const next = new Set(current);
      if (typed) next.add(key);
      else next.delete(key);
      return next;
    });
  };

  // Every drawn row is drawn again when one of these changes.
  const renderContext = useMemo(
    () => ({
      allCharacters,
      stagingRow: clipboard.actorStagingRow,
      stagedIds,
      splitChars,
      locationOptions,
      detailOptions,
      typedLocations,
    }),
    [allCharacters, clipboard.actorStagingRow, stagedIds, splitChars, locationOptions, detailOptions, typedLocations],
  );
  // The grid calls its cell renderer with a fixed identity that may still hold
  // the previous drawing's code while rows draw; the cells therefore read the
  // drawing state from here, written as this component draws.
  const live = useRef({ context: renderContext, rowOrder: order.rowOrder });
  live.current = { context: renderContext, rowOrder: order.rowOrder };

  const getSuggestion = useStableCallback((row: number, col: number) =>
    sceneSuggestion(table.getTextRows(), live.current.rowOrder, row, col),
  );

  const handleRowChange = useStableCallback((row: number, col: number, value: string) => {
    // A cell left as it was changes nothing, so merely passing through a row does not store it again.
    if (isCharacterColumn(col) || (table.getTextRows()[row]?.[col] ?? '') === value) return;
    table.markDirty(row);
    if (col === SCENE_CELL.episode || col === SCENE_CELL.sceneNumber) order.markSortColumnEdited();
    table.updateRow(row, (draft) => {
      const before = (draft[col] ?? '').trim().toLowerCase();
      draft[col] = value;
      // Another location makes the old detail meaningless; case and blanks do not count.
      if (col === SCENE_CELL.location && value.trim().toLowerCase() !== before) draft[SCENE_CELL.locationDetail] = '';
    });
  });

  /** Pasted names become the cast of their column; names matching no character are kept for the row's message. */
  const applyPastedCasts = (changes: readonly CellChange[]) => {
    const unmatched = new Map<number, string[]>();
    table.setCharIdRows((current) => {
      const next = [...current];
      for (const { row, col, value } of changes) {
        const cast = castFromNames(value, allCharacters, colCharTypes(col, splitChars), next[row] ?? NO_IDS);
        while (next.length <= row) next.push(NO_IDS);
        next[row] = cast.ids;
        unmatched.set(row, [...(unmatched.get(row) ?? []), ...cast.unmatched]);
      }
      return next;
    });
    for (const [row, names] of unmatched) unmatchedNames.current.set(table.keyOf(row), names);
  };

  const handleBatchChange = useStableCallback((changes: CellChange[]) => {
    const kept = changes.filter((change) => !isCharacterColumn(change.col));
    const rows: number[] = [];
    for (const { row } of changes) {
      if (!rows.includes(row)) rows.push(row);
    }
    for (const row of rows) table.markDirty(row);
    table.applyTextChanges(kept);
    applyPastedCasts(changes.filter((change) => isCharacterColumn(change.col)));
    // One batch for the whole paste: shared lists are refreshed once, not once per row.
    void bulk.saveRows(rows);
  });

  const handleRowBlur = useStableCallback((row: number) => {
    void bulk.saveRow(row);
    order.resortIfSortColumnEdited();
  });

  /** Stores the casts that a paste or fill-down changed, as the picker does for single changes. */
  const persistChangedCasts = (change: () => void) => {
    const before = table.getCharIdRows();
    change();
    const after = table.getCharIdRows();
    after.forEach((ids, row) => {
      const old = before[row] ?? NO_IDS;
      if (ids.length !== old.length || ids.some((id, i) => id !== old[i])) void bulk.persistCharIds(row);
    });
  };
  const handleCustomColPaste = useStableCallback((rows: number[], col: number) =>
    persistChangedCasts(() => clipboard.handleCustomColPaste(rows, col)),
  );
  const handleFillDown = useStableCallback((source: number, targets: number[], col: number) =>
    persistChangedCasts(() => clipboard.handleFillDown(source, targets, col)),
  );

  const changeCast = (row: number, next: (ids: readonly number[]) => readonly number[]) => {
    // A shown row past the end of the store (after deletions) joins it first.
    while (table.getCharIdRows().length <= row) table.addRow();
    clipboard.handleCharIdsChange(row, next(table.getCharIdRows()[row] ?? NO_IDS));
    void bulk.persistCharIds(row);
  };

  // Made once per cell and kept until a row is added or removed.
  const handlerCache = useRef({ rowCount: -1, map: new Map<string, CellHandlers>() });
  const handlersFor = (row: number, col: number): CellHandlers => {
    const rowCount = table.getTextRows().length;
    if (handlerCache.current.rowCount !== rowCount) handlerCache.current = { rowCount, map: new Map() };
    const key = `${row}:${col}`;
    let handlers = handlerCache.current.map.get(key);
    if (!handlers) {
      handlers = {
        change: (text) => handleRowChange(row, col, text),
        type: (text) => noteTypedLocation(row, text),
        add: (id) => changeCast(row, (ids) => (ids.includes(id) ? ids : [...ids, id])),
        remove: (id) => changeCast(row, (ids) => ids.filter((x) => x !== id)),
        badgeDown: (id) => {
          clipboard.justClickedBadgeRef.current = id;
        },
        shiftBadge: (id) => clipboard.handleShiftClickActorBadge(row, id),
        doubleClick: () => clipboard.activateStaging(row, table.getCharIdRows()[row] ?? NO_IDS),
      };
      handlerCache.current.map.set(key, handlers);
    }
    return handlers;
  };

  const renderCell = (row: number, col: number, light: boolean): ReactNode => {
    const column = sceneColumns[col];
    if (!column || column.kind === 'text') return null;
    const context = live.current.context;
    const cells = table.getTextRows()[row];
    const text = cells?.[col] ?? '';
    switch (column.kind) {
      case 'shorthand': {
        const placeholder = getSuggestion(row, col);
        const stored = bulk.storedMood(row);
        if (light) return <LightShorthandCell value={text} placeholder={placeholder} stored={stored} />;
        return (
          <ShorthandCell
            value={text}
            onChange={handlersFor(row, col).change}
            rowIndex={row}
            colIndex={col}
            placeholder={placeholder}
            stored={stored}
          />
        );
      }
      case 'suggest': {
        const isDetail = col === SCENE_CELL.locationDetail;
        const location = sceneCell(cells, SCENE_CELL.location);
        const options = isDetail
          ? (context.detailOptions.get(location.toLowerCase()) ?? NO_OPTIONS)
          : context.locationOptions;
        const placeholder = getSuggestion(row, col);
        const disabled = isDetail && location === '' && !context.typedLocations.has(table.keyOf(row));
        if (light) {
          return (
            <LightSuggestCell
              value={text}
              placeholder={placeholder}
              disabled={disabled}
              hasList={options.length > 0 && !disabled}
            />
          );
        }
        const handlers = handlersFor(row, col);
        return (
          <SuggestCell
            value={text}
            onChange={handlers.change}
            rowIndex={row}
            colIndex={col}
            options={options}
            placeholder={placeholder}
            disabled={disabled}
            onType={isDetail ? undefined : handlers.type}
          />
        );
      }
      case 'synopsis':
        if (light) return <LightSynopsisCell value={text} />;
        return <SynopsisCell value={text} onChange={handlersFor(row, col).change} rowIndex={row} colIndex={col} />;
      case 'charPicker': {
        const cast = {
          allCharacters: context.allCharacters,
          selectedIds: table.getCharIdRows()[row] ?? NO_IDS,
          allowedTypes: colCharTypes(col, context.splitChars) ?? undefined,
          copySelectedIds: context.stagingRow === row ? context.stagedIds : undefined,
        };
        if (light)
          return <LightCharacterCell {...cast} addLabel={t('add')} noCharactersLabel={t('picker_no_characters')} />;
        const handlers = handlersFor(row, col);
        return (
          <CharacterCell
            row={row}
            col={col}
            onDoubleClick={handlers.doubleClick}
            {...cast}
            onAdd={handlers.add}
            onRemove={handlers.remove}
            onBadgeMouseDown={handlers.badgeDown}
            onShiftClickBadge={handlers.shiftBadge}
          />
        );
      }
      default:
        return null;
    }
  };

  const [pendingDelete, setPendingDelete] = useState<PendingSceneDeletion | null>(null);
  // Kept after the dialog starts closing, so its text does not change while it fades.
  const [deleteName, setDeleteName] = useState('');
  const handleDeleteRow = useStableCallback((row: number) => {
    const sceneId = table.getRecordId(row);
    if (sceneId === null) {
      table.removeRow(row);
      return;
    }
    setDeleteName(sceneCell(table.getTextRows()[row], SCENE_CELL.sceneNumber));
    setPendingDelete({ rowIndex: row, sceneId });
  });
  const confirmPendingDelete = () => {
    const pending = pendingDelete;
    setPendingDelete(null);
    if (!pending) return;
    bulk.confirmDelete(pending).then(
      () => {
        // The row is found again by its scene, in case rows moved while the command ran.
        const index = table.getRecordIds().indexOf(pending.sceneId);
        if (index !== -1) table.removeRow(index);
      },
      // A failed deletion leaves the row; it can be deleted again.
      () => undefined,
    );
  };

  const filledCount = useMemo(
    () => table.textRows.filter((row) => sceneCell(row, SCENE_CELL.sceneNumber) !== '').length,
    [table.textRows],
  );

  const showOwnFilters = !order.useExternalEpisodeFilter || !order.useExternalCharacterFilter;

  return (
    <BulkEditorFrame
      title={title}
      subtitle={subtitle}
      filledCount={filledCount}
      actionLabel={actionLabel}
      isSaving={bulk.saving}
      onSave={() => void bulk.handleSave()}
      onBack={onBack}
      backLabel={backLabel}
      errors={bulk.errors}
      saveState={bulk.saveState}
      failedRows={bulk.failedRows}
      progress={bulk.progress}
    >
      {showOwnFilters && (
        // Kept at one button's height even while empty, so a filter appearing moves no row.
        <div className="flex min-h-8 flex-wrap items-center gap-2">
          {!order.useExternalEpisodeFilter && (
            <EpisodeFilter
              episodes={order.availableEpisodes}
              selectedEpisodes={order.episodeFilter}
              onToggle={order.toggleEpisodeFilter}
              onClear={order.clearEpisodeFilter}
            />
          )}
          {!order.useExternalCharacterFilter && (
            <CharacterFilter
              allCharacters={allCharacters}
              selectedIds={order.characterFilter}
              onToggle={order.toggleCharacterFilter}
              onClear={order.clearCharacterFilter}
            />
          )}
        </div>
      )}
      <SpreadsheetGrid
        headers={headers}
        rows={table.textRows}
        rowKey={table.keyOf}
        extraRowData={table.charIdRows}
        renderContext={renderContext}
        minRows={minRows}
        columnWidths={columnWidths}
        fixedColumns={FIXED_COLUMNS}
        contentSizedColumns={CONTENT_SIZED_COLUMNS}
        customCols={CHARACTER_COLUMNS}
        hiddenColumns={hiddenColumns}
        collapsedColumns={collapse.collapsedColumns}
        onColumnCollapseToggle={collapse.onColumnCollapseToggle}
        sortableColumns={order.sortableColumns}
        sortState={order.sortState}
        onToggleSort={order.toggleSort}
        rowOrder={order.rowOrder}
        onRowChange={handleRowChange}
        onBatchChange={handleBatchChange}
        onRowBlur={handleRowBlur}
        onAddRow={table.addRow}
        onDeleteRow={handleDeleteRow}
        getSuggestion={getSuggestion}
        onCustomColSelect={clipboard.handleCustomColSelect}
        onCustomColCopy={clipboard.handleCustomColCopy}
        onCustomColPaste={handleCustomColPaste}
        onFillDown={handleFillDown}
        renderCell={renderCell}
      />
      <ConfirmDeleteDialog
        open={pendingDelete !== null}
        onOpenChange={(open) => {
          if (!open) setPendingDelete(null);
        }}
        title={t('scenes_delete_title')}
        onConfirm={confirmPendingDelete}
      >
        {t('scenes_delete_body', { name: deleteName })}
      </ConfirmDeleteDialog>
    </BulkEditorFrame>
  );
}

const NO_OPTIONS: readonly string[] = [];
