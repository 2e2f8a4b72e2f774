import { act, renderHook } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { useBulkRows, type BulkRowsOptions } from './useBulkRows';

function store(options: Partial<BulkRowsOptions> = {}) {
  return renderHook((props: BulkRowsOptions) => useBulkRows(props), {
    initialProps: { numCols: 3, minRows: 5, ...options },
  });
}

describe('useBulkRows at mount', () => {
  it('starts with minRows empty rows, empty character lists and no ids', () => {
    const { result } = store();
    expect(result.current.textRows).toEqual(Array.from({ length: 5 }, () => ['', '', '']));
    expect(result.current.charIdRows).toEqual([[], [], [], [], []]);
    expect(result.current.recordIds).toEqual([null, null, null, null, null]);
    expect(result.current.getDirtyRows()).toEqual([]);
  });

  it('keeps given rows unchanged, also when fewer than minRows, and ignores later initial inputs', () => {
    const { result, rerender } = store({
      initialTextRows: [
        ['1', 'a', ''],
        ['2', 'b', ''],
      ],
      initialRecordIds: [7, 8],
    });
    expect(result.current.textRows).toHaveLength(2);
    rerender({ numCols: 3, minRows: 5, initialTextRows: [['x', '', '']] });
    expect(result.current.textRows).toEqual([
      ['1', 'a', ''],
      ['2', 'b', ''],
    ]);
    expect(result.current.getRecordId(1)).toBe(8);
  });
});

describe('useBulkRows changes', () => {
  it('writing a cell past the end grows all lists to that row', () => {
    const { result } = store({
      initialTextRows: [
        ['1', '', ''],
        ['2', '', ''],
      ],
      initialRecordIds: [7, 8],
      initialCharIdRows: [[1], [2]],
    });
    act(() => result.current.updateRow(3, (draft) => (draft[1] = 'Kitchen')));
    expect(result.current.textRows).toEqual([
      ['1', '', ''],
      ['2', '', ''],
      ['', '', ''],
      ['', 'Kitchen', ''],
    ]);
    expect(result.current.recordIds).toEqual([7, 8, null, null]);
    expect(result.current.charIdRows).toEqual([[1], [2], [], []]);
  });

  it('a batch appends the rows it names and copies each changed row once', () => {
    const { result } = store({ minRows: 4 });
    const before = result.current.textRows;
    act(() =>
      result.current.applyTextChanges([
        { row: 6, col: 0, value: '12' },
        { row: 1, col: 0, value: 'a' },
        { row: 1, col: 2, value: 'c' },
      ]),
    );
    const rows = result.current.textRows;
    expect(rows).toHaveLength(7);
    expect(rows[1]).toEqual(['a', '', 'c']);
    expect(rows[6]).toEqual(['12', '', '']);
    // Untouched rows keep their identity, so the grid redraws only changed rows.
    expect(rows[0]).toBe(before[0]);
    expect(rows[3]).toBe(before[3]);
    expect(rows[1]).not.toBe(before[1]);
    expect(result.current.charIdRows).toHaveLength(7);
    expect(result.current.recordIds).toHaveLength(7);
  });

  it('an empty batch changes nothing', () => {
    const { result } = store();
    const before = result.current.textRows;
    act(() => result.current.applyTextChanges([]));
    expect(result.current.textRows).toBe(before);
  });

  it('a cell beyond a short row leaves no holes in it', () => {
    const { result } = store({ initialTextRows: [['1']] });
    act(() => result.current.applyTextChanges([{ row: 0, col: 2, value: 'x' }]));
    expect(result.current.getTextRows()[0]).toEqual(['1', '', 'x']);
  });

  it('getters see a change at once, before it is drawn', () => {
    const { result } = store();
    let seen: readonly (readonly string[])[] = [];
    let seenId: number | null = null;
    act(() => {
      result.current.applyTextChanges([{ row: 0, col: 0, value: '5' }]);
      result.current.setRecordId(0, 42);
      seen = result.current.getTextRows();
      seenId = result.current.getRecordId(0);
    });
    expect(seen[0]).toEqual(['5', '', '']);
    expect(seenId).toBe(42);
  });

  it('addRow appends to each list at its own end', () => {
    const { result } = store({ minRows: 1, initialRecordIds: [] });
    act(() => result.current.addRow());
    expect(result.current.textRows).toEqual([
      ['', '', ''],
      ['', '', ''],
    ]);
    expect(result.current.charIdRows).toEqual([[], []]);
    expect(result.current.recordIds).toEqual([null]);
  });

  it('setCharIdRows takes a list or a function of the current list', () => {
    const { result } = store({ minRows: 2 });
    act(() => result.current.setCharIdRows([[1], [2]]));
    act(() => result.current.setCharIdRows((current) => current.map((ids) => [...ids, 9])));
    expect(result.current.charIdRows).toEqual([
      [1, 9],
      [2, 9],
    ]);
  });

  it('removing a row moves the rows below up, and dirty marks follow their rows', () => {
    const { result } = store({
      initialTextRows: [['0'], ['1'], ['2'], ['3']],
      initialCharIdRows: [[10], [11], [12], [13]],
      initialRecordIds: [100, 101, 102, 103],
    });
    act(() => {
      result.current.markDirty(3);
      result.current.markDirty(0);
      result.current.markDirty(1);
    });
    act(() => result.current.removeRow(1));
    expect(result.current.textRows).toEqual([['0'], ['2'], ['3']]);
    expect(result.current.charIdRows).toEqual([[10], [12], [13]]);
    expect(result.current.recordIds).toEqual([100, 102, 103]);
    expect(result.current.getDirtyRows()).toEqual([2, 0]);
    act(() => result.current.clearDirty(2));
    expect(result.current.getDirtyRows()).toEqual([0]);
  });

  it("a key asked for past the end draws nothing, and is the row's key once the row is written", () => {
    // The grid asks for the keys of the rows it draws past the data while it draws.
    const { result } = store({ minRows: 0 });
    const keysBefore = result.current.rowKeys;
    let key: unknown;
    act(() => {
      key = result.current.keyOf(7);
    });
    expect(result.current.rowKeys).toBe(keysBefore);
    act(() =>
      result.current.updateRow(7, (draft) => {
        draft[0] = 'x';
      }),
    );
    expect([result.current.rowKeys.length, result.current.rowKeys[7]]).toEqual([8, key]);
  });

  it('reads past the end give no id, and every function keeps its identity', () => {
    const { result } = store();
    const first = result.current;
    expect(first.getRecordId(99)).toBeNull();
    act(() => first.addRow());
    for (const key of ['updateRow', 'applyTextChanges', 'addRow', 'removeRow', 'getTextRows', 'markDirty'] as const) {
      expect(result.current[key]).toBe(first[key]);
    }
  });
});
