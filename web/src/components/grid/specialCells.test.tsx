import { act, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterAll, describe, expect, it, vi } from 'vitest';
import { setupI18n } from '../../i18n/setup';
import { GridContext } from './GridContext';
import { flushTimers, focus, setup, stubGridLayout } from './gridTestKit';
import { ShorthandCell } from './ShorthandCell';
import { SuggestCell } from './SuggestCell';
import { SynopsisCell } from './SynopsisCell';

const i18n = setupI18n();

// The floating lists observe sizes, and the last tests draw a grid.
stubGridLayout();
afterAll(() => void i18n.changeLanguage('en'));

/** A cell as a grid would hold it: its value follows each commit. */
function inGrid(renderCell: (value: string, onChange: (text: string) => void) => React.ReactNode, initial = '') {
  const onChange = vi.fn();
  const focusRowBelow = vi.fn();
  function Owner() {
    const [value, setValue] = useState(initial);
    return (
      <GridContext.Provider value={{ focusRowBelow, focusNeighbour: vi.fn(), columnName: () => undefined }}>
        {renderCell(value, (text) => {
          onChange(text);
          setValue(text);
        })}
      </GridContext.Provider>
    );
  }
  const view = render(<Owner />);
  const field = view.container.querySelector<HTMLInputElement & HTMLTextAreaElement>('[data-row="4"][data-col="3"]');
  if (!field) throw new Error('the cell field carries no cell attributes');
  return { ...view, field, onChange, focusRowBelow };
}

function type(field: HTMLElement, text: string) {
  fireEvent.change(field, { target: { value: text } });
}

describe('ShorthandCell', () => {
  const shorthand = (placeholder?: string) =>
    inGrid((value, onChange) => (
      <ShorthandCell value={value} onChange={onChange} rowIndex={4} colIndex={3} placeholder={placeholder} />
    ));

  it.each([
    ['en', 'it', 'INT/DAY'],
    ['en', '  i/t ', 'INT/DAY'],
    ['en', 'adä', 'EXT/EVENING'],
    ['de', 'IT', 'I/T'],
    ['de', 'adä', 'A/A'],
    ['en', 'xy', 'xy'],
    ['en', '   ', '   '],
  ])('in %s, %j is committed on leaving as %j', async (language, typed, committed) => {
    await act(() => i18n.changeLanguage(language));
    const { field, onChange } = shorthand();
    focus(field);
    type(field, typed);
    act(() => field.blur());
    expect(onChange).toHaveBeenLastCalledWith(committed);
    expect(field.value).toBe(committed);
    await act(() => i18n.changeLanguage('en'));
  });

  it('Enter in an empty cell writes the suggestion in display form and moves down; without one it commits the empty text', () => {
    const suggested = shorthand('in');
    fireEvent.keyDown(suggested.field, { key: 'Enter' });
    expect(suggested.onChange).toHaveBeenCalledWith('INT/NIGHT');
    expect(suggested.focusRowBelow).toHaveBeenCalledWith(4, 3);
    suggested.unmount();

    const plain = shorthand();
    expect(plain.field.placeholder).toBe('I/T');
    expect(fireEvent.keyDown(plain.field, { key: 'Enter' })).toBe(false);
    expect(plain.onChange).toHaveBeenCalledWith('');
    expect(plain.focusRowBelow).toHaveBeenCalledWith(4, 3);
  });

  it('marks the text as typed: nothing when blank, "!" with the parser message, ✓ when it parses', () => {
    const { field, container } = shorthand();
    expect(container.textContent).not.toMatch(/[!✓]/);
    type(field, 'X/T');
    expect(screen.getByTitle('Unknown INT/EXT value: "X" — use I, A, or I+A').textContent).toBe('!');
    type(field, 'a/n');
    expect(container.textContent).toContain('✓');
  });

  it('the pick list offers the twelve pairs and commits the chosen one without taking the focus', () => {
    const { field, onChange } = shorthand();
    focus(field);
    const button = screen.getByRole('button', { name: 'Pick Int/Ext · Time of Day' });
    expect(button.tabIndex).toBe(-1);
    expect(fireEvent.mouseDown(button)).toBe(false);
    fireEvent.click(button);
    const entries = screen.getAllByRole('option');
    expect(entries.map((entry) => entry.textContent)).toEqual([
      'INT/DAY',
      'INT/NIGHT',
      'INT/MORNING',
      'INT/EVENING',
      'EXT/DAY',
      'EXT/NIGHT',
      'EXT/MORNING',
      'EXT/EVENING',
      'INT/EXT/DAY',
      'INT/EXT/NIGHT',
      'INT/EXT/MORNING',
      'INT/EXT/EVENING',
    ]);
    const entry = entries[5] as HTMLElement;
    expect(fireEvent.mouseDown(entry)).toBe(false);
    fireEvent.click(entry);
    expect(onChange).toHaveBeenLastCalledWith('EXT/NIGHT');
    expect(field.value).toBe('EXT/NIGHT');
    expect(screen.queryByRole('listbox')).toBeNull();
    expect(document.activeElement).toBe(field);
  });
});

