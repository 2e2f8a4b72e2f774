import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { setupI18n } from '../../i18n/setup';
import {
  cell,
  click,
  ELEMENT_HEIGHT_PX,
  flushTimers,
  focus,
  rowNumbers,
  selectedCells,
  setup,
  type,
  stubGridLayout,
} from './gridTestKit';
import { SpreadsheetGrid } from './SpreadsheetGrid';
import { suggestNextValue } from './suggestNextValue';
import { useBulkRows } from './useBulkRows';
import { ESTIMATED_ROW_HEIGHT_PX } from './useVirtualRows';

setupI18n();
stubGridLayout();

describe('rows and commits', () => {
  it('shows minRows numbered rows, and an edit past the data reaches the store by its data index', () => {
    const { container, log } = setup({
      initial: [
        ['1', 'a', ''],
        ['2', 'b', ''],
      ],
      minRows: 5,
    });
    expect(rowNumbers(container)).toEqual(['1', '2', '3', '4', '5']);
    focus(cell(container, 3, 1));
    type(cell(container, 3, 1), 'new');
    expect(log.change).not.toHaveBeenCalled();
    focus(cell(container, 0, 0));
    expect(log.change).toHaveBeenCalledWith(3, 1, 'new');
    expect(log.change.mock.invocationCallOrder[0]).toBeLessThan(log.add.mock.invocationCallOrder[0] ?? 0);
    expect(log.add).toHaveBeenCalledTimes(1);
    expect(cell(container, 3, 1).value).toBe('new');
  });

  it('every leave commits, but only the first commit in the last row appends a row', () => {
    const { container, log } = setup({
      initial: [
        ['1', 'a', ''],
        ['2', 'b', ''],
      ],
      minRows: 0,
    });
    focus(cell(container, 0, 1));
    focus(cell(container, 1, 0));
    expect(log.change).toHaveBeenCalledWith(0, 1, 'a');
    expect(log.add).not.toHaveBeenCalled();
    focus(cell(container, 1, 1));
    expect(log.change).toHaveBeenLastCalledWith(1, 0, '2');
    expect(log.add).toHaveBeenCalledTimes(1);
    expect(rowNumbers(container)).toEqual(['1', '2', '3']);
    focus(cell(container, 1, 2));
    expect(log.add).toHaveBeenCalledTimes(1);
  });

  it('a cell takes a new outside text even while focused', () => {
    const noop = () => {};
    const props = { headers: ['A'], onRowChange: noop, onAddRow: noop, minRows: 1 };
    const { container, rerender } = render(<SpreadsheetGrid {...props} rows={[['old']]} />);
    focus(cell(container, 0, 0));
    type(cell(container, 0, 0), 'typed');
    rerender(<SpreadsheetGrid {...props} rows={[['from outside']]} />);
    expect(cell(container, 0, 0).value).toBe('from outside');
  });

  it('an edit redraws its own row, and the rows whose suggestion it changes, but no other', () => {
    const renderCell = vi.fn((_row: number, _col: number) => null);
    const headers = ['No'];
    function SuggestingGrid() {
      const store = useBulkRows({ numCols: 1, minRows: 0, initialTextRows: [['07'], [''], ['x']] });
      return (
        <SpreadsheetGrid
          headers={headers}
          rows={store.textRows}
          onRowChange={(row, col, text) => store.updateRow(row, (draft) => void (draft[col] = text))}
          onAddRow={store.addRow}
          minRows={0}
          renderCell={renderCell}
          getSuggestion={(row) => (row === 1 ? suggestNextValue(store.textRows[0]?.[0] ?? '') : null)}
        />
      );
    }
    const { container } = render(<SuggestingGrid />);
    expect(cell(container, 1, 0).placeholder).toBe('08');
    const drawsOfRow2 = renderCell.mock.calls.filter(([row]) => row === 2).length;
    focus(cell(container, 0, 0));
    type(cell(container, 0, 0), '11');
    act(() => cell(container, 0, 0).blur());
    expect(cell(container, 1, 0).placeholder).toBe('12');
    expect(renderCell.mock.calls.filter(([row]) => row === 2).length).toBe(drawsOfRow2);
  });

  it('scrolling and a new row at the end redraw none of the rows already drawn', () => {
    const renderCell = vi.fn((_row: number, _col: number) => null);
    const headers = ['No'];
    const initial = Array.from({ length: 60 }, (_, i) => [String(i + 1)]);
    let addRow = () => {};
    function KeyedGrid() {
      const store = useBulkRows({ numCols: 1, minRows: 0, initialTextRows: initial });
      addRow = store.addRow;
      return (
        <SpreadsheetGrid
          headers={headers}
          rows={store.textRows}
          onRowChange={() => {}}
          onAddRow={store.addRow}
          minRows={0}
          rowKey={(row) => `scene-${row}`}
          renderCell={renderCell}
        />
      );
    }
    const { container } = render(<KeyedGrid />);
    const drawsOf = (row: number) => renderCell.mock.calls.filter(([r]) => r === row).length;
    expect(drawsOf(5)).toBe(1);

    const scroller = container.querySelector('[role="table"]')?.parentElement as HTMLElement;
    act(() => {
      scroller.scrollTop = 2 * ELEMENT_HEIGHT_PX;
      scroller.dispatchEvent(new Event('scroll'));
    });
    act(() => addRow());
    expect([drawsOf(5), drawsOf(10)]).toEqual([1, 1]);
  });

  it('a scroll within the drawn rows draws its new overscan after its own drawing; a jump draws the view at once', async () => {
    const { container } = setup({ initial: Array.from({ length: 200 }, (_, i) => [String(i + 1), '', '']) });
    const drawn = () =>
      [...container.querySelectorAll<HTMLElement>('[role="row"][data-index]')].map((row) => Number(row.dataset.index));
    const scroller = container.querySelector('[role="table"]')?.parentElement as HTMLElement;
    const scrollTo = (top: number) =>
      act(() => {
        scroller.scrollTop = top;
        scroller.dispatchEvent(new Event('scroll'));
      });
    await flushTimers();
    const before = drawn();
    // Rows not yet measured have the estimated height.
    scrollTo(2 * ESTIMATED_ROW_HEIGHT_PX);
    expect(drawn()).toEqual(before);
    await flushTimers();
    expect(Math.max(...drawn())).toBe(Math.max(...before) + 2);

    // Rows 100 to 109 fill the view below the header.
    scrollTo(ELEMENT_HEIGHT_PX + 100 * ESTIMATED_ROW_HEIGHT_PX);
    expect(drawn()).toEqual(expect.arrayContaining([90, 100, 109, 119]));
  });

  it('a scroll that leaves the drawn rows as they are asks no row for its cells again', async () => {
    const getSuggestion = vi.fn(() => null);
    const renderCell = vi.fn(() => null);
    const { container } = setup({
      initial: Array.from({ length: 200 }, (_, i) => [String(i + 1), '', '']),
      getSuggestion,
      renderCell,
    });
    const scroller = container.querySelector('[role="table"]')?.parentElement as HTMLElement;
    await flushTimers();
    const asked = () => getSuggestion.mock.calls.length + renderCell.mock.calls.length;
    const before = asked();
    for (const rows of [1, 2, 3]) {
      act(() => {
        scroller.scrollTop = rows * ESTIMATED_ROW_HEIGHT_PX;
        scroller.dispatchEvent(new Event('scroll'));
      });
    }
    expect(asked()).toBe(before);
  });

  it('moving between cells of a row is no row blur; leaving the row is', () => {
    const { container, log } = setup({
      initial: [
        ['1', 'a', ''],
        ['2', 'b', ''],
      ],
    });
    focus(cell(container, 0, 0));
    focus(cell(container, 0, 2));
    expect(log.blur).not.toHaveBeenCalled();
    focus(cell(container, 1, 0));
    expect(log.blur).toHaveBeenCalledWith(0);
    act(() => cell(container, 1, 0).blur());
    expect(log.blur).toHaveBeenLastCalledWith(1);
    expect(log.blur).toHaveBeenCalledTimes(2);
  });
});

