import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import i18n from 'i18next';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { ProjectSettings } from '../../api/types';
import { setupI18n } from '../../i18n/setup';
import {
  installFakeBridge,
  Rejection,
  removeFakeBridge,
  settings,
  type Answer,
  type FakeBridge,
} from '../../test/fakeBridge';
import { ThemeProvider } from '../../lib/theme/ThemeProvider';
import { SettingsPage } from './SettingsPage';

setupI18n();

const meta = { title: 'Winter', schema_version: '9' };

function deferred<T = unknown>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

let bridge: FakeBridge;
let stored: ProjectSettings;

function projectSettings(overrides: Partial<ProjectSettings> = {}): ProjectSettings {
  return {
    hidden_scene_columns: [],
    split_character_columns: true,
    quillamore_print_mode: 'both',
    costume_sheet_print_mode: 'both',
    ...overrides,
  };
}

/** A backend that keeps what it is sent; `extra` replaces any handler. */
function mount({
  path = '/films/winter.db' as string | null,
  uiZoom = null as number | null,
  record = projectSettings(),
  extra = {} as Record<string, Answer>,
} = {}) {
  stored = record;
  let zoom = uiZoom;
  bridge = installFakeBridge({
    get_app_settings: () => settings({ ui_zoom: zoom, last_opened_path: path }),
    set_ui_zoom: (args) => {
      zoom = args.zoom as number | null;
      return null;
    },
    'plugin:webview.set_zoom': null,
    get_project_settings: () => stored,
    set_project_settings: (args) => {
      stored = args.settings as ProjectSettings;
      return null;
    },
    ...extra,
  });
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const dispatch = vi.fn();
  render(
    <QueryClientProvider client={client}>
      <ThemeProvider>
        <SettingsPage meta={meta} projectPath={path} dispatch={dispatch} />
      </ThemeProvider>
    </QueryClientProvider>,
  );
  return { client, dispatch };
}

afterEach(async () => {
  removeFakeBridge();
  localStorage.clear();
  await act(() => i18n.changeLanguage('en'));
});

const nameField = () => screen.getByLabelText('Project name') as HTMLInputElement;
const renameButton = () => screen.getByRole('button', { name: 'Rename' }) as HTMLButtonElement;
const group = (name: string) => screen.getByRole('group', { name });
const pressed = (name: string) =>
  within(group(name))
    .getAllByRole('button')
    .filter((b) => b.getAttribute('aria-pressed') === 'true')
    .map((b) => b.textContent);

