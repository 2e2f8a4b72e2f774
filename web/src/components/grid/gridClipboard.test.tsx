import { act, fireEvent } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setupI18n } from '../../i18n/setup';
import { normalizeRange } from './cellRange';
import { planFillDown, planMultiPaste, planSingleValuePaste, selectionToText } from './gridClipboard';
import { cell, click, focus, setup, stubGridLayout } from './gridTestKit';

setupI18n();
stubGridLayout();

const range = (startRow: number, startCol: number, endRow: number, endCol: number) =>
  normalizeRange({ startRow, startCol, endRow, endCol });
const natural = (n: number) => Array.from({ length: n }, (_, i) => i);
const NO_CUSTOM = new Set<number>();

describe('planning', () => {
  const rows = [['a0', ' b0 ', 'c0'], ['a1', 'b1', 'c1'], ['a2'], ['a3', 'b3', 'c3']];

  it('fill-down copies the top row untrimmed into the others and hands custom columns over', () => {
    const plan = planFillDown(range(3, 1, 0, 2), [3, 0, 1, 2], rows, new Set([2]));
    expect(plan?.custom).toEqual([{ source: 3, targets: [0, 1, 2], col: 2 }]);
    expect(plan?.changes).toEqual([
      { row: 0, col: 1, value: 'b3' },
      { row: 1, col: 1, value: 'b3' },
      { row: 2, col: 1, value: 'b3' },
    ]);
    expect(planFillDown(range(0, 1, 1, 1), natural(4), [['x'], ['y']], NO_CUSTOM)?.changes).toEqual([
      { row: 1, col: 1, value: '' },
    ]);
    expect(planFillDown(range(2, 0, 2, 2), natural(4), rows, NO_CUSTOM)).toBeNull();
  });

  it('copies as tab-separated text, custom cells and missing cells empty, nothing trimmed', () => {
    expect(selectionToText(range(0, 0, 2, 2), natural(4), rows, new Set([0]))).toBe('\t b0 \tc0\n\tb1\tc1\n\t\t');
  });

  it('copies a value holding a tab, a line break or a quote quoted, so that it pastes back whole', () => {
    const held = [
      ['one\ntwo', 'a\tb'],
      ['say "hi"', 'plain'],
    ];
    const text = selectionToText(range(0, 0, 1, 1), natural(2), held, NO_CUSTOM);
    expect(text).toBe('"one\ntwo"\t"a\tb"\n"say ""hi"""\tplain');
    const input = { text, anchorCol: 0, anchorPosition: 0, order: natural(2), rowCount: 2, columnCount: 2 };
    expect(planMultiPaste(input).changes.map(({ value }) => value)).toEqual(held.flat());
  });

  it('a single value goes trimmed into every text cell of the selection', () => {
    expect(planSingleValuePaste('  v ', range(1, 2, 0, 0), [2, 3], new Set([1]))).toEqual([
      { row: 2, col: 0, value: 'v' },
      { row: 2, col: 2, value: 'v' },
      { row: 3, col: 0, value: 'v' },
      { row: 3, col: 2, value: 'v' },
    ]);
  });

  it.each([
    {
      name: 'ends at the final line break only: every other line, empty or not, is a row; values trimmed',
      input: {
        text: 'a\n\n b \r\n\r\nc\n',
        anchorCol: 0,
        anchorPosition: 0,
        order: natural(5),
        rowCount: 5,
        columnCount: 2,
      },
      rowsToAdd: 0,
      changes: [
        { row: 0, col: 0, value: 'a' },
        { row: 1, col: 0, value: '' },
        { row: 2, col: 0, value: 'b' },
        { row: 3, col: 0, value: '' },
        { row: 4, col: 0, value: 'c' },
      ],
    },
    {
      name: 'reads quoted cells whole: line breaks, tabs and doubled quotes inside stay in the one value',
      input: {
        text: '1\t"Der ""Kaiser"""\t"first line\nsecond\tline"\r\n2\t\t"x"\r\n',
        anchorCol: 0,
        anchorPosition: 0,
        order: natural(5),
        rowCount: 5,
        columnCount: 3,
      },
      rowsToAdd: 0,
      changes: [
        { row: 0, col: 0, value: '1' },
        { row: 0, col: 1, value: 'Der "Kaiser"' },
        { row: 0, col: 2, value: 'first line\nsecond\tline' },
        { row: 1, col: 0, value: '2' },
        { row: 1, col: 1, value: '' },
        { row: 1, col: 2, value: 'x' },
      ],
    },
    {
      name: 'drops values beyond the last column',
      input: {
        text: 'a\tb\tc\nd\te\tf',
        anchorCol: 1,
        anchorPosition: 2,
        order: natural(5),
        rowCount: 5,
        columnCount: 3,
      },
      rowsToAdd: 0,
      changes: [
        { row: 2, col: 1, value: 'a' },
        { row: 2, col: 2, value: 'b' },
        { row: 3, col: 1, value: 'd' },
        { row: 3, col: 2, value: 'e' },
      ],
    },
    {
      name: 'grows the store for lines past the last data row',
      input: { text: '1\n2\n3\n4', anchorCol: 0, anchorPosition: 2, order: natural(4), rowCount: 4, columnCount: 1 },
      rowsToAdd: 2,
      changes: [
        { row: 2, col: 0, value: '1' },
        { row: 3, col: 0, value: '2' },
        { row: 4, col: 0, value: '3' },
        { row: 5, col: 0, value: '4' },
      ],
    },
    {
      name: 'follows a filtered order, then continues after all data rows',
      input: { text: '1\n2\n3\n4', anchorCol: 0, anchorPosition: 1, order: [5, 1, 3], rowCount: 8, columnCount: 1 },
      rowsToAdd: 2,
      changes: [
        { row: 1, col: 0, value: '1' },
        { row: 3, col: 0, value: '2' },
        { row: 8, col: 0, value: '3' },
        { row: 9, col: 0, value: '4' },
      ],
    },
    {
      name: 'in natural mode counts new rows after the displayed empty rows',
      input: { text: 'x\ny', anchorCol: 0, anchorPosition: 4, order: natural(5), rowCount: 2, columnCount: 1 },
      rowsToAdd: 4,
      changes: [
        { row: 4, col: 0, value: 'x' },
        { row: 5, col: 0, value: 'y' },
      ],
    },
  ])('multi-value paste $name', ({ input, rowsToAdd, changes }) => {
    expect(planMultiPaste(input)).toEqual({ rowsToAdd, changes });
  });
});

