import { QueryClient, QueryClientProvider, type QueryKey } from '@tanstack/react-query';
import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { queryKeys } from '../../../api/queryKeys';
import type { Character, CharacterInput } from '../../../api/types';
import { cell, focus, rowNumbers, type, stubGridLayout } from '../../../components/grid/gridTestKit';
import { setupI18n } from '../../../i18n/setup';
import { installFakeBridge, Rejection, removeFakeBridge, type Answer } from '../../../test/fakeBridge';
import { CharacterBulkTable, type CharacterBulkTableProps } from './CharacterBulkTable';
import * as records from '../../../test/records';

setupI18n();
stubGridLayout();
// The drop-down scrolls its chosen entry into view, which jsdom cannot.
beforeAll(() => {
  Element.prototype.scrollIntoView = () => undefined;
});
afterEach(removeFakeBridge);

function character(overrides: Partial<Character>): Character {
  return records.character(overrides.id ?? 1, { character_name: '', ...overrides });
}

const ANN = character({
  id: 11,
  role_number: '01',
  character_name: 'Ann',
  actor_name: 'Jo',
  notes: 'n1',
  sort_position: 1,
});
const BEN = character({ id: 12, role_number: '02', character_name: 'Ben', quantity: 3, notes: 'n2' });

/** A backend whose upsert answers the record with an id; new characters get ids from 100. */
function backend(overrides: Record<string, Answer> = {}) {
  let nextId = 100;
  return installFakeBridge({
    upsert_character: (args) => {
      const input = args.input as CharacterInput;
      return { ...input, id: input.id ?? nextId++ };
    },
    delete_character: null,
    ...overrides,
  });
}

function fail(value: unknown): () => never {
  return () => {
    throw new Rejection(value);
  };
}

/** A reply held back until released. */
function gate() {
  let open!: () => void;
  const opened = new Promise<void>((resolve) => (open = resolve));
  return { opened, open };
}

interface MountOptions {
  principals?: Character[];
  extras?: Character[];
}

function mount(props: CharacterBulkTableProps, cache: MountOptions = {}) {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  if (cache.principals) client.setQueryData(queryKeys.principals, cache.principals);
  if (cache.extras) client.setQueryData(queryKeys.extras, cache.extras);
  const invalidated: QueryKey[] = [];
  const original = client.invalidateQueries.bind(client);
  vi.spyOn(client, 'invalidateQueries').mockImplementation((filters, options) => {
    invalidated.push(filters?.queryKey ?? []);
    return original(filters, options);
  });
  const view = render(
    <QueryClientProvider client={client}>
      <CharacterBulkTable {...props} />
    </QueryClientProvider>,
  );
  return { ...view, client, invalidated };
}

/** Types into a cell and leaves the grid, which commits the cell and blurs its row. */
function enter(container: HTMLElement, row: number, col: number, text: string) {
  focus(cell(container, row, col));
  type(cell(container, row, col), text);
  act(() => cell(container, row, col).blur());
}

/** Enters a cell and leaves it unchanged. */
function touch(container: HTMLElement, row: number, col: number) {
  focus(cell(container, row, col));
  act(() => cell(container, row, col).blur());
}

function paste(target: HTMLElement, text: string) {
  fireEvent.paste(target, { clipboardData: { getData: () => text } });
}

const upserts = (bridge: ReturnType<typeof backend>) => bridge.argsOf('upsert_character').map((args) => args.input);

function pagePrincipals(extra: Partial<CharacterBulkTableProps> = {}): CharacterBulkTableProps {
  return {
    type: 'principals',
    title: '',
    initialRows: [
      ['01', 'Ann', 'Jo'],
      ['02', 'Ben', ''],
    ],
    initialIds: [11, 12],
    minRows: 5,
    ...extra,
  };
}

function wizard(
  type: CharacterBulkTableProps['type'],
  extra: Partial<CharacterBulkTableProps> = {},
): CharacterBulkTableProps {
  return {
    type,
    title: 'Principals',
    subtitle: 'Who is in it',
    actionLabel: 'Continue',
    minRows: 4,
    autoSave: false,
    ...extra,
  };
}

