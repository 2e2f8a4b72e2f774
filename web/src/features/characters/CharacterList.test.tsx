import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { Character, CharacterInput } from '../../api/types';
import { useExtras, usePrincipals } from '../../data';
import { setupI18n } from '../../i18n/setup';
import { character } from '../../print/testFixtures';
import { installFakeBridge, Rejection, removeFakeBridge, type Answer } from '../../test/fakeBridge';
import { CharacterList } from './CharacterList';
import { stubGridLayout } from '../../components/grid/gridTestKit';

setupI18n();
// The cards are a virtualised list: jsdom lays nothing out, so sizes are stood in for.
stubGridLayout();
afterEach(removeFakeBridge);

/** A small backend over `world`: the two lists and the two character commands. */
function backend(world: { characters: Character[] }, overrides: Record<string, Answer> = {}) {
  let nextId = 100;
  return installFakeBridge({
    list_principals: () => world.characters.filter((c) => c.character_type === 'principal'),
    list_extras: () => world.characters.filter((c) => c.character_type !== 'principal'),
    upsert_character: ({ input }) => {
      const record = input as CharacterInput;
      const id = record.id ?? nextId++;
      const stored = { ...character(id), ...record, id } as Character;
      world.characters = [...world.characters.filter((c) => c.id !== stored.id), stored];
      return stored;
    },
    delete_character: ({ id }) => {
      world.characters = world.characters.filter((c) => c.id !== id);
      return null;
    },
    ...overrides,
  });
}

function List({
  variant,
  onOpenHistory,
}: {
  variant: 'principals' | 'extras';
  onOpenHistory?: (c: Character) => void;
}) {
  const principals = usePrincipals().data;
  const extras = useExtras().data;
  const characters = variant === 'principals' ? principals : extras;
  if (!characters) return null;
  return (
    <CharacterList
      characters={characters}
      defaultType={variant === 'principals' ? 'principal' : 'extra'}
      emptyLabel="Nobody here."
      onOpenHistory={onOpenHistory}
    />
  );
}

function renderList(variant: 'principals' | 'extras', onOpenHistory?: (c: Character) => void) {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  render(
    <QueryClientProvider client={client}>
      <div data-testid="elsewhere" />
      <List variant={variant} onOpenHistory={onOpenHistory} />
    </QueryClientProvider>,
  );
  return client;
}

const row = (id: number) => document.querySelector(`[data-character-row="${id}"]`) as HTMLElement;
const form = () => document.querySelector('[data-character-form]') as HTMLFormElement | null;
const pressOutside = () => fireEvent.pointerDown(screen.getByTestId('elsewhere'));
const upserts = (host: ReturnType<typeof backend>) => host.argsOf('upsert_character').map((a) => a.input);

const anna = character(1, { character_name: 'Anna', role_number: '2', actor_name: 'Ann Lee', quantity: 1 });
const bert = character(2, { character_name: 'Bert', role_number: null });
const crowd = character(3, {
  character_name: 'Crowd',
  role_number: '10',
  character_type: 'extra',
  quantity: 12,
  notes: 'Coats',
});
const fall = character(4, { character_name: 'Fall guy', character_type: 'stuntdouble', quantity: 1 });

