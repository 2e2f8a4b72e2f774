// The scene table's clipboard for whole casts: characters of one row are
// staged, copied, and pasted or filled into other rows one character column
// at a time. It lives in the mounted table only, apart from the system clipboard.
import { useRef, useState, type RefObject } from 'react';
import type { CharacterType } from '../../api/types';
import { useStableCallback } from '../grid/useStableCallback';
import { isCharacterColumn } from '../../data/sceneColumns';

type CharIdRows = readonly (readonly number[])[];

export interface CharacterSetClipboardInput {
  setCharIdRows: (next: CharIdRows | ((current: CharIdRows) => CharIdRows)) => void;
  charTypeById: ReadonlyMap<number, CharacterType>;
  /** A column's types, or null when it takes every type. */
  colCharTypes: (col: number) => readonly CharacterType[] | null;
}

export interface CharacterSetClipboard {
  actorStagingRow: number | null;
  actorCopyStaging: readonly number[];
  justClickedBadgeRef: RefObject<number | null>;
  handleCharIdsChange: (row: number, ids: readonly number[]) => void;
  activateStaging: (row: number, ids: readonly number[]) => void;
  handleCustomColSelect: (row: number, col: number) => void;
  handleCustomColCopy: (rows: number[], col: number) => void;
  handleCustomColPaste: (rows: number[], col: number) => void;
  handleShiftClickActorBadge: (row: number, id: number) => void;
  handleFillDown: (sourceRow: number, targetRows: number[], col: number) => void;
}

/**
 * The incoming ids of the column's types replace the existing ones of those
 * types; ids of other types stay. Without types the incoming list replaces all.
 */
export function mergeCharIds(
  existing: readonly number[],
  incoming: readonly number[],
  types: readonly CharacterType[] | null,
  charTypeById: ReadonlyMap<number, CharacterType>,
): number[] {
  if (!types) return [...incoming];
  const ofTypes = (id: number) => {
    const type = charTypeById.get(id);
    return type !== undefined && types.includes(type);
  };
  return [...existing.filter((id) => !ofTypes(id)), ...incoming.filter(ofTypes)];
}

interface Staging {
  row: number | null;
  ids: readonly number[];
}

const NO_STAGING: Staging = { row: null, ids: [] };

export function useCharacterSetClipboard({
  setCharIdRows,
  charTypeById,
  colCharTypes,
}: CharacterSetClipboardInput): CharacterSetClipboard {
  const [staging, setStaging] = useState<Staging>(NO_STAGING);
  // None before the first copy, so a paste then does nothing; an empty copy empties.
  const copied = useRef<readonly number[] | null>(null);
  const justClickedBadgeRef = useRef<number | null>(null);
  const stagingRef = useRef(staging);
  const stage = (next: Staging) => {
    stagingRef.current = next;
    setStaging(next);
  };

  const mergeInto = (rows: readonly number[], incomingOf: (current: CharIdRows) => readonly number[], col: number) => {
    const types = colCharTypes(col);
    setCharIdRows((current) => {
      const incoming = incomingOf(current);
      const next = [...current];
      for (const row of rows) {
        if (row < 0 || row >= current.length) continue;
        next[row] = mergeCharIds(current[row] ?? [], incoming, types, charTypeById);
      }
      return next;
    });
  };

  const handleCharIdsChange = useStableCallback((row: number, ids: readonly number[]) => {
    setCharIdRows((current) => {
      if (row < 0 || row >= current.length) return current;
      const next = [...current];
      next[row] = [...ids];
      return next;
    });
    const current = stagingRef.current;
    if (current.row === row && current.ids.some((id) => !ids.includes(id))) {
      stage({ row, ids: current.ids.filter((id) => ids.includes(id)) });
    }
  });

  const activateStaging = useStableCallback((row: number, ids: readonly number[]) => stage({ row, ids: [...ids] }));

  const handleCustomColSelect = useStableCallback((row: number, col: number) => {
    if (!isCharacterColumn(col)) {
      if (stagingRef.current.row !== null || stagingRef.current.ids.length > 0) stage(NO_STAGING);
      return;
    }
    const badge = justClickedBadgeRef.current;
    justClickedBadgeRef.current = null;
    if (badge !== null) stage({ row, ids: [badge] });
  });

  const handleShiftClickActorBadge = useStableCallback((row: number, id: number) => {
    const current = stagingRef.current;
    if (current.row !== row) {
      stage({ row, ids: [id] });
      return;
    }
    stage({ row, ids: current.ids.includes(id) ? current.ids.filter((x) => x !== id) : [...current.ids, id] });
  });

  const handleCustomColCopy = useStableCallback((_rows: number[], col: number) => {
    if (!isCharacterColumn(col)) return;
    copied.current = [...stagingRef.current.ids];
  });

  const handleCustomColPaste = useStableCallback((rows: number[], col: number) => {
    const list = copied.current;
    if (!isCharacterColumn(col) || list === null) return;
    mergeInto(rows, () => list, col);
  });

  const handleFillDown = useStableCallback((sourceRow: number, targetRows: number[], col: number) => {
    if (!isCharacterColumn(col)) return;
    mergeInto(targetRows, (current) => current[sourceRow] ?? [], col);
  });

  return {
    actorStagingRow: staging.row,
    actorCopyStaging: staging.ids,
    justClickedBadgeRef,
    handleCharIdsChange,
    activateStaging,
    handleCustomColSelect,
    handleCustomColCopy,
    handleCustomColPaste,
    handleShiftClickActorBadge,
    handleFillDown,
  };
}
