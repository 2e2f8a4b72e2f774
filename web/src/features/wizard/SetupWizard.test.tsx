import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import i18n from 'i18next';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import type { Character, CharacterInput, ProjectInfo, Scene } from '../../api/types';
import type { AppPhaseAction } from '../../lib/appPhase';
import { cell, focus, type, stubGridLayout } from '../../components/grid/gridTestKit';
import { parseShorthand } from '../../components/grid/shorthand';
import { setupI18n } from '../../i18n/setup';
import { installFakeBridge, Rejection, removeFakeBridge, settings, type Answer } from '../../test/fakeBridge';
import { SetupWizard } from './SetupWizard';
import * as records from '../../test/records';

setupI18n();
stubGridLayout();
// The type drop-down scrolls its chosen entry into view, which jsdom cannot.
beforeAll(() => {
  Element.prototype.scrollIntoView = () => undefined;
});
afterEach(() => {
  removeFakeBridge();
  void i18n.changeLanguage('en');
});

const META: ProjectInfo = { title: 'Winter Shoot', schema_version: '1' };
const SETTINGS = settings({ last_opened_path: '/films/winter.db', recent_projects: [] });

function newScene(id: number): Scene {
  return records.scene(id, { scene_number: '', created_at: '2024-01-01 10:00:00' });
}

/** A small backend of a new project: what it stores is read back by the lists. */
function backend(overrides: Record<string, Answer> = {}) {
  const characters: Character[] = [];
  const scenes = new Map<number, Scene>();
  let nextCharacter = 100;
  let nextScene = 50;
  const bridge = installFakeBridge({
    upsert_character: (args) => {
      const input = args.input as CharacterInput;
      const id = input.id ?? nextCharacter++;
      const stored = records.character(id, { ...input, id } as Partial<Character>);
      const at = characters.findIndex((c) => c.id === stored.id);
      if (at === -1) characters.push(stored);
      else characters[at] = stored;
      return stored;
    },
    list_all_characters: () => characters,
    get_project_settings: {
      hidden_scene_columns: [],
      split_character_columns: true,
      quillamore_print_mode: 'both',
      costume_sheet_print_mode: 'both',
    },
    insert_scene_after: () => {
      const scene = newScene(nextScene++);
      scenes.set(scene.id, scene);
      return scene;
    },
    get_scene: (args) => scenes.get(args.id as number),
    update_scene: (args) => {
      const scene = args.input as Scene;
      scenes.set(scene.id, scene);
      return null;
    },
    resolve_scene_location: { location_id: null, location_detail_id: null },
    upsert_story_day: (args) => ({ id: 7, title: null, notes: null, ...(args.input as object) }),
    assign_character_to_scene: null,
    remove_character_from_scene: null,
    ...overrides,
  });
  const upserts = () => bridge.argsOf('upsert_character').map((args) => args.input);
  return { bridge, upserts };
}

function mount() {
  const dispatch = vi.fn<(action: AppPhaseAction) => void>();
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const view = render(
    <QueryClientProvider client={client}>
      <SetupWizard meta={META} settings={SETTINGS} dispatch={dispatch} />
    </QueryClientProvider>,
  );
  return { ...view, dispatch };
}

/** Types into a cell and leaves it, which commits the cell and blurs its row. */
function enter(container: HTMLElement, row: number, col: number, text: string) {
  focus(cell(container, row, col));
  type(cell(container, row, col), text);
  act(() => cell(container, row, col).blur());
}

const press = (name: string) => fireEvent.click(screen.getByRole('button', { name }));
const heading = (name: string) => screen.findByRole('heading', { name });

/** The one action the wizard may dispatch: the same settings and meta it was given. */
function expectEnded(dispatch: ReturnType<typeof mount>['dispatch']) {
  expect(dispatch).toHaveBeenCalledTimes(1);
  const action = dispatch.mock.calls[0]?.[0];
  expect(action).toEqual({ type: 'OPEN_SUCCESS', settings: SETTINGS, meta: META });
  if (action?.type !== 'OPEN_SUCCESS') return;
  expect(action.settings).toBe(SETTINGS);
  expect(action.meta).toBe(META);
}

