import * as Popover from '@radix-ui/react-popover';
import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { createRef, useState } from 'react';
import { describe, expect, it, vi } from 'vitest';
import type { Character, CharacterType } from '../../api/types';
import { setupI18n } from '../../i18n/setup';
import { CharacterPicker, type CharacterPickerHandle, type CharacterPickerProps } from './CharacterPicker';
import * as records from '../../test/records';

setupI18n();

// Counts the popovers set up, drawn as they are.
vi.mock('@radix-ui/react-popover', async (importOriginal) => {
  const actual = await importOriginal<typeof import('@radix-ui/react-popover')>();
  return { ...actual, Root: vi.fn(actual.Root) };
});

function character(
  id: number,
  name: string,
  type: CharacterType,
  role: string | null = null,
  actor: string | null = null,
): Character {
  return records.character(id, { character_name: name, character_type: type, role_number: role, actor_name: actor });
}

// In the all-characters order: type, role number, name.
const ALL = [
  character(1, 'Anna', 'principal', '1', 'Ada Lind'),
  character(2, 'Bert', 'principal', '2'),
  character(10, 'Crowd', 'extra', null, 'Agency'),
  character(11, 'Faller', 'stunt', 'S1'),
];

/** The picker over a selection it really changes, as its owners hold it. */
function Owner(props: Partial<CharacterPickerProps> & { initial?: number[] }) {
  const [ids, setIds] = useState<number[]>(props.initial ?? []);
  return (
    <CharacterPicker
      allCharacters={ALL}
      selectedIds={ids}
      onAdd={(id) => setIds((current) => [...current, id])}
      onRemove={(id) => setIds((current) => current.filter((x) => x !== id))}
      {...props}
    />
  );
}

const badges = (container: HTMLElement) =>
  [...container.querySelectorAll<HTMLElement>('[data-character-badge]')].map((badge) => badge.textContent);

function openList() {
  fireEvent.click(screen.getByRole('button', { name: 'Add' }));
  return screen.getByRole('dialog');
}

