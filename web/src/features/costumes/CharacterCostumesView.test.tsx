import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import type { Character, CharacterHistory, Costume, CostumeAssignment, CostumeInput } from '../../api/types';
import { setupI18n } from '../../i18n/setup';
import { assignment, character, costume, day, entry } from '../../print/testFixtures';
import { installFakeBridge, Rejection, removeFakeBridge, type Answer } from '../../test/fakeBridge';
import { CharacterCostumesView } from './CharacterCostumesView';
import { stubGridLayout } from '../../components/grid/gridTestKit';

setupI18n();
// The cards are a virtualised list: jsdom lays nothing out, so sizes are stood in for.
stubGridLayout();
// The drop-down scrolls its chosen entry into view, which jsdom cannot.
beforeAll(() => {
  Element.prototype.scrollIntoView = () => undefined;
});
afterEach(removeFakeBridge);

const anna = character(1, { character_name: 'Anna', role_number: '7', actor_name: 'Eva Berg' });

interface World {
  characters: Character[];
  costumes: Costume[];
  assignments: CostumeAssignment[];
  history: CharacterHistory;
}

function annaWorld(): World {
  return {
    characters: [anna, character(2, { character_name: 'Ben' })],
    costumes: [
      costume(5, { name: 'Apron', description: 'Blue linen', notes: 'Wash cold' }),
      costume(6, { name: 'Coat' }),
    ],
    assignments: [assignment(1, 5, { notes: 'torn sleeve' }), assignment(2, 5), assignment(3, 5)],
    history: {
      character: anna,
      story_days: [
        {
          story_day: day(1, { title: 'Market' }),
          scenes: [entry(1, {}, { scene_number: '4', episode: '101', int_ext: 'EXT' })],
        },
        { story_day: day(2), scenes: [] },
        { story_day: day(3), scenes: [entry(2, {}, { scene_number: '9', title: 'The quay' })] },
      ],
      unassigned_scenes: [entry(3, {}, { scene_number: '12' }), entry(4, {}, { scene_number: '13' })],
    },
  };
}

function backend(world: World, overrides: Record<string, Answer> = {}) {
  let nextId = 100;
  return installFakeBridge({
    list_all_characters: () => world.characters,
    list_character_costumes: () => world.costumes,
    list_character_scene_costumes: () => world.assignments,
    get_character_quillamore: () => world.history,
    upsert_costume: ({ input }) => {
      const { id, ...fields } = input as CostumeInput;
      const saved = { ...costume(id ?? nextId++), ...fields } as Costume;
      world.costumes = [...world.costumes.filter((c) => c.id !== saved.id), saved];
      return saved;
    },
    delete_costume: ({ id }) => {
      world.costumes = world.costumes.filter((c) => c.id !== id);
      world.assignments = world.assignments.filter((a) => a.costume_id !== id);
      return null;
    },
    set_scene_character_costume: ({ sceneId, costumeId }) => {
      const old = world.assignments.find((a) => a.scene_id === sceneId);
      const others = world.assignments.filter((a) => a.scene_id !== sceneId);
      world.assignments = [
        ...others,
        { ...(old ?? assignment(sceneId as number, 0)), costume_id: costumeId as number },
      ];
      return null;
    },
    remove_costume_from_scene: ({ sceneId }) => {
      world.assignments = world.assignments.filter((a) => a.scene_id !== sceneId);
      return null;
    },
    update_costume_assignment: ({ sceneId, notes }) => {
      world.assignments = world.assignments.map((a) =>
        a.scene_id === sceneId ? { ...a, notes: notes as string | null } : a,
      );
      return null;
    },
    set_costume_assignment_visibility: ({ sceneId, showInCostumeSheet }) => {
      world.assignments = world.assignments.map((a) =>
        a.scene_id === sceneId ? { ...a, show_in_costume_sheet: showInCostumeSheet as boolean } : a,
      );
      return null;
    },
    ...overrides,
  });
}