function paste(target: HTMLElement, text: string | null) {
  return fireEvent.paste(target, { clipboardData: { getData: () => text ?? '' } });
}

describe('in the grid', () => {
  const initial = [
    ['1', 'one', ''],
    ['2', 'two', ''],
    ['3', 'three', ''],
    ['4', 'four', ''],
    ['5', 'five', ''],
  ];
  const writeText = vi.fn();

  beforeEach(() => {
    writeText.mockReset().mockResolvedValue(undefined);
    Object.defineProperty(navigator, 'clipboard', { configurable: true, value: { writeText } });
  });
  afterEach(() => {
    Reflect.deleteProperty(navigator, 'clipboard');
  });

  it('Ctrl+D fills the selection down as one batch; one row does nothing; the default is always suppressed', () => {
    const { container, log } = setup({ initial });
    click(cell(container, 1, 0));
    click(cell(container, 4, 1), { shiftKey: true });
    expect(fireEvent.keyDown(cell(container, 4, 1), { key: 'd', ctrlKey: true })).toBe(false);
    expect(log.batch).toHaveBeenCalledTimes(1);
    // Column by column, top to bottom.
    expect(log.batch.mock.calls[0]?.[0]).toEqual([
      ...[2, 3, 4].map((row) => ({ row, col: 0, value: '2' })),
      ...[2, 3, 4].map((row) => ({ row, col: 1, value: 'two' })),
    ]);
    expect(cell(container, 3, 1).value).toBe('two');

    click(cell(container, 0, 0));
    click(cell(container, 0, 1), { shiftKey: true });
    expect(fireEvent.keyDown(cell(container, 0, 1), { key: 'd', metaKey: true })).toBe(false);
    expect(log.batch).toHaveBeenCalledTimes(1);
    // Shift makes the key upper case: no shortcut of the grid.
    expect(fireEvent.keyDown(cell(container, 0, 1), { key: 'D', ctrlKey: true, shiftKey: true })).toBe(true);
  });

  it('shortcuts act only while the focus is inside the table', () => {
    const { container, log } = setup({ initial });
    click(cell(container, 0, 0));
    click(cell(container, 2, 0), { shiftKey: true });
    act(() => cell(container, 2, 0).blur());
    expect(fireEvent.keyDown(document.body, { key: 'd', ctrlKey: true })).toBe(true);
    expect(log.batch).not.toHaveBeenCalled();
  });

  it('Ctrl+C leaves one text cell to the browser and writes a larger selection as text', () => {
    const onCustomColCopy = vi.fn();
    const { container } = setup({
      initial,
      customCols: [2],
      renderCell: (_row, col) => (col === 2 ? <span>chars</span> : null),
      onCustomColCopy,
    });
    click(cell(container, 0, 1));
    expect(fireEvent.keyDown(cell(container, 0, 1), { key: 'c', ctrlKey: true })).toBe(true);
    expect(writeText).not.toHaveBeenCalled();

    click(cell(container, 1, 1), { shiftKey: true });
    expect(fireEvent.keyDown(cell(container, 0, 1), { key: 'c', ctrlKey: true })).toBe(false);
    expect(writeText).toHaveBeenLastCalledWith('one\ntwo');

    const custom = container.querySelector('[role="row"][data-index="1"] span') as HTMLElement;
    fireEvent.mouseDown(custom, { shiftKey: true });
    fireEvent.keyDown(cell(container, 0, 1), { key: 'c', ctrlKey: true });
    expect(writeText).toHaveBeenLastCalledWith('one\t\ntwo\t');
    expect(onCustomColCopy).toHaveBeenCalledExactlyOnceWith([0, 1], 2);
  });

  it('a refused clipboard write changes nothing and throws nothing', async () => {
    writeText.mockRejectedValue(new Error('denied'));
    const { container } = setup({ initial });
    click(cell(container, 0, 0));
    click(cell(container, 1, 1), { shiftKey: true });
    expect(fireEvent.keyDown(cell(container, 1, 1), { key: 'c', ctrlKey: true })).toBe(false);
    await Promise.resolve();
    expect(writeText).toHaveBeenCalledOnce();
  });

  it('Ctrl+V with a custom column in the selection pastes the owner clipboard instead of text', () => {
    const onCustomColPaste = vi.fn();
    const { container, log } = setup({
      initial,
      customCols: [2],
      renderCell: (_row, col) => (col === 2 ? <span>chars</span> : null),
      onCustomColPaste,
      rowOrder: [4, 2, 0],
    });
    click(cell(container, 4, 1));
    fireEvent.mouseDown(container.querySelector('[role="row"][data-index="1"] span') as HTMLElement, {
      shiftKey: true,
    });
    expect(fireEvent.keyDown(cell(container, 4, 1), { key: 'v', ctrlKey: true })).toBe(false);
    expect(onCustomColPaste).toHaveBeenCalledExactlyOnceWith([4, 2], 2);
    // Ctrl+Shift+V is no custom paste; its paste event still pastes text.
    expect(fireEvent.keyDown(cell(container, 4, 1), { key: 'V', ctrlKey: true, shiftKey: true })).toBe(true);
    paste(cell(container, 4, 1), 'x');
    expect(log.batch).toHaveBeenCalledWith([
      { row: 4, col: 1, value: 'x' },
      { row: 2, col: 1, value: 'x' },
    ]);
  });

  it('a single value fills the text cells of a larger selection, and is left to the browser for one cell', () => {
    const { container, log } = setup({
      initial,
      customCols: [2],
      renderCell: (_row, col) => (col === 2 ? <span>chars</span> : null),
    });
    click(cell(container, 0, 0));
    expect(paste(cell(container, 0, 0), 'x')).toBe(true);
    fireEvent.mouseDown(container.querySelector('[role="row"][data-index="1"] span') as HTMLElement, {
      shiftKey: true,
    });
    expect(paste(cell(container, 0, 0), '  v  ')).toBe(false);
    expect(log.batch).toHaveBeenCalledExactlyOnceWith([
      { row: 0, col: 0, value: 'v' },
      { row: 0, col: 1, value: 'v' },
      { row: 1, col: 0, value: 'v' },
      { row: 1, col: 1, value: 'v' },
    ]);
  });

  it('several values paste from the focused cell and append the rows they need first', () => {
    const { container, log } = setup({ initial, minRows: 0 });
    focus(cell(container, 3, 1));
    expect(paste(cell(container, 3, 1), 'a\tA\nb\tB\nc\tC\nd\tD\n')).toBe(false);
    expect(log.add).toHaveBeenCalledTimes(2);
    expect(log.add.mock.invocationCallOrder[1]).toBeLessThan(log.batch.mock.invocationCallOrder[0] ?? 0);
    expect(log.batch.mock.calls[0]?.[0]).toHaveLength(8);
    expect(cell(container, 6, 2).value).toBe('D');
  });

  it('a paste into an element without cell attributes is left to the browser', () => {
    const { container, log } = setup({
      initial,
      renderCell: (row, col) => (col === 2 ? <input aria-label={`note ${row}`} /> : null),
    });
    const plain = container.querySelector('input[aria-label="note 0"]') as HTMLInputElement;
    focus(plain);
    expect(paste(plain, 'a\nb')).toBe(true);
    expect(log.batch).not.toHaveBeenCalled();
  });
});
