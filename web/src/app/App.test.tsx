import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { act, render, screen, waitFor } from '@testing-library/react';
import { StrictMode } from 'react';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { queryKeys } from '../api/queryKeys';
import { setupI18n } from '../i18n/setup';
import type { ProjectSettings } from '../api/types';
import { stubGridLayout } from '../components/grid/gridTestKit';
import { useStoryDays } from '../data';
import { installFakeBridge, Rejection, removeFakeBridge, settings } from '../test/fakeBridge';
import { scene } from '../test/locationRecords';
import { ThemeProvider } from '../lib/theme/ThemeProvider';
import { App } from './App';
import { loadProjectScreensAfterPaint } from './loadProjectScreens';
import { beginStartup } from './startup';

vi.mock('./loadProjectScreens', async (original) => ({
  ...(await original<typeof import('./loadProjectScreens')>()),
  loadProjectScreensAfterPaint: vi.fn(),
}));

setupI18n();
stubGridLayout();
afterEach(removeFakeBridge);

const projectSettings: ProjectSettings = {
  hidden_scene_columns: [],
  split_character_columns: false,
  quillamore_print_mode: 'both',
  costume_sheet_print_mode: 'both',
};
// The project's screens load apart; here they are loaded before the timing of a test starts.
beforeAll(() => import('./projectScreens'));

function renderPage(startup?: ReturnType<typeof beginStartup>, client = testClient(), Page = App) {
  return render(
    <StrictMode>
      <QueryClientProvider client={client}>
        <ThemeProvider>
          <Page startup={startup} />
        </ThemeProvider>
      </QueryClientProvider>
    </StrictMode>,
  );
}

function testClient() {
  return new QueryClient({ defaultOptions: { queries: { retry: false } } });
}