function renderView(characterId = 1) {
  const setActiveView = vi.fn();
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const ui = (id: number) => (
    <QueryClientProvider client={client}>
      <CharacterCostumesView characterId={id} setActiveView={setActiveView} />
    </QueryClientProvider>
  );
  const view = render(ui(characterId));
  return { setActiveView, client, rerender: (id: number) => view.rerender(ui(id)) };
}

const chooseTab = (name: string) => fireEvent.mouseDown(screen.getByRole('tab', { name }), { button: 0 });
const costumeRow = (name: string) => document.querySelector(`[data-costume-row="${name}"]`) as HTMLElement;
const costumeRows = () =>
  Array.from(document.querySelectorAll<HTMLElement>('[data-costume-row]'), (r) => r.dataset.costumeRow);
const sceneRow = (number: string) => document.querySelector(`[data-assignment-scene="${number}"]`) as HTMLElement;
const upserts = (bridge: ReturnType<typeof backend>) => bridge.argsOf('upsert_costume').map((a) => a.input);
const nameField = () => screen.getByLabelText('Name') as HTMLInputElement;

async function choose(trigger: HTMLElement, option: string) {
  fireEvent.keyDown(trigger, { key: 'Enter' });
  fireEvent.click(await screen.findByRole('option', { name: option }));
}

