import { act, renderHook } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import type { CharacterType } from '../../api/types';
import { useBulkRows } from '../grid/useBulkRows';
import { mergeCharIds, useCharacterSetClipboard } from './useCharacterSetClipboard';

// 1, 2 principals; 10 extra; 11 stunt; 12 double.
const TYPES = new Map<number, CharacterType>([
  [1, 'principal'],
  [2, 'principal'],
  [10, 'extra'],
  [11, 'stunt'],
  [12, 'double'],
]);
const PRINCIPAL: CharacterType[] = ['principal'];
const OTHERS: CharacterType[] = ['extra', 'stunt', 'double', 'stuntdouble'];

describe('mergeCharIds', () => {
  it.each([
    ['principals replaced, others kept', [1, 10, 11], [2], PRINCIPAL, [10, 11, 2]],
    ['extras replaced, principals kept', [1, 10], [11, 12, 2], OTHERS, [1, 11, 12]],
    ['an empty incoming list clears the types', [1, 2, 10], [], PRINCIPAL, [10]],
    ['ids missing from the type map stay, and are dropped when incoming', [99, 1], [98, 2], PRINCIPAL, [99, 2]],
    ['without types the incoming list replaces the whole cast', [1, 10], [11], null, [11]],
  ])('%s', (_name, existing, incoming, types, expected) => {
    expect(mergeCharIds(existing, incoming, types, TYPES)).toEqual(expected);
  });
});

function mount(rows: number[][], split = true) {
  return renderHook(() => {
    const table = useBulkRows({
      numCols: 10,
      minRows: 0,
      initialTextRows: rows.map(() => Array<string>(10).fill('')),
      initialCharIdRows: rows,
    });
    const clipboard = useCharacterSetClipboard({
      setCharIdRows: table.setCharIdRows,
      charTypeById: TYPES,
      colCharTypes: (col) => (col === 6 ? (split ? PRINCIPAL : null) : col === 7 ? OTHERS : null),
    });
    return { table, clipboard };
  });
}

describe('useCharacterSetClipboard', () => {
  it('pasting before any copy does nothing; copying with nothing staged then pasting empties the column', () => {
    const { result } = mount([
      [1, 10],
      [2, 11],
    ]);
    act(() => result.current.clipboard.handleCustomColPaste([0, 1], 6));
    expect(result.current.table.charIdRows).toEqual([
      [1, 10],
      [2, 11],
    ]);
    act(() => result.current.clipboard.handleCustomColCopy([0], 6));
    act(() => result.current.clipboard.handleCustomColPaste([0, 1], 6));
    expect(result.current.table.charIdRows).toEqual([[10], [11]]);
  });

  it('a badge press stages that one character, a press elsewhere in the cell keeps it, another column clears it', () => {
    const { result } = mount([[1, 2, 10], []]);
    const clip = () => result.current.clipboard;
    act(() => {
      clip().justClickedBadgeRef.current = 2;
      clip().handleCustomColSelect(0, 6);
    });
    expect([clip().actorStagingRow, clip().actorCopyStaging]).toEqual([0, [2]]);
    act(() => clip().handleCustomColSelect(1, 7));
    expect([clip().actorStagingRow, clip().actorCopyStaging]).toEqual([0, [2]]);
    act(() => clip().handleCustomColSelect(1, 3));
    expect([clip().actorStagingRow, clip().actorCopyStaging]).toEqual([null, []]);
  });

  it('shift-presses toggle characters of the staging row; another row starts over; removing a staged one unstages it', () => {
    const { result } = mount([[1, 2, 10], [1]]);
    const clip = () => result.current.clipboard;
    act(() => clip().handleShiftClickActorBadge(0, 1));
    act(() => clip().handleShiftClickActorBadge(0, 10));
    act(() => clip().handleShiftClickActorBadge(0, 2));
    act(() => clip().handleShiftClickActorBadge(0, 1));
    expect(clip().actorCopyStaging).toEqual([10, 2]);
    act(() => clip().handleCharIdsChange(0, [1, 2]));
    expect(clip().actorCopyStaging).toEqual([2]);
    expect(result.current.table.charIdRows[0]).toEqual([1, 2]);
    act(() => clip().handleShiftClickActorBadge(1, 1));
    expect([clip().actorStagingRow, clip().actorCopyStaging]).toEqual([1, [1]]);
  });

  it('pastes the staged cast per column: principals into the principals column only, rows past the end skipped', () => {
    const { result } = mount([[1, 2, 10], [11], []]);
    const clip = () => result.current.clipboard;
    act(() => clip().activateStaging(0, [1, 2, 10]));
    act(() => clip().handleCustomColCopy([0], 6));
    act(() => clip().handleCustomColPaste([1, 2, 5], 6));
    expect(result.current.table.charIdRows).toEqual([
      [1, 2, 10],
      [11, 1, 2],
      [1, 2],
    ]);
    act(() => clip().handleCustomColPaste([2], 7));
    expect(result.current.table.charIdRows[2]).toEqual([1, 2, 10]);
  });

  it('fills each column with its own types from the source row; combined, the whole cast', () => {
    const split = mount([[1, 10], [2, 11], [12]]);
    act(() => split.result.current.clipboard.handleFillDown(0, [1, 2], 6));
    expect(split.result.current.table.charIdRows).toEqual([
      [1, 10],
      [11, 1],
      [12, 1],
    ]);
    act(() => split.result.current.clipboard.handleFillDown(0, [1, 2], 7));
    expect(split.result.current.table.charIdRows).toEqual([
      [1, 10],
      [1, 10],
      [1, 10],
    ]);

    const combined = mount(
      [
        [1, 10],
        [2, 11],
      ],
      false,
    );
    act(() => combined.result.current.clipboard.handleFillDown(0, [1], 6));
    expect(combined.result.current.table.charIdRows).toEqual([
      [1, 10],
      [1, 10],
    ]);
    // Text columns are the grid's business.
    act(() => combined.result.current.clipboard.handleFillDown(1, [0], 4));
    expect(combined.result.current.table.charIdRows).toEqual([
      [1, 10],
      [1, 10],
    ]);
  });
});