describe('renaming the project', () => {
  it('sends the trimmed title, then reads the settings, then reports both; the field keeps the typed text', async () => {
    const renamed = { title: 'Winter Tale', schema_version: '9' };
    const after = settings({ last_opened_path: '/films/Winter Tale.db' });
    const { dispatch } = mount({ extra: { rename_project: renamed, get_app_settings: after } });
    fireEvent.change(nameField(), { target: { value: '  Winter Tale ' } });
    fireEvent.click(renameButton());
    await waitFor(() =>
      expect(dispatch).toHaveBeenCalledWith({ type: 'PROJECT_RENAMED', settings: after, meta: renamed }),
    );
    expect(bridge.argsOf('rename_project')).toEqual([{ path: '/films/winter.db', newTitle: 'Winter Tale' }]);
    const cmds = bridge.commands();
    expect(cmds.slice(cmds.indexOf('rename_project'))).toEqual(['rename_project', 'get_app_settings']);
    expect(nameField().value).toBe('  Winter Tale ');
    expect(nameField().disabled).toBe(false);
  });

  it.each([
    ['the same title with blanks', ' Winter  ', '/films/winter.db'],
    ['a blank title', '   ', '/films/winter.db'],
    ['no project path', 'Summer', null],
  ])('keeps Rename disabled for %s', (_case, text, path) => {
    mount({ path });
    fireEvent.change(nameField(), { target: { value: text } });
    expect(renameButton().disabled).toBe(true);
  });

  it('sends an unchanged title on Enter', async () => {
    mount({ extra: { rename_project: meta } });
    fireEvent.keyDown(nameField(), { key: 'Enter' });
    await waitFor(() =>
      expect(bridge.argsOf('rename_project')).toEqual([{ path: '/films/winter.db', newTitle: 'Winter' }]),
    );
  });

  it('sends nothing on Enter without a project path', async () => {
    mount({ path: null, extra: { rename_project: meta } });
    fireEvent.change(nameField(), { target: { value: 'Summer' } });
    fireEvent.keyDown(nameField(), { key: 'Enter' });
    await act(async () => {});
    expect(bridge.commands()).not.toContain('rename_project');
  });

  it('disables the field and the button while the rename runs', async () => {
    const reply = deferred();
    mount({ extra: { rename_project: () => reply.promise } });
    fireEvent.change(nameField(), { target: { value: 'Summer' } });
    fireEvent.click(renameButton());
    await waitFor(() => expect(nameField().disabled).toBe(true));
    expect(renameButton().disabled).toBe(true);
    await act(async () => reply.resolve({ title: 'Summer', schema_version: '9' }));
    await waitFor(() => expect(nameField().disabled).toBe(false));
  });

  it.each([
    [
      'the rename',
      {
        rename_project: () => {
          throw new Rejection('File exists: /films/Summer.db');
        },
      },
    ],
    [
      'the settings read after it',
      {
        rename_project: { title: 'Summer', schema_version: '9' },
        get_app_settings: () => {
          throw new Rejection('File exists: /films/Summer.db');
        },
      },
    ],
  ])('shows the rejection when %s fails, keeps the text and clears the message on typing', async (_case, extra) => {
    const { dispatch } = mount({ extra });
    fireEvent.change(nameField(), { target: { value: 'Summer' } });
    fireEvent.click(renameButton());
    const alert = await screen.findByRole('alert');
    expect(alert.textContent).toBe('Could not rename project: File exists: /films/Summer.db');
    expect(dispatch).not.toHaveBeenCalled();
    expect(nameField().value).toBe('Summer');
    expect(nameField().disabled).toBe(false);
    fireEvent.change(nameField(), { target: { value: 'Summer2' } });
    expect(screen.queryByRole('alert')).toBeNull();
  });
});

describe('theme and language', () => {
  it('applies and stores the pressed theme', async () => {
    mount();
    expect(pressed('Theme')).toEqual(['System']);
    fireEvent.click(screen.getByRole('button', { name: 'Dark' }));
    expect(pressed('Theme')).toEqual(['Dark']);
    await waitFor(() => expect(document.documentElement.classList.contains('dark')).toBe(true));
    expect(localStorage.getItem('theme')).toBe('dark');
  });

  it('switches the language at once and stores it, also when pressed again', async () => {
    mount();
    expect(pressed('Language')).toEqual(['English']);
    localStorage.setItem('language', 'stale');
    fireEvent.click(screen.getByRole('button', { name: 'English' }));
    expect(localStorage.getItem('language')).toBe('en');
    fireEvent.click(screen.getByRole('button', { name: 'Deutsch' }));
    await screen.findByRole('heading', { name: 'Einstellungen' });
    expect(pressed('Sprache')).toEqual(['Deutsch']);
    expect(localStorage.getItem('language')).toBe('de');
  });

  it('marks no language when the code is not exactly one of the two', async () => {
    mount();
    await act(() => i18n.changeLanguage('de-AT'));
    expect(pressed('Sprache')).toEqual([]);
  });
});