describe('SuggestCell', () => {
  const OPTIONS = ['Paris', 'Parkhaus', 'Berlin'];
  const suggest = (props: { placeholder?: string; disabled?: boolean; options?: string[] } = {}) =>
    inGrid((value, onChange) => (
      <SuggestCell
        value={value}
        onChange={onChange}
        rowIndex={4}
        colIndex={3}
        options={props.options ?? OPTIONS}
        placeholder={props.placeholder}
        disabled={props.disabled}
      />
    ));
  const highlighted = () =>
    screen
      .queryAllByRole('option')
      .filter((option) => option.getAttribute('aria-selected') === 'true')
      .map((o) => o.textContent);

  it('a closed list looks at none of its options, however many; typing opens it on the matches', () => {
    const looked = new Set<string>();
    // Reads of the entries are noted; the count alone says whether there is a list.
    const options = new Proxy(['Paris', 'Parkhaus', ...Array.from({ length: 200 }, (_, i) => `Place ${i}`)], {
      get(target, key, receiver) {
        if (typeof key === 'string' && /^\d+$/.test(key)) looked.add(key);
        return Reflect.get(target, key, receiver) as unknown;
      },
    });
    const { field } = suggest({ options });
    focus(field);
    expect(looked.size).toBe(0);
    type(field, 'park');
    expect(screen.getAllByRole('option').map((o) => o.textContent)).toEqual(['Parkhaus']);
  });

  it('typing opens the matches; the arrows move the highlight and Enter chooses it', () => {
    const { field, onChange, focusRowBelow } = suggest();
    focus(field);
    type(field, 'par');
    expect(screen.getAllByRole('option').map((o) => o.textContent)).toEqual(['Paris', 'Parkhaus']);
    expect(highlighted()).toEqual(['Paris']);
    fireEvent.keyDown(field, { key: 'ArrowDown' });
    fireEvent.keyDown(field, { key: 'ArrowDown' });
    expect(highlighted()).toEqual(['Parkhaus']);
    fireEvent.keyDown(field, { key: 'ArrowUp' });
    fireEvent.keyDown(field, { key: 'ArrowDown' });
    expect(fireEvent.keyDown(field, { key: 'Enter' })).toBe(false);
    expect(onChange).toHaveBeenLastCalledWith('Parkhaus');
    expect(field.value).toBe('Parkhaus');
    expect(screen.queryByRole('listbox')).toBeNull();
    expect(focusRowBelow).not.toHaveBeenCalled();
  });

  it('typing the one match closes the list; ArrowDown opens it again, Escape closes it', () => {
    const { field } = suggest();
    focus(field);
    type(field, 'paris');
    expect(screen.queryByRole('listbox')).toBeNull();
    expect(fireEvent.keyDown(field, { key: 'ArrowDown' })).toBe(false);
    expect(screen.getAllByRole('option').map((o) => o.textContent)).toEqual(['Paris']);
    expect(fireEvent.keyDown(field, { key: 'Escape' })).toBe(false);
    expect(screen.queryByRole('listbox')).toBeNull();
  });

  it('Enter with the list closed commits the suggestion into an empty cell and moves down', () => {
    const { field, onChange, focusRowBelow } = suggest({ placeholder: 'Berlin' });
    focus(field);
    fireEvent.keyDown(field, { key: 'Enter' });
    expect(onChange).toHaveBeenCalledWith('Berlin');
    expect(focusRowBelow).toHaveBeenCalledWith(4, 3);
  });

  it('leaving commits the text; the button opens the list without moving the focus, showing "No matches"', () => {
    const { field, onChange } = suggest();
    focus(field);
    type(field, 'Rome');
    const button = field.parentElement?.querySelector('button') as HTMLElement;
    expect(fireEvent.mouseDown(button)).toBe(false);
    fireEvent.click(button);
    expect(screen.getByRole('listbox').textContent).toBe('No matches');
    expect(document.activeElement).toBe(field);
    act(() => field.blur());
    expect(onChange).toHaveBeenLastCalledWith('Rome');
  });

  it('a disabled cell offers no list and no typing; without options there is no list either', () => {
    const disabled = suggest({ disabled: true });
    expect(disabled.field.disabled).toBe(true);
    expect(disabled.container.querySelector('button')).toBeNull();
    disabled.unmount();
    expect(suggest({ options: [] }).container.querySelector('button')).toBeNull();
  });
});