describe('a cell being edited', () => {
  it('keeps its row drawn, its text and the focus through a jump far away and back, and commits only when left', async () => {
    const { container, log } = setup({ initial: Array.from({ length: 200 }, (_, i) => [String(i + 1), '', '']) });
    const scroller = container.querySelector('[role="table"]')?.parentElement as HTMLElement;
    const scrollTo = async (top: number) => {
      act(() => {
        scroller.scrollTop = top;
        scroller.dispatchEvent(new Event('scroll'));
      });
      await flushTimers();
    };
    const drawn = () =>
      [...container.querySelectorAll<HTMLElement>('[role="row"][data-index]')].map((row) => Number(row.dataset.index));
    const field = cell(container, 2, 1);
    focus(field);
    type(field, 'Fight');
    await scrollTo(100 * ESTIMATED_ROW_HEIGHT_PX);
    expect(drawn()).toEqual(expect.arrayContaining([2, 100, 109]));
    expect(drawn()).not.toContain(50);
    expect(cell(container, 2, 1)).toBe(field);
    expect(document.activeElement).toBe(field);
    // The held row keeps its place: the rows before it, between it and the others, and after them are room.
    const spacers = [...container.querySelectorAll<HTMLElement>('[role="rowgroup"] > [aria-hidden="true"]')];
    const heights = spacers.map((spacer) => parseFloat(spacer.style.height));
    expect(heights.length).toBe(3);
    expect(heights[0]).toBe(2 * ESTIMATED_ROW_HEIGHT_PX);
    type(field, 'Fighter');
    await scrollTo(0);
    expect(cell(container, 2, 1)).toBe(field);
    expect(log.change).not.toHaveBeenCalled();
    act(() => field.blur());
    expect(log.change).toHaveBeenCalledWith(2, 1, 'Fighter');
    // Left, it goes with the next scroll like any row.
    await scrollTo(100 * ESTIMATED_ROW_HEIGHT_PX);
    expect(drawn()).not.toContain(2);
  });

  it('shows a line break of its text as a mark, and an edit keeps the breaks it did not touch', () => {
    const { container, log } = setup({ initial: [['1', 'two\nlines', 'a\r\nb']] });
    const field = cell(container, 0, 1);
    expect([field.value, cell(container, 0, 2).value]).toEqual(['two\u21b5lines', 'a\u240d\u21b5b']);
    focus(field);
    type(field, 'two\u21b5lines!');
    act(() => field.blur());
    expect(log.change).toHaveBeenLastCalledWith(0, 1, 'two\nlines!');
  });

  it('commits typed text when it is removed without losing the focus first; untouched text is not committed', () => {
    const { container, log, unmount } = setup({
      initial: [
        ['1', 'a', ''],
        ['2', 'b', ''],
      ],
    });
    focus(cell(container, 0, 1));
    type(cell(container, 0, 1), 'abc');
    unmount();
    expect(log.change.mock.calls).toEqual([[0, 1, 'abc']]);
  });
});