describe('SetupWizard: the start', () => {
  it('Empty Project ends the wizard at once with the settings and meta it was given, sending nothing', async () => {
    const { bridge } = backend();
    const { dispatch } = mount();
    expect(screen.getByRole('heading', { name: 'Set up your project' })).toBeTruthy();
    expect(screen.getByText("Choose how you'd like to start.")).toBeTruthy();
    expect(screen.getByRole('button', { name: /Quick Import/ }).textContent).toContain(
      'Paste in characters, extras, and scenes.',
    );

    fireEvent.click(screen.getByRole('button', { name: /Empty Project/ }));
    expectEnded(dispatch);
    await act(() => Promise.resolve());
    expect(bridge.calls).toEqual([]);
  });
});

describe('SetupWizard: Quick Import', () => {
  it('stores principals and extras on Continue, then scenes; the scene step offers the stored characters and Finish ends it', async () => {
    const { bridge, upserts } = backend();
    const { container, dispatch } = mount();
    fireEvent.click(screen.getByRole('button', { name: /Quick Import/ }));

    await heading('Principal Cast');
    expect(container.querySelectorAll('[role="row"][data-index]').length).toBeGreaterThan(10);
    enter(container, 0, 0, '01');
    enter(container, 0, 1, 'Ann');
    enter(container, 1, 1, 'Ben');
    // Nothing is stored before the button.
    await act(() => Promise.resolve());
    expect(bridge.calls).toEqual([]);
    expect(screen.getByText('2 entered')).toBeTruthy();
    press('Continue');

    await heading('Background & Stunts');
    expect(upserts()).toEqual([
      { role_number: '01', character_name: 'Ann', actor_name: null, character_type: 'principal', quantity: 1 },
      { role_number: null, character_name: 'Ben', actor_name: null, character_type: 'principal', quantity: 1 },
    ]);
    // A fresh table: the principals' rows are gone.
    expect(cell(container, 0, 1).value).toBe('');
    enter(container, 0, 1, 'Guests');
    enter(container, 0, 2, '3');
    press('Continue');

    await heading('Scene Breakdown');
    expect(upserts()[2]).toEqual({ role_number: null, character_name: 'Guests', character_type: 'extra', quantity: 3 });
    // Without outside selections the table brings its own filters, the character one over the stored characters.
    await screen.findByRole('button', { name: 'Characters' });
    // The character list is read after the characters were stored.
    const commands = bridge.commands();
    expect(commands.lastIndexOf('list_all_characters')).toBeGreaterThan(commands.lastIndexOf('upsert_character'));

    // A row left with a scene number is stored by itself.
    enter(container, 0, 0, '1');
    enter(container, 0, 1, '1');
    enter(container, 0, 3, 'I/T');
    expect(screen.getByRole('button', { name: 'Episodes' })).toBeTruthy();
    await waitFor(() => expect(bridge.argsOf('update_scene')).toHaveLength(1));
    expect(bridge.argsOf('update_scene')[0]?.input).toMatchObject({
      id: 50,
      episode: '1',
      scene_number: '1',
      int_ext: 'INT',
      time_of_day: 'DAY',
    });

    const principalsCell = container.querySelector<HTMLElement>('[data-character-cell="0:6"]')!;
    fireEvent.click(within(principalsCell).getByRole('button', { name: 'Add' }));
    const list = await screen.findByRole('dialog');
    expect(within(list).queryByText('Guests')).toBeNull();
    fireEvent.click(within(list).getByText('Ann'));
    await waitFor(() =>
      expect(bridge.argsOf('assign_character_to_scene')).toEqual([{ sceneId: 50, characterId: 100 }]),
    );
    expect(dispatch).not.toHaveBeenCalled();

    press('Finish');
    await waitFor(() => expect(dispatch).toHaveBeenCalled());
    expectEnded(dispatch);
    // Finish stored the row again as an update of the same scene.
    expect(bridge.argsOf('insert_scene_after')).toHaveLength(1);
    expect(bridge.argsOf('update_scene').at(-1)?.input).toMatchObject({ id: 50, scene_number: '1' });
  });

  it('empty character tables store nothing and lead on, step by step, to the scenes', async () => {
    const { bridge } = backend();
    mount();
    fireEvent.click(screen.getByRole('button', { name: /Quick Import/ }));
    await heading('Principal Cast');
    press('Continue');
    await heading('Background & Stunts');
    press('Continue');
    await heading('Scene Breakdown');
    expect(bridge.commands()).not.toContain('upsert_character');
  });

  it('a failed Continue stays on its step with the message; the next press updates what was stored and moves on', async () => {
    let refuse = true;
    const { upserts } = backend({
      upsert_character: (args) => {
        const input = args.input as CharacterInput;
        if (refuse && input.character_name === 'Ben') throw new Rejection('database is locked');
        return { ...input, id: input.id ?? 100 };
      },
    });
    const { container, dispatch } = mount();
    fireEvent.click(screen.getByRole('button', { name: /Quick Import/ }));
    await heading('Principal Cast');
    enter(container, 0, 1, 'Ann');
    enter(container, 1, 1, 'Ben');
    press('Continue');

    expect((await screen.findByRole('alert')).textContent).toBe('Row 2: Save failed: database is locked');
    expect(screen.getByRole('heading', { name: 'Principal Cast' })).toBeTruthy();
    expect(cell(container, 1, 1).value).toBe('Ben');

    refuse = false;
    press('Continue');
    await heading('Background & Stunts');
    expect(upserts().map((input) => (input as CharacterInput).id ?? null)).toEqual([null, null, 100, null]);
    expect(dispatch).not.toHaveBeenCalled();
  });

  it('Finish with an unreadable shorthand stores the rest of the row but stays on the scenes step; after the correction it ends', async () => {
    const { bridge } = backend();
    const { container, dispatch } = mount();
    fireEvent.click(screen.getByRole('button', { name: /Quick Import/ }));
    await heading('Principal Cast');
    press('Continue');
    await heading('Background & Stunts');
    press('Continue');
    await heading('Scene Breakdown');

    enter(container, 0, 1, '1');
    enter(container, 0, 3, 'X/T');
    await act(() => Promise.resolve());
    const sentBefore = bridge.calls.length;
    press('Finish');
    await waitFor(() => expect(screen.getByRole('alert').textContent).toContain('Row 1: Unknown INT/EXT value: "X"'));
    // The scene is stored with its number; INT/EXT and time stay unset until they can be read.
    expect(bridge.calls.slice(sentBefore).map((c) => c.cmd)).toContain('update_scene');
    expect(bridge.argsOf('update_scene').at(-1)?.input).toMatchObject({
      scene_number: '1',
      int_ext: null,
      time_of_day: null,
    });
    expect(bridge.argsOf('insert_scene_after')).toHaveLength(1);
    expect(screen.getByRole('heading', { name: 'Scene Breakdown' })).toBeTruthy();
    expect(dispatch).not.toHaveBeenCalled();

    enter(container, 0, 3, 'A/N');
    press('Finish');
    await waitFor(() => expect(dispatch).toHaveBeenCalled());
    expectEnded(dispatch);
    expect(bridge.argsOf('update_scene').at(-1)?.input).toMatchObject({
      scene_number: '1',
      int_ext: 'EXT',
      time_of_day: 'NIGHT',
    });
  });
});