describe('row saves on the Characters page', () => {
  it('stores a row typed below the list when it loses focus, never sending the empty row above it', async () => {
    const bridge = backend();
    const { container, invalidated } = mount(pagePrincipals(), { principals: [ANN, BEN] });
    expect(rowNumbers(container)).toEqual(['1', '2', '3', '4', '5']);
    enter(container, 3, 1, ' Cara ');
    await waitFor(() => expect(bridge.commands()).toEqual(['upsert_character']));
    expect(upserts(bridge)).toEqual([
      { role_number: null, character_name: 'Cara', actor_name: null, character_type: 'principal', quantity: 1 },
    ]);
    await waitFor(() => expect(invalidated).toEqual([['characters']]));
    // The row now has its id, so an edit sends an update; the blank third row sends nothing.
    enter(container, 3, 2, 'Dee');
    touch(container, 2, 1);
    await waitFor(() => expect(bridge.calls).toHaveLength(2));
    expect(upserts(bridge)[1]).toMatchObject({ id: 100, character_name: 'Cara', actor_name: 'Dee' });
    await act(() => Promise.resolve());
    expect(bridge.calls).toHaveLength(2);
  });

  it('sends a stored principal back from its cached copy, with quantity 1, once a cell of it changed; passing through sends nothing', async () => {
    const bridge = backend();
    const { container } = mount(pagePrincipals(), { principals: [ANN, BEN] });
    touch(container, 1, 0);
    touch(container, 0, 1);
    await act(() => new Promise((resolve) => setTimeout(resolve, 0)));
    expect(bridge.calls).toHaveLength(0);
    enter(container, 1, 2, 'Bo');
    await waitFor(() => expect(bridge.calls).toHaveLength(1));
    expect(upserts(bridge)[0]).toEqual({ ...BEN, actor_name: 'Bo', quantity: 1 });
  });

  it('never stores a row without a name, yet offers it the delete button', async () => {
    const bridge = backend();
    const { container } = mount({ ...pagePrincipals(), initialRows: [], initialIds: [] });
    focus(cell(container, 0, 0));
    type(cell(container, 0, 0), '05');
    focus(cell(container, 0, 2));
    type(cell(container, 0, 2), 'Actor');
    focus(cell(container, 1, 0));
    await act(() => Promise.resolve());
    expect(bridge.calls).toHaveLength(0);
    expect(screen.queryByText('1 entered')).toBeNull();
    expect(screen.getAllByRole('button', { name: 'Delete' })).toHaveLength(1);
  });

  it('stores each named row of a paste at once, sending every command in row order without waiting for an answer', async () => {
    const held = gate();
    let running = 0;
    let overlapped = false;
    let nextId = 200;
    const bridge = backend({
      upsert_character: async (args) => {
        running += 1;
        if (running > 1) overlapped = true;
        const id = nextId++;
        if (id === 200) await held.opened;
        running -= 1;
        return { ...(args.input as CharacterInput), id };
      },
    });
    const { container } = mount({ ...pagePrincipals(), initialRows: [], initialIds: [] });
    focus(cell(container, 0, 0));
    paste(cell(container, 0, 0), '01\tAnn\tJo\n02\tBen\n03\t\tNobody\n04\tDan\n05\tEve\tEd\n');
    // All four are out while the first answer is held; the backend runs them in the order they came.
    await waitFor(() => expect(bridge.calls).toHaveLength(4));
    expect(overlapped).toBe(true);
    held.open();
    expect(upserts(bridge).map((input) => (input as CharacterInput).character_name)).toEqual([
      'Ann',
      'Ben',
      'Dan',
      'Eve',
    ]);
    expect(upserts(bridge).every((input) => !('id' in (input as object)))).toBe(true);
  });

  it('shows a failed save with the backend text, keeps the row, and clears the message on the next save', async () => {
    let refuse = true;
    const bridge = backend({
      upsert_character: (args) => {
        if (refuse) throw new Rejection('Not found');
        return { ...(args.input as CharacterInput), id: 12 };
      },
    });
    const { container } = mount(pagePrincipals(), { principals: [ANN, BEN] });
    enter(container, 1, 1, 'Benny');
    expect((await screen.findByRole('alert')).textContent).toContain('Save failed: Not found');
    expect(cell(container, 1, 1).value).toBe('Benny');
    refuse = false;
    touch(container, 1, 0);
    await waitFor(() => expect(screen.queryByRole('alert')).toBeNull());
    expect(upserts(bridge)).toHaveLength(2);
    expect(upserts(bridge)[1]).toMatchObject({ id: 12, character_name: 'Benny' });
  });

  it('saves once more after an edit made while the row’s save was running', async () => {
    const held = gate();
    let first = true;
    const bridge = backend({
      upsert_character: async (args) => {
        if (first) {
          first = false;
          await held.opened;
        }
        return { ...(args.input as CharacterInput), id: 100 };
      },
    });
    const { container, unmount } = mount({ ...pagePrincipals(), initialRows: [], initialIds: [] });
    enter(container, 0, 1, 'Ann');
    await waitFor(() => expect(bridge.calls).toHaveLength(1));
    // Back into the row: an edit committed within it, then the first save ends.
    focus(cell(container, 0, 2));
    type(cell(container, 0, 2), 'Jo');
    focus(cell(container, 0, 1));
    held.open();
    await act(() => held.opened);
    unmount();
    await waitFor(() => expect(bridge.calls).toHaveLength(2));
    expect(upserts(bridge)[1]).toMatchObject({ id: 100, character_name: 'Ann', actor_name: 'Jo' });
  });

  it('gives a returned id to the row it was sent for even when a row above was removed meanwhile', async () => {
    const held = gate();
    const bridge = backend({
      upsert_character: async (args) => {
        await held.opened;
        return { ...(args.input as CharacterInput), id: 100 };
      },
    });
    const { container } = mount({
      ...pagePrincipals(),
      initialRows: [
        ['', 'Ann', ''],
        ['', 'Ben', ''],
        ['', 'Cy', ''],
      ],
      initialIds: [null, null, null],
    });
    touch(container, 1, 1);
    await waitFor(() => expect(bridge.calls).toHaveLength(1));
    // Ann was never stored, so her row goes at once while Ben's save is still out.
    fireEvent.click(screen.getAllByRole('button', { name: 'Delete' })[0] as HTMLElement);
    expect(cell(container, 0, 1).value).toBe('Ben');
    held.open();
    await act(() => held.opened);
    enter(container, 1, 2, 'Cy actor');
    enter(container, 0, 2, 'Ben actor');
    await waitFor(() => expect(bridge.calls).toHaveLength(3));
    // Rows waiting together are sent in row order, so the two are found by name.
    const later = (upserts(bridge) as CharacterInput[]).slice(1);
    const cy = later.find((input) => input.character_name === 'Cy');
    const ben = later.find((input) => input.character_name === 'Ben');
    expect(cy).toEqual({
      role_number: null,
      character_name: 'Cy',
      actor_name: 'Cy actor',
      character_type: 'principal',
      quantity: 1,
    });
    expect(ben).toMatchObject({ id: 100, character_name: 'Ben', actor_name: 'Ben actor' });
  });
});