describe('rows drawn while scrolling', () => {
  /** A grid scrolled by two rows: the rows after `last`, the last one drawn before, come light. */
  async function scrolledGrid() {
    const view = setup({ initial: Array.from({ length: 200 }, (_, i) => [String(i + 1), `n${i}`, '']) });
    const { container } = view;
    const scroller = container.querySelector('[role="table"]')?.parentElement as HTMLElement;
    const row = (position: number) => container.querySelector<HTMLElement>(`[role="row"][data-index="${position}"]`);
    const drawn = () =>
      [...container.querySelectorAll<HTMLElement>('[role="row"][data-index]')].map((tr) => Number(tr.dataset.index));
    const hasEditors = (position: number) => !!row(position)?.querySelector('[data-row]');
    await flushTimers();
    const last = Math.max(...drawn());
    act(() => {
      scroller.scrollTop = 2 * ESTIMATED_ROW_HEIGHT_PX;
      scroller.dispatchEvent(new Event('scroll'));
    });
    await flushTimers();
    return { ...view, row, drawn, hasEditors, last };
  }

  it('come without editors until the keyboard or the pointer reaches them, or the scroll stops', async () => {
    const { container, log, row, drawn, hasEditors, last } = await scrolledGrid();
    expect(drawn()).toContain(last + 2);
    // Drawn light: the texts, in the same cells, without fields.
    expect([hasEditors(last), hasEditors(last + 1), hasEditors(last + 2)]).toEqual([true, false, false]);
    expect(row(last + 1)?.textContent).toContain(`n${last + 1}`);
    expect(row(last + 1)?.querySelectorAll('[role="cell"]')).toHaveLength(4);

    // Enter reaches the light row's field within its own handler; typing and leaving commit as ever.
    focus(cell(container, last, 1));
    fireEvent.keyDown(cell(container, last, 1), { key: 'Enter' });
    const field = cell(container, last + 1, 1);
    expect(document.activeElement).toBe(field);
    type(field, 'typed');
    act(() => field.blur());
    expect(log.change).toHaveBeenCalledWith(last + 1, 1, 'typed');

    // The pointer coming to a light row gives it its editors before any press.
    fireEvent.mouseEnter(row(last + 2) as HTMLElement);
    expect(hasEditors(last + 2)).toBe(true);

    // Once the scroll has stopped, every drawn row gets its editors.
    await waitFor(() => expect(drawn().every(hasEditors)).toBe(true), { timeout: 2000 });
  });

  it("Shift+Tab from a row's first cell gives the light row above its editors before the browser moves the focus", async () => {
    const { container, row, hasEditors, last } = await scrolledGrid();
    fireEvent.mouseEnter(row(last + 2) as HTMLElement);
    focus(cell(container, last + 2, 0));
    expect(hasEditors(last + 1)).toBe(false);
    const notPrevented = fireEvent.keyDown(cell(container, last + 2, 0), { key: 'Tab', shiftKey: true });
    expect([notPrevented, hasEditors(last + 1)]).toEqual([true, true]);
  });
});