describe('App', () => {
  it('shows the loading screen, and the zoom keys already work there', () => {
    const bridge = installFakeBridge({
      get_app_settings: () => new Promise(() => undefined),
      'plugin:webview.set_zoom': null,
    });
    renderPage();
    expect(screen.getByText('Loading…')).toBeTruthy();
    act(() => {
      window.dispatchEvent(new KeyboardEvent('keydown', { key: '=', ctrlKey: true, cancelable: true }));
    });
    expect(bridge.argsOf('plugin:webview.set_zoom')).toContainEqual({ value: 1.1 });
  });

  it('reopens the last project once, even under strict mode, and shows the project screen', async () => {
    const bridge = installFakeBridge({
      get_app_settings: settings({ last_opened_path: '/films/pilot.db' }),
      open_project: { title: 'Pilot', schema_version: '1' },
      'plugin:webview.set_zoom': null,
    });
    const { container } = renderPage();
    expect(await screen.findByText('Pilot')).toBeTruthy();
    expect(container.querySelector('[data-screen="project"]')).not.toBeNull();
    expect(bridge.commands().filter((c) => c === 'open_project')).toHaveLength(1);
  });

  // The page's own client retries a failed query; start-up's read still fails at once.
  it.each([
    ['without retries', { retry: false }],
    ['with the default retries', {}],
  ])('shows why start-up stopped when the settings cannot be read (%s)', async (_name, queries) => {
    installFakeBridge({
      get_app_settings: () => {
        throw new Rejection('Failed to parse settings: trailing comma');
      },
      'plugin:webview.set_zoom': null,
    });
    const client = new QueryClient({ defaultOptions: { queries } });
    renderPage(beginStartup(client), client);
    expect((await screen.findByRole('alert')).textContent).toBe('Failed to parse settings: trailing comma');
  });

  it('enters the project from a start-up begun before the render, which also answers the settings query', async () => {
    const before = settings({ last_opened_path: '/films/pilot.db' });
    const after = settings({
      last_opened_path: '/films/pilot.db',
      recent_projects: [{ path: '/films/pilot.db', title: 'Pilot', last_opened_at: '2026-12-16T10:00:00Z' }],
    });
    let reads = 0;
    const bridge = installFakeBridge({
      get_app_settings: () => (reads++ === 0 ? before : after),
      open_project: { title: 'Pilot', schema_version: '1' },
      'plugin:webview.set_zoom': null,
    });
    const client = testClient();
    const startup = beginStartup(client);
    expect(bridge.commands()).toEqual(['get_app_settings']);
    renderPage(startup, client);
    expect(await screen.findByText('Pilot')).toBeTruthy();
    // One read at start and the one after opening; none of its own from the query, none from a second start-up.
    expect(bridge.commands().filter((c) => c === 'get_app_settings')).toHaveLength(2);
    expect(bridge.commands().filter((c) => c === 'open_project')).toHaveLength(1);
    // The query holds the read after opening, not the one from before.
    expect(client.getQueryData(queryKeys.appSettings)).toEqual(after);
  });

  describe('reopening the last project', () => {
    const lists = {
      list_scenes: [scene(1, { scene_number: '1' })],
      list_story_days: [],
      list_locations: [],
      list_all_location_details: [],
      list_all_characters: [],
      get_project_settings: projectSettings,
      get_project_overview: { story_days: [], unassigned_scenes: [] },
    };
    const reopening = () =>
      installFakeBridge({
        get_app_settings: settings({ last_opened_path: '/films/pilot.db' }),
        open_project: { title: 'Pilot', schema_version: '1' },
        'plugin:webview.set_zoom': null,
        ...lists,
      });

    it('goes from the loading screen to the project without drawing the loading screen again', async () => {
      reopening();
      // A page of its own, which has drawn nothing of the project's screens yet.
      vi.resetModules();
      const [{ App: FreshApp }, fresh] = await Promise.all([import('./App'), import('./startup')]);
      const client = testClient();
      const startup = fresh.beginStartup(client);
      const { container } = renderPage(startup, client, FreshApp);
      const loadingScreensAdded: Node[] = [];
      const observer = new MutationObserver((records) => {
        for (const node of records.flatMap((record) => [...record.addedNodes])) {
          if (node.firstChild?.nodeName === 'P' && node.textContent === 'Loading…') loadingScreensAdded.push(node);
        }
      });
      observer.observe(container, { childList: true, subtree: true });
      await act(() => startup);
      await waitFor(() => expect(container.querySelector('[data-screen="project"]')).not.toBeNull());
      observer.disconnect();
      expect(loadingScreensAdded).toEqual([]);
    });

    it('asks each list of the Scenes page once; a write or a later reader asks again', async () => {
      const bridge = reopening();
      const client = testClient();
      const { container } = renderPage(beginStartup(client), client);
      await waitFor(() => expect(container.querySelector('[role="row"][data-index]')).not.toBeNull());
      const asked = (cmd: string) => bridge.commands().filter((c) => c === cmd).length;
      // Counted once every list was asked, every answer is in and nothing is fetching.
      await waitFor(() => {
        expect(Object.keys(lists).filter((cmd) => asked(cmd) === 0)).toEqual([]);
        expect(bridge.pending()).toBe(0);
        expect(client.isFetching()).toBe(0);
      });
      expect(Object.keys(lists).map((cmd) => [cmd, asked(cmd)])).toEqual(Object.keys(lists).map((cmd) => [cmd, 1]));
      await act(() => client.invalidateQueries({ queryKey: queryKeys.scenes }));
      expect(asked('list_scenes')).toBe(2);
      function LaterReader() {
        useStoryDays();
        return null;
      }
      render(
        <QueryClientProvider client={client}>
          <LaterReader />
        </QueryClientProvider>,
      );
      await waitFor(() => expect(asked('list_story_days')).toBe(2));
    });
  });

  it('reads the settings once on the way to the dashboard, even when the read is answered before the render', async () => {
    const bridge = installFakeBridge({ get_app_settings: settings(), 'plugin:webview.set_zoom': null });
    const client = testClient();
    const startup = beginStartup(client);
    await waitFor(() => expect(client.getQueryData(queryKeys.appSettings)).toBeDefined());
    const { container } = renderPage(startup, client);
    await waitFor(() => expect(container.querySelector('[data-screen="dashboard"]')).not.toBeNull());
    expect(bridge.commands().filter((c) => c === 'get_app_settings')).toHaveLength(1);
  });

  it('starts loading the project screens only once the dashboard shows', async () => {
    vi.mocked(loadProjectScreensAfterPaint).mockClear();
    let answer: (value: unknown) => void = () => undefined;
    installFakeBridge({
      get_app_settings: () => new Promise((resolve) => (answer = resolve)),
      'plugin:webview.set_zoom': null,
    });
    const { container } = renderPage();
    await waitFor(() => expect(screen.getByText('Loading…')).toBeTruthy());
    expect(loadProjectScreensAfterPaint).not.toHaveBeenCalled();
    act(() => answer(settings()));
    await waitFor(() => expect(container.querySelector('[data-screen="dashboard"]')).not.toBeNull());
    expect(loadProjectScreensAfterPaint).toHaveBeenCalledTimes(1);
  });
});