describe('deleting rows', () => {
  it('asks before deleting a stored character, and Cancel sends nothing', async () => {
    const bridge = backend();
    const { container, invalidated } = mount(pagePrincipals(), { principals: [ANN, BEN] });
    fireEvent.click(screen.getAllByRole('button', { name: 'Delete' })[1] as HTMLElement);
    const dialog = await screen.findByRole('alertdialog');
    expect(dialog.textContent).toContain('Delete character');
    expect(dialog.textContent).toContain('This will permanently delete "Ben" and remove them from all scenes.');
    fireEvent.click(screen.getByRole('button', { name: 'Cancel' }));
    await waitFor(() => expect(screen.queryByRole('alertdialog')).toBeNull());
    expect(bridge.calls).toHaveLength(0);

    fireEvent.click(screen.getAllByRole('button', { name: 'Delete' })[1] as HTMLElement);
    fireEvent.click(within(await screen.findByRole('alertdialog')).getByRole('button', { name: 'Delete' }));
    await waitFor(() => expect(bridge.argsOf('delete_character')).toEqual([{ id: 12 }]));
    await waitFor(() => expect(cell(container, 1, 1).value).toBe(''));
    expect(cell(container, 0, 1).value).toBe('Ann');
    await waitFor(() => expect(invalidated).toEqual([['characters']]));
  });

  it('keeps the row and shows the failure when the character is already gone', async () => {
    backend({ delete_character: fail('Not found') });
    const { container } = mount(pagePrincipals(), { principals: [ANN, BEN] });
    fireEvent.click(screen.getAllByRole('button', { name: 'Delete' })[0] as HTMLElement);
    fireEvent.click(within(await screen.findByRole('alertdialog')).getByRole('button', { name: 'Delete' }));
    expect((await screen.findByRole('alert')).textContent).toContain('Save failed: Not found');
    expect(cell(container, 0, 1).value).toBe('Ann');
  });

  it('removes an unstored row at once, and in the wizard any row, without asking or sending', async () => {
    const bridge = backend();
    const page = mount({ ...pagePrincipals(), initialRows: [['', 'New', '']], initialIds: [null] });
    fireEvent.click(screen.getByRole('button', { name: 'Delete' }));
    expect(cell(page.container, 0, 1).value).toBe('');
    page.unmount();
    const wiz = mount(wizard('principals', { initialRows: [['', 'Kept', '']], initialIds: [5] }));
    fireEvent.click(screen.getByRole('button', { name: 'Delete' }));
    expect(cell(wiz.container, 0, 1).value).toBe('');
    expect(screen.queryByRole('alertdialog')).toBeNull();
    await act(() => Promise.resolve());
    expect(bridge.calls).toHaveLength(0);
  });
});