describe('interface zoom', () => {
  const percent = () => document.querySelector('[data-zoom-percent]')?.textContent;
  const zoomOut = () => screen.getByRole('button', { name: 'Zoom out' }) as HTMLButtonElement;
  const zoomIn = () => screen.getByRole('button', { name: 'Zoom in' }) as HTMLButtonElement;
  const reset = () => screen.queryByRole('button', { name: 'Reset' });

  it.each([
    [null, '100%', false, false, false],
    [0.5, '50%', true, false, true],
    [2, '200%', false, true, true],
    [1.3, '130%', false, false, true],
  ])(
    'at ui_zoom %j shows %s (out disabled %s, in disabled %s, Reset %s)',
    async (uiZoom, shown, outOff, inOff, hasReset) => {
      mount({ uiZoom });
      await waitFor(() => expect(percent()).toBe(shown));
      expect(zoomOut().disabled).toBe(outOff);
      expect(zoomIn().disabled).toBe(inOff);
      expect(reset() !== null).toBe(hasReset);
    },
  );

  it.each([
    ['zoom in from 100 %', 1.1, 1.1, null, 'Zoom in', '110%'],
    ['zoom out from 110 %', null, 1, 1.1, 'Zoom out', '100%'],
    ['Reset from 150 %', null, 1, 1.5, 'Reset', '100%'],
  ])('%s stores %j, then sets the webview to %j', async (_case, sent, webview, uiZoom, button, shown) => {
    mount({ uiZoom });
    await waitFor(() => expect(percent()).toBe(`${Math.round((uiZoom ?? 1) * 100)}%`));
    fireEvent.click(screen.getByRole('button', { name: button }));
    await waitFor(() => expect(bridge.argsOf('plugin:webview.set_zoom')).toEqual([{ value: webview }]));
    expect(bridge.argsOf('set_ui_zoom')).toEqual([{ zoom: sent }]);
    const cmds = bridge.commands();
    expect(cmds.indexOf('set_ui_zoom')).toBeLessThan(cmds.indexOf('plugin:webview.set_zoom'));
    await waitFor(() => expect(percent()).toBe(shown));
  });

  it('leaves zoom and webview alone when storing fails', async () => {
    mount({
      uiZoom: 1.2,
      extra: {
        set_ui_zoom: () => {
          throw new Rejection('disk full');
        },
      },
    });
    await waitFor(() => expect(percent()).toBe('120%'));
    fireEvent.click(zoomIn());
    await waitFor(() => expect(bridge.commands()).toContain('set_ui_zoom'));
    await act(async () => {});
    expect(bridge.commands()).not.toContain('plugin:webview.set_zoom');
    expect(percent()).toBe('120%');
  });

  it('repeats the same value for presses made before the settings are read again', async () => {
    const store = deferred();
    mount({ extra: { set_ui_zoom: () => store.promise } });
    await waitFor(() => expect(percent()).toBe('100%'));
    fireEvent.click(zoomIn());
    fireEvent.click(zoomIn());
    await waitFor(() => expect(bridge.argsOf('set_ui_zoom')).toEqual([{ zoom: 1.1 }, { zoom: 1.1 }]));
    await act(async () => store.resolve(null));
  });
});

