// Sort state, the table's own filters and the row order of one mounted scene
// table. The order is computed again only on a change of the sort or the
// filters, or after a row whose episode or scene number was edited loses the
// focus, so a row keeps its place while it is being edited.
import { useMemo, useRef, useState } from 'react';
import type { SortState } from '../../components/grid/SpreadsheetGrid';
import type { BulkRows } from '../../components/grid/useBulkRows';
import { useStableCallback } from '../../components/grid/useStableCallback';
import { SORTABLE_COLUMNS } from '../../data/sceneColumns';
import { computeRowOrder, episodesOfRows, nextSortState, sameOrder } from './sceneRowOrder';

export interface SceneTableOrder {
  rowOrder: readonly number[] | null;
  sortState: SortState | null;
  sortableColumns: ReadonlySet<number>;
  toggleSort: (col: number) => void;
  availableEpisodes: readonly string[];
  episodeFilter: ReadonlySet<string>;
  toggleEpisodeFilter: (episode: string) => void;
  clearEpisodeFilter: () => void;
  characterFilter: ReadonlySet<number>;
  toggleCharacterFilter: (id: number) => void;
  clearCharacterFilter: () => void;
  useExternalEpisodeFilter: boolean;
  useExternalCharacterFilter: boolean;
  markSortColumnEdited: () => void;
  resortIfSortColumnEdited: () => void;
}

const NONE: ReadonlySet<never> = new Set();

function toggled<T>(set: ReadonlySet<T>, value: T): ReadonlySet<T> {
  const next = new Set(set);
  if (next.has(value)) next.delete(value);
  else next.add(value);
  return next;
}

export function useSceneTableOrder(
  table: BulkRows,
  externalEpisodeFilter?: ReadonlySet<string>,
  externalCharacterFilter?: ReadonlySet<number>,
): SceneTableOrder {
  const [sortState, setSortState] = useState<SortState | null>(null);
  const [ownEpisodes, setOwnEpisodes] = useState<ReadonlySet<string>>(NONE);
  const [ownCharacters, setOwnCharacters] = useState<ReadonlySet<number>>(NONE);
  const [version, setVersion] = useState(0);
  const edited = useRef(false);
  const lastOrder = useRef<readonly number[] | null>(null);

  const episodeFilter = externalEpisodeFilter ?? ownEpisodes;
  const characterFilter = externalCharacterFilter ?? ownCharacters;

  const rowOrder = useMemo(() => {
    const next = computeRowOrder({
      rows: table.getTextRows(),
      charIdRows: table.getCharIdRows(),
      sort: sortState,
      episodes: episodeFilter,
      characters: characterFilter,
    });
    // The grid scrolls to the top on a new order object; an equal order keeps the old one.
    const kept = sameOrder(next, lastOrder.current) ? lastOrder.current : next;
    lastOrder.current = kept;
    return kept;
    // The store's getters are stable; the version stands for the row edits they read.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [table.getTextRows, table.getCharIdRows, sortState, episodeFilter, characterFilter, version]);

  const availableEpisodes = useMemo(() => episodesOfRows(table.textRows), [table.textRows]);

  const toggleSort = useStableCallback((col: number) => setSortState((current) => nextSortState(current, col)));
  const toggleEpisodeFilter = useStableCallback((episode: string) =>
    setOwnEpisodes((current) => toggled(current, episode)),
  );
  const clearEpisodeFilter = useStableCallback(() => setOwnEpisodes(NONE));
  const toggleCharacterFilter = useStableCallback((id: number) => setOwnCharacters((current) => toggled(current, id)));
  const clearCharacterFilter = useStableCallback(() => setOwnCharacters(NONE));
  const markSortColumnEdited = useStableCallback(() => {
    edited.current = true;
  });
  const resortIfSortColumnEdited = useStableCallback(() => {
    if (!edited.current) return;
    edited.current = false;
    setVersion((current) => current + 1);
  });

  return {
    rowOrder,
    sortState,
    sortableColumns: SORTABLE_COLUMNS,
    toggleSort,
    availableEpisodes,
    episodeFilter,
    toggleEpisodeFilter,
    clearEpisodeFilter,
    characterFilter,
    toggleCharacterFilter,
    clearCharacterFilter,
    useExternalEpisodeFilter: externalEpisodeFilter !== undefined,
    useExternalCharacterFilter: externalCharacterFilter !== undefined,
    markSortColumnEdited,
    resortIfSortColumnEdited,
  };
}