describe('character list rows', () => {
  it('shows role, name, quantity, actor, type and notes as each type has them', async () => {
    backend({ characters: [anna, bert, crowd, fall] });
    renderList('extras');
    await waitFor(() => expect(row(3)).not.toBeNull());
    expect(row(3).textContent).toBe('#10Crowd×12ExtraCoats');
    expect(row(4).textContent).toBe('Fall guy×1Stunt Dbl');
  });

  it('shows no "#" for a principal without role number, and no quantity or type', async () => {
    backend({ characters: [anna, bert] });
    renderList('principals');
    await waitFor(() => expect(row(2)).not.toBeNull());
    expect(row(1).textContent).toBe('#2Anna(Ann Lee)');
    expect(row(2).textContent).toBe('Bert');
  });

  it("opens a principal's history view on a row press and its form only by the pencil", async () => {
    const onOpenHistory = vi.fn();
    backend({ characters: [anna] });
    renderList('principals', onOpenHistory);
    await waitFor(() => expect(row(1)).not.toBeNull());
    fireEvent.click(within(row(1)).getByText('Anna'));
    expect(onOpenHistory).toHaveBeenCalledWith(anna);
    expect(form()).toBeNull();

    fireEvent.click(within(row(1)).getByRole('button', { name: 'Edit' }));
    expect(onOpenHistory).toHaveBeenCalledTimes(1);
    expect(form()?.dataset.characterForm).toBe('1');
    // A principal's form has neither type nor quantity.
    expect(screen.queryByLabelText('Type')).toBeNull();
    expect(screen.queryByLabelText('Qty')).toBeNull();
    expect(document.activeElement).toBe(screen.getByLabelText('Name'));
  });

  it("opens an extra's form on a row press; the trash asks first and does not open the form", async () => {
    const host = backend({ characters: [crowd] });
    renderList('extras');
    await waitFor(() => expect(row(3)).not.toBeNull());
    fireEvent.click(within(row(3)).getByRole('button', { name: 'Delete' }));
    const dialog = await screen.findByRole('alertdialog');
    expect(form()).toBeNull();
    expect(dialog.textContent).toContain('This will permanently delete "Crowd" and remove them from all scenes.');
    fireEvent.click(within(dialog).getByRole('button', { name: 'Cancel' }));
    await waitFor(() => expect(screen.queryByRole('alertdialog')).toBeNull());
    expect(host.commands()).not.toContain('delete_character');

    fireEvent.click(within(row(3)).getByText('Crowd'));
    expect(form()?.dataset.characterForm).toBe('3');
    expect((screen.getByLabelText('Qty') as HTMLInputElement).value).toBe('12');
    expect(screen.getByLabelText('Type').textContent).toContain('Extra');
  });
});