describe('scene-table columns', () => {
  const checkbox = (name: string) => screen.getByRole('checkbox', { name }) as HTMLInputElement;
  const columnLabels = () =>
    within(group('Visible columns'))
      .getAllByRole('checkbox')
      .map((c) => c.closest('label')?.textContent);
  const sentHidden = () =>
    bridge.argsOf('set_project_settings').map((a) => (a.settings as ProjectSettings).hidden_scene_columns);

  it('offers every column but the scene number, in table order', async () => {
    mount();
    await waitFor(() => expect(bridge.commands()).toContain('get_project_settings'));
    expect(columnLabels()).toEqual([
      'Ep.',
      'Descriptor',
      'Mood',
      'Location',
      'Location Detail',
      'Characters',
      'Extras',
      'Synopsis',
      'Story Day',
    ]);
  });

  it('before the settings arrive: split on, all visible, print modes disabled at Both, and changes send nothing', async () => {
    const reply = deferred();
    mount({ extra: { get_project_settings: () => reply.promise } });
    expect(checkbox('Split principals and extras into separate columns').checked).toBe(true);
    expect(
      within(group('Visible columns'))
        .getAllByRole('checkbox')
        .every((c) => (c as HTMLInputElement).checked),
    ).toBe(true);
    for (const name of ['Quillamore List print content', 'Costume Sheet print content']) {
      expect(pressed(name)).toEqual(['Both']);
      expect(
        within(group(name))
          .getAllByRole('button')
          .every((b) => (b as HTMLButtonElement).disabled),
      ).toBe(true);
    }
    fireEvent.click(checkbox('Synopsis'));
    fireEvent.click(checkbox('Split principals and extras into separate columns'));
    await act(async () => {});
    expect(bridge.commands()).not.toContain('set_project_settings');
    await act(async () => reply.resolve(projectSettings()));
  });

  it('adds hidden names at the end and takes them out again, sending the whole record each time', async () => {
    mount({ record: projectSettings({ quillamore_print_mode: 'notes' }) });
    await waitFor(() => expect(checkbox('Synopsis').checked).toBe(true));
    fireEvent.click(checkbox('Synopsis'));
    fireEvent.click(checkbox('Ep.'));
    fireEvent.click(checkbox('Synopsis'));
    await waitFor(() => expect(sentHidden()).toEqual([['synopsis'], ['synopsis', 'episode'], ['episode']]));
    expect(bridge.argsOf('set_project_settings')[2]?.settings).toEqual(
      projectSettings({ quillamore_print_mode: 'notes', hidden_scene_columns: ['episode'] }),
    );
    await waitFor(() => expect(checkbox('Synopsis').checked).toBe(true));
    expect(checkbox('Ep.').checked).toBe(false);
  });

  it('hides the Extras option while not split, keeping its hidden state for when it returns', async () => {
    mount({ record: projectSettings({ hidden_scene_columns: ['extras'] }) });
    await waitFor(() => expect(checkbox('Extras').checked).toBe(false));
    fireEvent.click(checkbox('Split principals and extras into separate columns'));
    await waitFor(() => expect(screen.queryByRole('checkbox', { name: 'Extras' })).toBeNull());
    fireEvent.click(checkbox('Split principals and extras into separate columns'));
    await waitFor(() => expect(checkbox('Extras').checked).toBe(false));
    expect(bridge.argsOf('set_project_settings').map((a) => a.settings)).toEqual([
      projectSettings({ hidden_scene_columns: ['extras'], split_character_columns: false }),
      projectSettings({ hidden_scene_columns: ['extras'], split_character_columns: true }),
    ]);
  });
});

describe('print modes', () => {
  it('sends the pressed mode for its own layout, also when it is already active', async () => {
    mount({ record: projectSettings({ costume_sheet_print_mode: 'notes' }) });
    const historyPrint = group('Quillamore List print content');
    const sheet = group('Costume Sheet print content');
    await waitFor(() => expect(pressed('Costume Sheet print content')).toEqual(['Actor notes']));
    fireEvent.click(within(historyPrint).getByRole('button', { name: 'Costumes' }));
    await waitFor(() => expect(pressed('Quillamore List print content')).toEqual(['Costumes']));
    fireEvent.click(within(sheet).getByRole('button', { name: 'Actor notes' }));
    await waitFor(() => expect(bridge.argsOf('set_project_settings')).toHaveLength(2));
    expect(bridge.argsOf('set_project_settings').map((a) => a.settings)).toEqual([
      projectSettings({ quillamore_print_mode: 'costume', costume_sheet_print_mode: 'notes' }),
      projectSettings({ quillamore_print_mode: 'costume', costume_sheet_print_mode: 'notes' }),
    ]);
  });
});

beforeEach(() => {
  document.documentElement.className = '';
});