describe('the wizard’s bulk save', () => {
  it('with no named row stores nothing and moves on', async () => {
    const bridge = backend();
    const onComplete = vi.fn();
    mount(wizard('principals', { onComplete }));
    fireEvent.click(screen.getByRole('button', { name: 'Continue' }));
    await waitFor(() => expect(onComplete).toHaveBeenCalledTimes(1));
    expect(bridge.calls).toHaveLength(0);
  });

  it('stores nothing on row blur, then every named row in order; it stops at a failing row, named in its message, and a retry updates stored rows', async () => {
    let refuseDan = true;
    let nextId = 100;
    const bridge = backend({
      upsert_character: (args) => {
        const input = args.input as CharacterInput;
        if (refuseDan && input.character_name === 'Dan') throw new Rejection('database is locked');
        return { ...input, id: input.id ?? nextId++ };
      },
    });
    const onComplete = vi.fn();
    const { container } = mount(wizard('principals', { onComplete }));
    focus(cell(container, 0, 0));
    paste(cell(container, 0, 0), '01\tAnn\n\t\n03\tDan\n04\tEve\n');
    focus(cell(container, 3, 0));
    await act(() => Promise.resolve());
    expect(bridge.calls).toHaveLength(0);
    expect(screen.getByText('3 entered')).toBeTruthy();

    fireEvent.click(screen.getByRole('button', { name: 'Continue' }));
    expect((await screen.findByRole('alert')).textContent).toBe('Row 3: Save failed: database is locked');
    expect(onComplete).not.toHaveBeenCalled();
    expect(upserts(bridge).map((input) => (input as CharacterInput).character_name)).toEqual(['Ann', 'Dan']);
    expect(screen.getByRole('button', { name: 'Continue' }) as HTMLButtonElement).toHaveProperty('disabled', false);

    refuseDan = false;
    fireEvent.click(screen.getByRole('button', { name: 'Continue' }));
    await waitFor(() => expect(onComplete).toHaveBeenCalledTimes(1));
    expect(screen.queryByRole('alert')).toBeNull();
    expect(upserts(bridge).slice(2)).toEqual([
      { id: 100, role_number: '01', character_name: 'Ann', actor_name: null, character_type: 'principal', quantity: 1 },
      { role_number: '03', character_name: 'Dan', actor_name: null, character_type: 'principal', quantity: 1 },
      { role_number: '04', character_name: 'Eve', actor_name: null, character_type: 'principal', quantity: 1 },
    ]);
  });

  it('reads "Saving…" and is disabled while the save runs', async () => {
    const held = gate();
    backend({
      upsert_character: async (args) => {
        await held.opened;
        return { ...(args.input as CharacterInput), id: 1 };
      },
    });
    mount(wizard('principals', { initialRows: [['', 'Ann', '']], initialIds: [null] }));
    fireEvent.click(screen.getByRole('button', { name: 'Continue' }));
    expect((await screen.findByRole('button', { name: 'Saving…' })) as HTMLButtonElement).toHaveProperty(
      'disabled',
      true,
    );
    held.open();
    expect((await screen.findByRole('button', { name: 'Continue' })) as HTMLButtonElement).toHaveProperty(
      'disabled',
      false,
    );
  });
});