describe('character form', () => {
  it('saves an unchanged stored character again on a press outside and closes', async () => {
    const host = backend({ characters: [crowd] });
    renderList('extras');
    await waitFor(() => expect(row(3)).not.toBeNull());
    fireEvent.click(within(row(3)).getByText('Crowd'));
    pressOutside();
    await waitFor(() => expect(form()).toBeNull());
    expect(upserts(host)).toEqual([
      {
        id: 3,
        character_name: 'Crowd',
        actor_name: null,
        role_number: '10',
        character_type: 'extra',
        quantity: 12,
        notes: 'Coats',
      },
    ]);
  });

  it('adds a new extra by Enter, with an empty quantity saved as 1', async () => {
    const host = backend({ characters: [] });
    renderList('extras');
    await screen.findByText('Nobody here.');
    fireEvent.click(screen.getByRole('button', { name: 'Add extra' }));
    expect(screen.queryByText('Nobody here.')).toBeNull();
    expect(screen.getByRole('button', { name: 'Add' })).toHaveProperty('disabled', true);
    fireEvent.change(screen.getByLabelText('Name'), { target: { value: '  Waiters ' } });
    fireEvent.change(screen.getByLabelText('Qty'), { target: { value: '' } });
    fireEvent.submit(form()!);
    await waitFor(() => expect(row(100)).not.toBeNull());
    expect(form()).toBeNull();
    expect(upserts(host)).toEqual([
      {
        character_name: 'Waiters',
        actor_name: null,
        role_number: null,
        character_type: 'extra',
        quantity: 1,
        notes: null,
      },
    ]);
  });

  it('keeps a new form with an empty name open on a press outside; Escape drops it unsent', async () => {
    const host = backend({ characters: [] });
    renderList('principals');
    fireEvent.click(await screen.findByRole('button', { name: 'Add principal' }));
    fireEvent.change(screen.getByLabelText('Actor'), { target: { value: 'Someone' } });
    pressOutside();
    expect(form()).not.toBeNull();
    fireEvent.keyDown(screen.getByLabelText('Actor'), { key: 'Escape' });
    expect(form()).toBeNull();
    expect(screen.getByRole('button', { name: 'Add principal' })).toBeTruthy();
    expect(host.commands()).not.toContain('upsert_character');
  });

  it('saves the open form when Add is pressed and keeps the new form open after that save', async () => {
    const host = backend({ characters: [anna] });
    renderList('principals', () => undefined);
    await waitFor(() => expect(row(1)).not.toBeNull());
    fireEvent.click(within(row(1)).getByRole('button', { name: 'Edit' }));
    fireEvent.change(screen.getByLabelText('Role #'), { target: { value: '1' } });
    const add = screen.getByRole('button', { name: 'Add principal' });
    fireEvent.pointerDown(add);
    fireEvent.click(add);
    await waitFor(() => expect(within(row(1)).getByText('#1')).toBeTruthy());
    expect(form()?.dataset.characterForm).toBe('new');
    expect(upserts(host)).toEqual([
      {
        id: 1,
        character_name: 'Anna',
        actor_name: 'Ann Lee',
        role_number: '1',
        character_type: 'principal',
        quantity: 1,
        notes: null,
      },
    ]);
  });

  it('sends one save while one is running, and keeps the texts after a failure', async () => {
    let fail: (reason: unknown) => void = () => undefined;
    const host = backend(
      { characters: [] },
      { upsert_character: () => new Promise((_resolve, reject) => (fail = reject)) },
    );
    renderList('extras');
    fireEvent.click(await screen.findByRole('button', { name: 'Add extra' }));
    fireEvent.change(screen.getByLabelText('Name'), { target: { value: 'Nurses' } });
    pressOutside();
    await waitFor(() => expect(host.commands()).toContain('upsert_character'));
    await waitFor(() => expect(screen.getByRole('button', { name: 'Add' })).toHaveProperty('disabled', true));
    pressOutside();
    fireEvent.submit(form()!);
    await act(async () => fail(new Rejection('Database error: locked')));
    await waitFor(() => expect(screen.getByRole('button', { name: 'Add' })).toHaveProperty('disabled', false));
    expect(host.argsOf('upsert_character')).toHaveLength(1);
    expect((screen.getByLabelText('Name') as HTMLInputElement).value).toBe('Nurses');
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it("saves the open form when another row's trash is pressed, then deletes that row", async () => {
    const host = backend({ characters: [crowd, fall] });
    renderList('extras');
    await waitFor(() => expect(row(4)).not.toBeNull());
    fireEvent.click(within(row(4)).getByText('Fall guy'));
    // The trash of another row is a press outside: the open form is saved first.
    fireEvent.pointerDown(within(row(3)).getByRole('button', { name: 'Delete' }));
    fireEvent.click(within(row(3)).getByRole('button', { name: 'Delete' }));
    const dialog = await screen.findByRole('alertdialog');
    fireEvent.click(within(dialog).getByRole('button', { name: 'Delete' }));
    await waitFor(() => expect(row(3)).toBeNull());
    expect(host.argsOf('delete_character')).toEqual([{ id: 3 }]);
    expect(upserts(host)).toHaveLength(1);
  });

  it('closes the form of a character that left the list', async () => {
    const world = { characters: [crowd, fall] };
    backend(world);
    const client = renderList('extras');
    await waitFor(() => expect(row(4)).not.toBeNull());
    fireEvent.click(within(row(4)).getByText('Fall guy'));
    world.characters = [crowd];
    await act(() => client.invalidateQueries());
    await waitFor(() => expect(form()).toBeNull());
    expect(row(3)).not.toBeNull();
  });
});

describe('deleting a character', () => {
  const shownRows = () =>
    Array.from(document.querySelectorAll<HTMLElement>('[data-character-row]')).map((r) => r.dataset.characterRow);

  it.each([
    { outcome: 'stored', refused: false, after: ['4'] },
    { outcome: 'refused', refused: true, after: ['3', '4'] },
  ])('takes the row away before the backend answers; a $outcome deletion leaves $after', async ({ refused, after }) => {
    const world = { characters: [crowd, fall] };
    let answer = () => {};
    const host = backend(world, {
      delete_character: ({ id }) =>
        new Promise((resolve, reject) => {
          answer = () => {
            if (refused) return reject(new Rejection('Database error: locked'));
            world.characters = world.characters.filter((c) => c.id !== id);
            resolve(null);
          };
        }),
    });
    renderList('extras');
    await waitFor(() => expect(row(3)).not.toBeNull());
    fireEvent.click(within(row(3)).getByRole('button', { name: 'Delete' }));
    fireEvent.click(within(await screen.findByRole('alertdialog')).getByRole('button', { name: 'Delete' }));
    await waitFor(() => expect(row(3)).toBeNull());
    expect(host.pending()).toBe(1);

    const reads = host.commands().filter((cmd) => cmd === 'list_extras').length;
    await act(async () => answer());
    // A stored deletion reads the list again; a refused one puts the row back where it was and says nothing.
    if (refused) await waitFor(() => expect(row(3)).not.toBeNull());
    else await waitFor(() => expect(host.commands().filter((cmd) => cmd === 'list_extras').length).toBe(reads + 1));
    expect(shownRows()).toEqual(after);
    expect(screen.queryByRole('alert')).toBeNull();
  });
});