describe('SetupWizard: the scenes subtitle', () => {
  it.each([
    ['en', 'Step 3 of 3 — Enter your scenes. Int/Ext · Time of Day accepts shorthand like I/T, A/N, I+A/M.'],
    [
      'de',
      'Schritt 3 von 3 — Trage deine Szenen ein. Innen/Außen · Tageszeit versteht Kurzformen wie I/T, A/N, I+A/M.',
    ],
  ])(
    'in %s reads as one sentence with the literal codes in monospace, each one the shorthand parser reads',
    async (language, text) => {
      await i18n.changeLanguage(language);
      backend();
      mount();
      fireEvent.click(screen.getByRole('button', { name: new RegExp(i18n.t('setup_import_title')) }));
      await screen.findByRole('heading', { name: i18n.t('setup_principals_heading') });
      press(i18n.t('setup_continue'));
      await screen.findByRole('heading', { name: i18n.t('setup_extras_heading') });
      press(i18n.t('setup_continue'));
      const title = await screen.findByRole('heading', { name: i18n.t('setup_scenes_heading') });

      const subtitle = title.nextElementSibling as HTMLElement;
      expect(subtitle.textContent).toBe(text);
      const codes = [...subtitle.querySelectorAll('code')];
      expect(codes.map((code) => code.textContent)).toEqual(['I/T', 'A/N', 'I+A/M']);
      for (const code of codes) {
        expect(code.className).toContain('font-mono');
        expect(parseShorthand(code.textContent ?? '')).not.toHaveProperty('error');
      }
    },
  );
});