describe('the extras table', () => {
  it('shows "Extra" for a blank type and stores it as extra; a chosen type goes with the row’s next save', async () => {
    const bridge = backend();
    mount({ type: 'extras', initialRows: [['', 'Guests', '3 pax', '']], initialIds: [null], minRows: 3 });
    expect(screen.getByRole('columnheader', { name: 'Character / Description' })).toBeTruthy();
    const trigger = () => screen.getAllByRole('combobox', { name: 'Type' })[0] as HTMLElement;
    expect(trigger().textContent).toBe('Extra');
    // Leaving a row from its drop-down commits no text: a named row without id is stored anyway.
    focus(trigger());
    act(() => trigger().blur());
    await waitFor(() => expect(bridge.calls).toHaveLength(1));
    expect(upserts(bridge)[0]).toEqual({
      role_number: null,
      character_name: 'Guests',
      character_type: 'extra',
      quantity: 3,
    });
    // Stored and untouched: leaving it again sends nothing.
    focus(trigger());
    act(() => trigger().blur());

    fireEvent.keyDown(trigger(), { key: 'Enter' });
    fireEvent.click(await screen.findByRole('option', { name: 'Stunt' }));
    await waitFor(() => expect(trigger().textContent).toBe('Stunt'));
    expect(bridge.calls).toHaveLength(1);
    focus(trigger());
    act(() => trigger().blur());
    await waitFor(() => expect(bridge.calls).toHaveLength(2));
    expect(upserts(bridge)[1]).toEqual({
      id: 100,
      role_number: null,
      character_name: 'Guests',
      character_type: 'stunt',
      quantity: 3,
    });
  });

  it('keeps a stored extra’s actor and notes; a pasted type label is read, and one that is no type gets the row’s own message', async () => {
    const guests = character({
      id: 30,
      character_name: 'Guests',
      character_type: 'extra',
      actor_name: 'Crowd Co',
      notes: 'x',
      quantity: 2,
    });
    const bridge = backend({
      upsert_character: (args) => {
        const input = args.input as CharacterInput;
        if (!['extra', 'stunt', 'double', 'stuntdouble'].includes(input.character_type)) {
          throw new Rejection('CHECK constraint failed: character_type');
        }
        return { ...input, id: 30 };
      },
    });
    const { container } = mount(
      { type: 'extras', initialRows: [['', 'Guests', '2', 'extra']], initialIds: [30], minRows: 3 },
      { extras: [guests] },
    );
    enter(container, 0, 2, '4');
    await waitFor(() => expect(bridge.calls).toHaveLength(1));
    expect(upserts(bridge)[0]).toEqual({ ...guests, quantity: 4, character_type: 'extra' });

    focus(cell(container, 0, 0));
    paste(cell(container, 0, 0), 'E1\tGuests\t4\tstunt double\r\nE2\tRiders\t2\tCrowd\r\n');
    expect((await screen.findByRole('alert')).textContent).toBe(
      'Row 2: Unknown type: "Crowd" — use Extra, Stunt, Double, or Stunt Double',
    );
    // The readable row is stored; the other is never sent.
    expect(upserts(bridge).slice(1)).toEqual([
      { ...guests, role_number: 'E1', quantity: 4, character_type: 'stuntdouble' },
    ]);
    const types = screen.getAllByRole('combobox', { name: 'Type' }).map((trigger) => trigger.textContent);
    expect(types.slice(0, 2)).toEqual(['Stunt Double', 'Crowd']);
  });
});