describe('SynopsisCell', () => {
  it('grows to its content while focused, Enter moves down instead of breaking the line, leaving commits', () => {
    const { field, onChange, focusRowBelow } = inGrid(
      (value, change) => <SynopsisCell value={value} onChange={change} rowIndex={4} colIndex={3} />,
      'start',
    );
    Object.defineProperty(field, 'scrollHeight', { configurable: true, get: () => 20 * field.value.split(' ').length });
    focus(field);
    expect(field.style.height).toBe('20px');
    type(field, 'a much longer text');
    expect(field.style.height).toBe('80px');
    expect(fireEvent.keyDown(field, { key: 'Enter', shiftKey: true })).toBe(false);
    expect(focusRowBelow).toHaveBeenCalledWith(4, 3);
    act(() => field.blur());
    expect(field.style.height).toBe('');
    expect(onChange).toHaveBeenCalledWith('a much longer text');
  });
});

describe('a special cell removed while it is being edited', () => {
  it.each([
    ['ShorthandCell', 'it', 'INT/DAY'],
    ['SuggestCell', 'Harbour', 'Harbour'],
    ['SynopsisCell', 'They meet', 'They meet'],
  ])('%s commits its typed text first, as leaving it would', (kind, typed, committed) => {
    const { field, onChange, unmount } = inGrid((value, change) => {
      const props = { value, onChange: change, rowIndex: 4, colIndex: 3 };
      if (kind === 'ShorthandCell') return <ShorthandCell {...props} />;
      if (kind === 'SuggestCell') return <SuggestCell {...props} options={[]} />;
      return <SynopsisCell {...props} />;
    });
    focus(field);
    type(field, typed);
    unmount();
    expect(onChange.mock.calls).toEqual([[committed]]);
  });
});

describe('inside the grid', () => {
  it('Enter in a special cell moves to the same column of the next row', async () => {
    const { container, log } = setup({
      initial: [['Paris'], ['']],
      headers: ['Location'],
      minRows: 0,
      renderCell: (row) => (
        <SuggestCell value={row === 0 ? 'Paris' : ''} onChange={() => {}} rowIndex={row} colIndex={0} options={[]} />
      ),
    });
    const first = container.querySelector('[data-row="0"][data-col="0"]') as HTMLElement;
    focus(first);
    fireEvent.keyDown(first, { key: 'Enter' });
    await flushTimers();
    expect(document.activeElement).toBe(container.querySelector('[data-row="1"][data-col="0"]'));
    expect(log.blur).toHaveBeenCalledWith(0);
  });
});