describe('keys of a text cell', () => {
  const suggest = (row: number, col: number) => (col === 0 ? `S${row}` : null);

  it.each([
    ['Enter', false],
    ['Enter', true],
  ])('%s (shift %s) in an empty cell writes the suggestion and moves one row down', async (key, shiftKey) => {
    const { container, log } = setup({
      initial: [
        ['1', 'a', ''],
        ['', 'b', ''],
        ['', '', ''],
      ],
      getSuggestion: suggest,
    });
    focus(cell(container, 1, 0));
    const notPrevented = fireEvent.keyDown(cell(container, 1, 0), { key, shiftKey });
    expect(notPrevented).toBe(false);
    expect(log.change).toHaveBeenCalledWith(1, 0, 'S1');
    expect(cell(container, 1, 0).value).toBe('S1');
    await flushTimers();
    expect(document.activeElement).toBe(cell(container, 2, 0));
    expect(cell(container, 2, 0).placeholder).toBe('S2');
  });

  it('Shift+Tab writes the suggestion and leaves the focus move to the browser; blanks get no suggestion', () => {
    const { container, log } = setup({
      initial: [
        ['', 'a', ''],
        ['  ', 'b', ''],
      ],
      getSuggestion: suggest,
    });
    focus(cell(container, 0, 0));
    expect(fireEvent.keyDown(cell(container, 0, 0), { key: 'Tab', shiftKey: true })).toBe(true);
    expect(log.change).toHaveBeenCalledWith(0, 0, 'S0');
    focus(cell(container, 1, 0));
    log.change.mockClear();
    fireEvent.keyDown(cell(container, 1, 0), { key: 'Enter' });
    // Leaving the cell commits its blanks as they are.
    expect(log.change.mock.calls).toEqual([[1, 0, '  ']]);
    expect(cell(container, 1, 0).value).toBe('  ');
  });

  it('Tab in the last navigable column of the last row adds a row and focuses its first navigable column', async () => {
    const headers = ['Hidden first', 'A', 'B', 'Collapsed', 'Hidden last'];
    const { container, log } = setup({
      headers,
      initial: [['', 'a', 'b', '', '']],
      minRows: 0,
      hiddenColumns: new Set([0, 4]),
      collapsedColumns: new Set([3]),
    });
    focus(cell(container, 0, 2));
    expect(fireEvent.keyDown(cell(container, 0, 2), { key: 'Tab' })).toBe(false);
    expect(log.add).toHaveBeenCalledTimes(1);
    await flushTimers();
    expect(document.activeElement).toBe(cell(container, 1, 1));
    // Tab in another column has no binding.
    expect(fireEvent.keyDown(cell(container, 1, 1), { key: 'Tab' })).toBe(true);
  });

  it('in ordered mode Enter follows the display order and does nothing at its end', async () => {
    const { container, log } = setup({ initial: [['a'], ['b'], ['c']], headers: ['A'], rowOrder: [2, 0, 1] });
    expect(rowNumbers(container)).toEqual(['3', '1', '2']);
    focus(cell(container, 2, 0));
    fireEvent.keyDown(cell(container, 2, 0), { key: 'Enter' });
    await flushTimers();
    expect(document.activeElement).toBe(cell(container, 0, 0));
    focus(cell(container, 1, 0));
    fireEvent.keyDown(cell(container, 1, 0), { key: 'Enter' });
    fireEvent.keyDown(cell(container, 1, 0), { key: 'Tab' });
    await flushTimers();
    expect(document.activeElement).toBe(cell(container, 1, 0));
    expect(log.add).not.toHaveBeenCalled();
  });

  it('Shift+ArrowDown grows the selection down one display row at a time, stopping at the last', () => {
    const { container } = setup({ initial: [['a'], ['b'], ['c'], ['d'], ['e']], headers: ['A'], minRows: 5 });
    focus(cell(container, 0, 0));
    for (let i = 0; i < 3; i++) fireEvent.keyDown(cell(container, 0, 0), { key: 'ArrowDown', shiftKey: true });
    expect(selectedCells(container)).toEqual(['0/0', '1/0', '2/0', '3/0']);
    for (let i = 0; i < 3; i++) fireEvent.keyDown(cell(container, 0, 0), { key: 'ArrowDown', shiftKey: true });
    expect(selectedCells(container)).toEqual(['0/0', '1/0', '2/0', '3/0', '4/0']);
  });

  it('a focus request for a row outside the drawn range scrolls to it and focuses it once drawn', async () => {
    const initial = Array.from({ length: 200 }, (_, i) => [String(i + 1)]);
    const { container } = setup({ initial, headers: ['A'] });
    const drawn = [...container.querySelectorAll<HTMLElement>('[role="row"][data-index]')].map((tr) =>
      Number(tr.dataset.index),
    );
    const lastDrawn = Math.max(...drawn);
    expect(lastDrawn).toBeLessThan(100);
    focus(cell(container, lastDrawn, 0));
    fireEvent.keyDown(cell(container, lastDrawn, 0), { key: 'Enter' });
    await waitFor(() => expect(document.activeElement).toBe(cell(container, lastDrawn + 1, 0)));
    expect(container.querySelector('[role="table"]')?.parentElement?.scrollTop).toBeGreaterThan(0);
  });
});