describe('row numbers and suggestions', () => {
  it('opens the history view from a stored row’s number, while an unstored row shows its plain number', async () => {
    backend();
    const onNavigateToHistory = vi.fn();
    const { container } = mount(pagePrincipals({ onNavigateToHistory }));
    const buttons = () => screen.getAllByTitle('Quillamore');
    expect(buttons()).toHaveLength(2);
    expect(buttons()[1]?.textContent).toBe('2');
    expect(buttons()[1]?.getAttribute('tabindex')).toBe('-1');
    fireEvent.click(buttons()[1] as HTMLElement);
    expect(onNavigateToHistory).toHaveBeenCalledWith(12);
    expect(rowNumbers(container).slice(2)).toEqual(['3', '4', '5']);
    // A row gains its button with its first save.
    enter(container, 2, 1, 'Cara');
    await waitFor(() => expect(buttons()).toHaveLength(3));
    fireEvent.click(buttons()[2] as HTMLElement);
    expect(onNavigateToHistory).toHaveBeenLastCalledWith(100);
  });

  it('follows the Role # typed in the row above', () => {
    backend();
    const { container } = mount({ type: 'extras', minRows: 3 });
    expect(cell(container, 1, 0).placeholder).toBe('');
    enter(container, 0, 0, ' E07 ');
    expect(cell(container, 1, 0).placeholder).toBe('E08');
  });

  it.each([
    ['07', '08'],
    ['A9', 'A10'],
    ['99', '100'],
    ['', ''],
    ['A', ''],
  ])('offers the role number after %j as %j, in the Role # column only', (above, suggestion) => {
    backend();
    const { container } = mount({
      type: 'principals',
      initialRows: [[above, 'Ann', '07']],
      initialIds: [null],
      minRows: 2,
    });
    expect(cell(container, 1, 0).placeholder).toBe(suggestion);
    expect(cell(container, 1, 2).placeholder).toBe('');
    expect(cell(container, 0, 0).placeholder).toBe('');
  });
});

describe('unmount', () => {
  it('queues the save of every dirty row, dropping failures; the wizard saves nothing', async () => {
    const bridge = backend({
      upsert_character: (args) => {
        const input = args.input as CharacterInput;
        if (input.character_name === 'Bad') throw new Rejection('refused');
        return { ...input, id: input.id ?? 100 };
      },
    });
    const page = mount(pagePrincipals(), { principals: [ANN, BEN] });
    // Edits committed inside their rows, never blurred out of them.
    focus(cell(page.container, 0, 1));
    type(cell(page.container, 0, 1), 'Bad');
    focus(cell(page.container, 0, 2));
    act(() => cell(page.container, 0, 2).blur());
    await waitFor(() => expect(page.container.querySelector('[role="alert"]')).not.toBeNull());
    focus(cell(page.container, 1, 1));
    type(cell(page.container, 1, 1), 'Benny');
    focus(cell(page.container, 1, 2));
    page.unmount();
    await waitFor(() => expect(upserts(bridge)).toHaveLength(3));
    expect(upserts(bridge).map((input) => (input as CharacterInput).character_name)).toEqual(['Bad', 'Bad', 'Benny']);

    const wiz = mount(wizard('principals'));
    focus(cell(wiz.container, 0, 1));
    type(cell(wiz.container, 0, 1), 'Zed');
    focus(cell(wiz.container, 0, 2));
    wiz.unmount();
    await act(() => Promise.resolve());
    expect(upserts(bridge)).toHaveLength(3);
  });
});