describe('the wardrobe header', () => {
  it('names the character with its role number and leads back to Costumes', async () => {
    backend(annaWorld());
    const { setActiveView } = renderView();
    expect(await screen.findByRole('heading', { name: '#7 · Anna' })).toBeTruthy();
    expect(screen.getByText('Eva Berg')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Back to Costumes' }));
    expect(setActiveView).toHaveBeenCalledWith({ view: 'costumes' });
  });

  it('says so for an unknown character and still offers the tabs', async () => {
    backend(annaWorld());
    renderView(42);
    expect(await screen.findByText('Character not found')).toBeTruthy();
    expect(screen.queryByRole('heading')).toBeNull();
    expect(screen.getByRole('tab', { name: 'Wardrobe' })).toBeTruthy();
    expect(screen.getByRole('tab', { name: 'Scenes' })).toBeTruthy();
  });
});

describe('the tab Wardrobe', () => {
  it('shows each costume with its description and notes, or the empty text', async () => {
    const world = annaWorld();
    backend(world);
    renderView();
    await screen.findByText('Apron');
    expect(costumeRows()).toEqual(['Apron', 'Coat']);
    expect(within(costumeRow('Apron')).getByText('Blue linen')).toBeTruthy();
    expect(within(costumeRow('Apron')).getByText('Wash cold')).toBeTruthy();
    expect(costumeRow('Coat').textContent).toBe('Coat');

    world.costumes = [];
    backend(world);
    renderView(2);
    expect(await screen.findByText('No costumes yet.')).toBeTruthy();
  });

  it('adds a costume with trimmed texts and no id, refusing a blank name', async () => {
    const bridge = backend(annaWorld());
    renderView();
    await screen.findByText('Apron');
    fireEvent.click(screen.getByRole('button', { name: 'Add costume' }));
    expect(document.activeElement).toBe(nameField());
    const save = () => screen.getByRole('button', { name: 'Save' }) as HTMLButtonElement;

    fireEvent.change(nameField(), { target: { value: '   ' } });
    expect(save().disabled).toBe(true);
    fireEvent.submit(nameField().form as HTMLFormElement);
    await act(async () => {});
    expect(upserts(bridge)).toEqual([]);

    fireEvent.change(nameField(), { target: { value: '  Wedding dress ' } });
    fireEvent.change(screen.getByLabelText('Description'), { target: { value: '  Ivory silk  ' } });
    fireEvent.change(screen.getByLabelText('Notes'), { target: { value: '   ' } });
    fireEvent.submit(nameField().form as HTMLFormElement);
    await screen.findByText('Wedding dress');
    expect(upserts(bridge)).toEqual([
      { character_id: 1, name: 'Wedding dress', description: 'Ivory silk', notes: null },
    ]);
    expect(screen.queryByLabelText('Name')).toBeNull();
  });

  it('edits a costume by its id, keeps one form open at a time and drops it on Escape', async () => {
    const bridge = backend(annaWorld());
    renderView();
    await screen.findByText('Apron');

    fireEvent.click(screen.getByRole('button', { name: 'Add costume' }));
    // The row's Edit button opens its form and closes the new one; it does not also press the row.
    fireEvent.click(within(costumeRow('Coat')).getByRole('button', { name: 'Edit' }));
    expect(screen.getAllByLabelText('Name')).toHaveLength(1);
    expect(nameField().value).toBe('Coat');

    fireEvent.click(within(costumeRow('Apron')).getByText('Apron'));
    expect(nameField().value).toBe('Apron');
    expect((screen.getByLabelText('Description') as HTMLInputElement).value).toBe('Blue linen');
    fireEvent.change(screen.getByLabelText('Notes'), { target: { value: 'x' } });
    fireEvent.keyDown(screen.getByLabelText('Notes'), { key: 'Escape' });
    expect(screen.queryByLabelText('Name')).toBeNull();
    expect(upserts(bridge)).toEqual([]);

    fireEvent.click(within(costumeRow('Apron')).getByRole('button', { name: 'Edit' }));
    fireEvent.change(screen.getByLabelText('Description'), { target: { value: '' } });
    fireEvent.click(screen.getByRole('button', { name: 'Save' }));
    await waitFor(() => expect(screen.queryByLabelText('Name')).toBeNull());
    expect(upserts(bridge)).toEqual([{ id: 5, character_id: 1, name: 'Apron', description: null, notes: 'Wash cold' }]);
  });

  it('reports a refused save under the header, keeps the form and clears the message on the next success', async () => {
    let refuse = true;
    backend(annaWorld(), {
      upsert_costume: ({ input }) => {
        if (refuse) throw new Rejection({ code: 'duplicate_name', message: 'A costume with this name exists' });
        return { ...costume(100), ...(input as CostumeInput) };
      },
    });
    renderView();
    await screen.findByText('Apron');
    fireEvent.click(screen.getByRole('button', { name: 'Add costume' }));
    fireEvent.change(nameField(), { target: { value: 'apron' } });
    fireEvent.click(screen.getByRole('button', { name: 'Save' }));
    expect((await screen.findByRole('alert')).textContent).toBe('Save failed: A costume with this name exists');
    expect(nameField().value).toBe('apron');

    refuse = false;
    fireEvent.change(nameField(), { target: { value: 'Apron 2' } });
    fireEvent.click(screen.getByRole('button', { name: 'Save' }));
    await waitFor(() => expect(screen.queryByRole('alert')).toBeNull());
    expect(screen.queryByLabelText('Name')).toBeNull();
  });
});

describe('deleting a costume', () => {
  it.each([
    [5, 'This will permanently delete "Apron" and remove it from 3 scenes.', ['Coat']],
    [6, 'This will permanently delete "Coat".', ['Apron']],
  ])('costume %s: asks "%s", then deletes it', async (id, body, left) => {
    const world = annaWorld();
    const bridge = backend(world);
    renderView();
    await screen.findByText('Apron');
    // The assignments must have arrived for the count.
    await waitFor(() => expect(bridge.commands()).toContain('list_character_scene_costumes'));
    await act(async () => {});
    const name = id === 5 ? 'Apron' : 'Coat';
    fireEvent.click(within(costumeRow(name)).getByRole('button', { name: 'Delete' }));
    const dialog = screen.getByRole('alertdialog', { name: 'Delete costume' });
    expect(within(dialog).getByText(body)).toBeTruthy();
    expect(document.activeElement?.textContent).toBe('Cancel');
    // The Delete button does not also open the row's form.
    expect(screen.queryByLabelText('Name')).toBeNull();
    fireEvent.click(within(dialog).getByRole('button', { name: 'Delete' }));
    await waitFor(() => expect(costumeRows()).toEqual(left));
    expect(bridge.argsOf('delete_costume')).toEqual([{ id }]);
    expect(screen.queryByRole('alertdialog')).toBeNull();
  });

  it('uses the singular for one scene, sends nothing on Cancel and reports a refused deletion', async () => {
    const world = annaWorld();
    world.assignments = [assignment(1, 5)];
    const bridge = backend(world, {
      delete_costume: () => {
        throw new Rejection('Database error: locked');
      },
    });
    renderView();
    await screen.findByText('Apron');
    await waitFor(() => expect(bridge.commands()).toContain('list_character_scene_costumes'));
    await act(async () => {});
    fireEvent.click(within(costumeRow('Apron')).getByRole('button', { name: 'Delete' }));
    expect(screen.getByText('This will permanently delete "Apron" and remove it from 1 scene.')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Cancel' }));
    expect(screen.queryByRole('alertdialog')).toBeNull();

    fireEvent.click(within(costumeRow('Apron')).getByRole('button', { name: 'Delete' }));
    fireEvent.click(within(screen.getByRole('alertdialog')).getByRole('button', { name: 'Delete' }));
    expect((await screen.findByRole('alert')).textContent).toBe('Save failed: Database error: locked');
    expect(bridge.argsOf('delete_costume')).toEqual([{ id: 5 }]);
    expect(costumeRows()).toEqual(['Apron', 'Coat']);
  });
});

describe('the tab Scenes', () => {
  it('groups the scenes by day, labels them with their episode, and offers the sheet flag only where assigned', async () => {
    const world = annaWorld();
    world.assignments = [assignment(1, 5, { notes: 'torn sleeve', show_in_costume_sheet: false })];
    backend(world);
    renderView();
    await screen.findByText('Apron');
    chooseTab('Scenes');
    await screen.findByText('Day 1');
    expect(Array.from(document.querySelectorAll('[data-day-bar]'), (b) => b.textContent)).toEqual([
      'Day 1 — Market',
      'Day 3',
      'Unassigned',
    ]);
    expect(screen.queryByText('Add costumes in the Wardrobe tab first.')).toBeNull();

    const four = sceneRow('4');
    expect(within(four).getByText('101 - 4')).toBeTruthy();
    expect(within(four).getByText('EXT')).toBeTruthy();
    await waitFor(() => expect(within(four).getByRole('combobox', { name: 'Costume' }).textContent).toBe('Apron'));
    const flag = within(four).getByRole('checkbox', { name: 'Show on costume sheet' }) as HTMLInputElement;
    expect(flag.checked).toBe(false);
    expect((within(four).getByLabelText('Notes') as HTMLTextAreaElement).value).toBe('torn sleeve');

    const nine = sceneRow('9');
    expect(within(nine).getByText('The quay')).toBeTruthy();
    expect(within(nine).queryByRole('checkbox')).toBeNull();
    const idle = within(nine).getByLabelText('Notes') as HTMLTextAreaElement;
    expect(idle.disabled).toBe(true);
    expect(idle.placeholder).toBe('');
  });

  it('hints at the wardrobe and disables every select when there are no costumes', async () => {
    const world = annaWorld();
    world.costumes = [];
    world.assignments = [];
    backend(world);
    renderView();
    await screen.findByText('No costumes yet.');
    chooseTab('Scenes');
    expect(await screen.findByText('Add costumes in the Wardrobe tab first.')).toBeTruthy();
    for (const trigger of screen.getAllByRole('combobox', { name: 'Costume' })) {
      expect(trigger).toHaveProperty('disabled', true);
      expect(trigger.textContent).toBe('— None —');
    }
  });

  it('says when the character is in no scene, and why when the history cannot be read', async () => {
    const world = annaWorld();
    world.history = { character: anna, story_days: [{ story_day: day(1), scenes: [] }], unassigned_scenes: [] };
    backend(world);
    renderView();
    chooseTab('Scenes');
    expect(await screen.findByText('This character is not in any scenes.')).toBeTruthy();

    backend(world, {
      get_character_quillamore: () => {
        throw new Rejection('Not found');
      },
    });
    renderView(2);
    fireEvent.mouseDown(screen.getAllByRole('tab', { name: 'Scenes' })[1] as HTMLElement, { button: 0 });
    expect((await screen.findByRole('alert')).textContent).toContain('Could not load data.Not found');
    expect(screen.getAllByText('This character is not in any scenes.')).toHaveLength(1);
  });

  it('assigns, flags, annotates and removes costumes, keeping text typed during a refresh', async () => {
    const world = annaWorld();
    world.assignments = [];
    const bridge = backend(world);
    renderView();
    await screen.findByText('Apron');
    chooseTab('Scenes');
    await screen.findByText('Day 1');
    const select = (number: string) => within(sceneRow(number)).getByRole('combobox', { name: 'Costume' });
    const notes = (number: string) => within(sceneRow(number)).getByLabelText('Notes') as HTMLTextAreaElement;

    await choose(select('4'), 'Coat');
    await waitFor(() => expect(select('4').textContent).toBe('Coat'));
    expect(bridge.argsOf('set_scene_character_costume')).toEqual([{ sceneId: 1, costumeId: 6 }]);
    const flag = within(sceneRow('4')).getByRole('checkbox') as HTMLInputElement;
    expect(flag.checked).toBe(true);
    fireEvent.click(flag);
    await waitFor(() => expect((within(sceneRow('4')).getByRole('checkbox') as HTMLInputElement).checked).toBe(false));
    expect(bridge.argsOf('set_costume_assignment_visibility')).toEqual([
      { sceneId: 1, costumeId: 6, showInCostumeSheet: false },
    ]);

    // Typing in scene 4 while another scene's change refreshes the assignments.
    fireEvent.focus(notes('4'));
    fireEvent.change(notes('4'), { target: { value: '  muddy hem ' } });
    await choose(select('9'), 'Apron');
    await waitFor(() => expect(select('9').textContent).toBe('Apron'));
    expect(notes('4').value).toBe('  muddy hem ');
    const reads = () => bridge.commands().filter((c) => c === 'list_character_scene_costumes').length;
    const before = reads();
    fireEvent.blur(notes('4'));
    // Typing again before the refresh of that save arrives: the refresh leaves the text alone.
    fireEvent.focus(notes('4'));
    fireEvent.change(notes('4'), { target: { value: 'muddy hem, patched' } });
    await waitFor(() =>
      expect(bridge.argsOf('update_costume_assignment')).toEqual([{ sceneId: 1, costumeId: 6, notes: 'muddy hem' }]),
    );
    await waitFor(() => expect(reads()).toBeGreaterThan(before));
    await act(async () => {});
    expect(notes('4').value).toBe('muddy hem, patched');
    fireEvent.change(notes('4'), { target: { value: 'muddy hem' } });
    fireEvent.blur(notes('4'));

    // A new costume keeps notes and flag; leaving unchanged sends nothing; emptying sends null.
    await choose(select('4'), 'Apron');
    await waitFor(() => expect(select('4').textContent).toBe('Apron'));
    expect(notes('4').value).toBe('muddy hem');
    fireEvent.focus(notes('4'));
    fireEvent.blur(notes('4'));
    fireEvent.focus(notes('4'));
    fireEvent.change(notes('4'), { target: { value: ' ' } });
    fireEvent.blur(notes('4'));
    await waitFor(() => expect(bridge.argsOf('update_costume_assignment')).toHaveLength(2));
    expect(bridge.argsOf('update_costume_assignment')[1]).toEqual({ sceneId: 1, costumeId: 5, notes: null });

    await choose(select('4'), '— None —');
    await waitFor(() => expect(select('4').textContent).toBe('— None —'));
    expect(bridge.argsOf('remove_costume_from_scene')).toEqual([{ sceneId: 1, costumeId: 5 }]);
    expect(within(sceneRow('4')).queryByRole('checkbox')).toBeNull();
    expect(notes('4').disabled).toBe(true);
  });

  it('returns to the tab Wardrobe with no form open when the character changes', async () => {
    backend(annaWorld());
    const { rerender } = renderView();
    await screen.findByText('Apron');
    fireEvent.click(screen.getByRole('button', { name: 'Add costume' }));
    chooseTab('Scenes');
    await screen.findByText('Day 1');
    rerender(2);
    expect(await screen.findByRole('heading', { name: 'Ben' })).toBeTruthy();
    expect(screen.getByRole('tab', { name: 'Wardrobe' }).getAttribute('aria-selected')).toBe('true');
    expect(screen.queryByLabelText('Name')).toBeNull();
  });
});