describe('selection by mouse', () => {
  const initial = [
    ['a', 'b', 'c'],
    ['d', 'e', 'f'],
    ['g', 'h', 'i'],
  ];

  it('a press starts a selection, Shift+press extends it from its anchor, a drag extends it until release', () => {
    const onCustomColSelect = vi.fn();
    const { container } = setup({ initial, onCustomColSelect });
    click(cell(container, 0, 0));
    expect(selectedCells(container)).toEqual(['0/0']);
    expect(onCustomColSelect).toHaveBeenCalledWith(0, 0);
    click(cell(container, 1, 1), { shiftKey: true });
    expect(selectedCells(container)).toEqual(['0/0', '0/1', '1/0', '1/1']);
    expect(onCustomColSelect).toHaveBeenCalledTimes(1);

    fireEvent.mouseDown(cell(container, 2, 2), { buttons: 1 });
    fireEvent.mouseEnter(cell(container, 1, 1).closest('[role="cell"]') as HTMLElement, { buttons: 1 });
    expect(selectedCells(container)).toEqual(['1/1', '1/2', '2/1', '2/2']);
    fireEvent.mouseUp(window);
    fireEvent.mouseEnter(cell(container, 0, 0).closest('[role="cell"]') as HTMLElement, { buttons: 1 });
    expect(selectedCells(container)).toEqual(['1/1', '1/2', '2/1', '2/2']);
  });

  it('focus by keyboard selects the focused cell; a press on a custom cell is kept from taking the focus', () => {
    const { container } = setup({
      initial,
      renderCell: (row, col) => (col === 2 ? <span data-testid={`custom-${row}`}>chars</span> : null),
    });
    focus(cell(container, 0, 1));
    expect(selectedCells(container)).toEqual(['0/1']);
    const custom = screen.getByTestId('custom-2');
    expect(fireEvent.mouseDown(custom, { shiftKey: true })).toBe(false);
    fireEvent.mouseUp(custom);
    expect(selectedCells(container)).toEqual(['0/1', '1/1', '2/1']);
    expect(custom.parentElement?.classList.contains('bg-primary/10')).toBe(true);
  });

  it('cells of a collapsed column ignore the mouse and are out of the tab order', () => {
    const { container } = setup({ initial, collapsedColumns: new Set([1]) });
    click(cell(container, 0, 0));
    fireEvent.mouseDown(cell(container, 1, 1), { shiftKey: true });
    expect(selectedCells(container)).toEqual(['0/0']);
    expect(cell(container, 1, 1).tabIndex).toBe(-1);
  });
});