describe('CharacterPicker', () => {
  it('shows badges in the list order, not the order chosen, and adds several in a row from the open list', () => {
    const { container } = render(<Owner initial={[10, 2]} />);
    expect(badges(container)).toEqual(['Bert', 'Crowd (Agency)']);
    const list = openList();
    expect(document.activeElement).toBe(within(list).getByPlaceholderText('Search characters…'));
    expect(
      within(list)
        .getAllByRole('paragraph')
        .map((p) => p.textContent),
    ).toEqual(['Principals', 'Extras']);
    fireEvent.click(within(list).getByText('Faller'));
    fireEvent.click(within(list).getByText('Anna (Ada Lind)'));
    expect(badges(container)).toEqual(['Anna (Ada Lind)', 'Bert', 'Crowd (Agency)', 'Faller']);
    // Everything is chosen: the list has nothing left and the Add button is gone, the badges stay.
    expect(within(list).getByText('No matches')).toBeTruthy();
    expect(screen.queryByRole('button', { name: 'Add' })).toBeNull();
  });

  it('searches names, actors and role numbers in any case, and empties the search after an addition', () => {
    render(<Owner compact />);
    const list = openList();
    const search = within(list).getByPlaceholderText('Search characters…');
    const shown = () =>
      [...list.querySelectorAll('[data-candidate]')].map((c) => Number(c.getAttribute('data-candidate')));
    for (const [text, ids] of [
      ['AGEN', [10]],
      ['s1', [11]],
      ['er', [2, 11]],
      ['zzz', []],
    ] as const) {
      fireEvent.change(search, { target: { value: text } });
      expect(shown()).toEqual(ids);
    }
    expect(within(list).getByText('No matches')).toBeTruthy();
    fireEvent.change(search, { target: { value: 'bert' } });
    fireEvent.click(list.querySelector('[data-candidate="2"]')!);
    expect((search as HTMLInputElement).value).toBe('');
    expect(shown()).toEqual([1, 10, 11]);
  });

  it('from the keyboard: opens with the typed text, the arrows move the highlight, Enter adds it and the list stays', () => {
    const picker = createRef<CharacterPickerHandle>();
    const { container } = render(<Owner ref={picker} compact />);
    act(() => picker.current?.openWith('a'));
    const list = screen.getByRole('dialog');
    const search = within(list).getByPlaceholderText<HTMLInputElement>('Search characters…');
    expect(search.value).toBe('a');
    act(() => picker.current?.openWith('n'));
    expect(search.value).toBe('an');
    // Only Anna matches "an"; the first match is highlighted.
    fireEvent.keyDown(search, { key: 'Enter' });
    expect(badges(container)).toEqual(['1Anna']);
    expect(search.value).toBe('');
    fireEvent.keyDown(search, { key: 'ArrowDown' });
    fireEvent.keyDown(search, { key: 'ArrowDown' });
    fireEvent.keyDown(search, { key: 'ArrowDown' });
    fireEvent.keyDown(search, { key: 'ArrowUp' });
    expect(list.querySelector('[data-highlighted]')?.textContent).toBe('Crowd(Agency)');
    fireEvent.keyDown(search, { key: 'Enter' });
    expect(badges(container)).toEqual(['1Anna', 'Crowd']);
    expect(screen.getByRole('dialog')).toBe(list);
  });

  it('offers only the allowed types, and says so when there are none at all', () => {
    const { container, unmount } = render(<Owner allowedTypes={['extra', 'stunt']} initial={[1, 10]} />);
    expect(badges(container)).toEqual(['Crowd (Agency)']);
    expect(within(openList()).queryByText('Principals')).toBeNull();
    unmount();
    render(<Owner allowedTypes={['stuntdouble']} />);
    expect(screen.getByText('No characters defined')).toBeTruthy();
    expect(screen.queryByRole('button', { name: 'Add' })).toBeNull();
  });

  it('"Select all" shows with an empty search and at least two allowed characters, and closes the list', () => {
    const onSelectAll = vi.fn();
    const { unmount } = render(<Owner allowedTypes={['principal']} onSelectAll={onSelectAll} />);
    const list = openList();
    fireEvent.change(within(list).getByPlaceholderText('Search characters…'), { target: { value: 'a' } });
    expect(within(list).queryByText('Select all')).toBeNull();
    fireEvent.change(within(list).getByPlaceholderText('Search characters…'), { target: { value: '' } });
    fireEvent.click(within(list).getByText('Select all'));
    expect(onSelectAll).toHaveBeenCalledTimes(1);
    expect(screen.queryByRole('dialog')).toBeNull();
    unmount();
    render(<Owner allowedTypes={['extra']} onSelectAll={onSelectAll} />);
    expect(within(openList()).queryByText('Select all')).toBeNull();
  });

  it('badge presses: shift is swallowed for the staging, a plain press goes on; the remove button reaches neither', () => {
    const onShiftClickBadge = vi.fn();
    const onBadgeMouseDown = vi.fn();
    const cellPress = vi.fn();
    const { container } = render(
      <div role="presentation" onMouseDown={cellPress}>
        <Owner
          compact
          initial={[1, 2]}
          copySelectedIds={new Set([2])}
          onShiftClickBadge={onShiftClickBadge}
          onBadgeMouseDown={onBadgeMouseDown}
        />
      </div>,
    );
    const anna = container.querySelector<HTMLElement>('[data-character-badge="1"]')!;
    fireEvent.mouseDown(anna, { shiftKey: true });
    expect([onShiftClickBadge.mock.calls, onBadgeMouseDown.mock.calls, cellPress.mock.calls.length]).toEqual([
      [[1]],
      [],
      0,
    ]);
    fireEvent.mouseDown(anna);
    expect([onBadgeMouseDown.mock.calls, cellPress.mock.calls.length]).toEqual([[[1]], 1]);

    const remove = within(anna).getByRole('button');
    fireEvent.mouseDown(remove);
    fireEvent.click(remove);
    expect([onBadgeMouseDown.mock.calls.length, cellPress.mock.calls.length]).toEqual([1, 1]);
    expect(badges(container)).toEqual(['2Bert']);
    // Presses in the open list belong to the list, not to the cell around the picker.
    fireEvent.mouseDown(openList().querySelector('[data-candidate="1"]')!);
    expect(cellPress.mock.calls.length).toBe(1);
    // The staged badge is outlined.
    expect(container.querySelector('[data-character-badge="2"]')!.className).toContain('outline-primary');
  });

  it('a closed picker reads no candidate: in a table of thousands of cells only the chosen are looked at', () => {
    const read = new Set<number>();
    // Every read of a name is noted, as building the candidate list would read them all.
    const watched = Array.from({ length: 400 }, (_, i) => {
      const plain = character(i + 1, `C${i + 1}`, i < 150 ? 'principal' : 'extra', String(i + 1), `Actor ${i + 1}`);
      return new Proxy(plain, {
        get(target, key, receiver) {
          if (key === 'character_name' || key === 'actor_name' || key === 'role_number') read.add(target.id);
          return Reflect.get(target, key, receiver) as unknown;
        },
      });
    });
    render(<Owner compact allCharacters={watched} initial={[7, 200]} />);
    expect([...read].sort((a, b) => a - b)).toEqual([7, 200]);
    read.clear();
    openList();
    expect(read.size).toBe(400);
  });

  it('a closed picker sets up no popover; the open one does, and closing it gives the focus back', async () => {
    vi.mocked(Popover.Root).mockClear();
    const picker = createRef<CharacterPickerHandle>();
    render(
      <>
        <Owner compact initial={[1]} />
        <div role="gridcell" tabIndex={0} data-testid="cell">
          <Owner ref={picker} compact initial={[10]} />
        </div>
      </>,
    );
    expect(Popover.Root).not.toHaveBeenCalled();

    const [add] = screen.getAllByRole('button', { name: 'Add' });
    fireEvent.click(add!);
    expect(Popover.Root).toHaveBeenCalled();
    expect(add!.getAttribute('aria-expanded')).toBe('true');
    fireEvent.keyDown(document.activeElement!, { key: 'Escape' });
    expect(screen.queryByRole('dialog')).toBeNull();
    await waitFor(() => expect(document.activeElement).toBe(add));
    expect(add!.getAttribute('aria-expanded')).toBe('false');

    // Opened from the keyboard in a cell, it gives the focus back to the cell.
    const cell = screen.getByTestId('cell');
    cell.focus();
    act(() => picker.current?.openWith('b'));
    fireEvent.keyDown(document.activeElement!, { key: 'Escape' });
    expect(screen.queryByRole('dialog')).toBeNull();
    await waitFor(() => expect(document.activeElement).toBe(cell));
  });
});