describe('header', () => {
  it('a click sorts a sortable column; the collapse strip toggles without sorting; a collapsed header does not sort', () => {
    const onToggleSort = vi.fn();
    const onColumnCollapseToggle = vi.fn();
    setup({
      initial: [],
      sortableColumns: new Set([0, 1, 2]),
      collapsedColumns: new Set([2]),
      sortState: { column: 0, direction: 'asc' },
      onToggleSort,
      onColumnCollapseToggle,
    });
    fireEvent.click(screen.getByText('Name'));
    expect(onToggleSort).toHaveBeenCalledWith(1);
    fireEvent.click(screen.getByRole('separator', { name: 'Toggle Number column' }));
    expect(onColumnCollapseToggle).toHaveBeenCalledWith(0);
    fireEvent.click(screen.getByText('Notes'));
    expect(onToggleSort).toHaveBeenCalledTimes(1);
    expect(screen.getByRole('columnheader', { name: /^Number/ }).getAttribute('aria-sort')).toBe('ascending');
  });

  it('a new order keeps data-index row numbers and scrolls to the top; the same order object does not', () => {
    const noop = () => {};
    const rows = Array.from({ length: 50 }, (_, i) => [String(i)]);
    const props = { headers: ['A'], rows, onRowChange: noop, onAddRow: noop };
    const order = rows.map((_, i) => 49 - i);
    const { container, rerender } = render(<SpreadsheetGrid {...props} />);
    const scroller = container.querySelector('[role="table"]')?.parentElement as HTMLElement;
    scroller.scrollTop = 300;
    rerender(<SpreadsheetGrid {...props} rowOrder={order} />);
    expect(scroller.scrollTop).toBe(0);
    expect(rowNumbers(container).slice(0, 2)).toEqual(['50', '49']);
    scroller.scrollTop = 300;
    rerender(<SpreadsheetGrid {...props} rowOrder={order} />);
    expect(scroller.scrollTop).toBe(300);
  });
});

describe('delete gutter', () => {
  it('offers a delete button for rows with text, shown on hover and focus, naming the data index', () => {
    const onDeleteRow = vi.fn();
    const { container } = setup({
      initial: [
        ['1', 'a', ''],
        ['', '  ', 'x'],
        ['3', 'c', ''],
      ],
      customCols: [2],
      renderCell: (_row, col) => (col === 2 ? <span>chars</span> : null),
      rowOrder: [2, 1, 0],
      onDeleteRow,
    });
    const buttons = () => screen.queryAllByRole('button', { name: 'Delete' });
    // The row whose only content lies in a custom column has none.
    expect(buttons()).toHaveLength(2);
    const shown = () => buttons().filter((button) => button.parentElement?.classList.contains('opacity-100'));
    // Only a shown button draws its icon: every drawn row with text has a button.
    const withIcon = () => buttons().filter((button) => button.querySelector('svg'));
    expect(shown()).toHaveLength(0);
    expect(withIcon()).toHaveLength(0);
    fireEvent.mouseEnter(container.querySelector('[role="row"][data-index="0"]') as HTMLElement);
    focus(cell(container, 0, 0));
    expect(shown()).toHaveLength(2);
    expect(withIcon()).toEqual(shown());
    fireEvent.click(shown()[0] as HTMLElement);
    expect(onDeleteRow).toHaveBeenCalledWith(2);
    fireEvent.mouseLeave(container.firstElementChild as HTMLElement);
    expect(shown()).toHaveLength(1);
  });

  it('a scroll within the drawn rows writes nothing to the buttons already drawn', async () => {
    const initial = Array.from({ length: 60 }, (_, i) => [String(i + 1)]);
    const { container } = setup({ initial, headers: ['A'], onDeleteRow: () => {} });
    const buttons = screen.getAllByRole('button', { name: 'Delete' });
    const writes: MutationRecord[] = [];
    const observer = new MutationObserver((records) => writes.push(...records));
    for (const button of buttons)
      observer.observe(button.parentElement as HTMLElement, { attributes: true, subtree: true });
    const scroller = container.querySelector('[role="table"]')?.parentElement as HTMLElement;
    act(() => {
      scroller.scrollTop = 2 * ELEMENT_HEIGHT_PX;
      scroller.dispatchEvent(new Event('scroll'));
    });
    await flushTimers();
    observer.disconnect();
    expect(buttons.every((button) => button.isConnected)).toBe(true);
    expect(writes).toEqual([]);
  });
});
