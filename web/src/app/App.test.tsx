import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { act, render, screen, waitFor } from '@testing-library/react';
import { StrictMode } from 'react';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { queryKeys } from '../api/queryKeys';
import { setupI18n } from '../i18n/setup';
import { installFakeBridge, Rejection, removeFakeBridge, settings } from '../test/fakeBridge';
import { ThemeProvider } from '../lib/theme/ThemeProvider';
import { App } from './App';
import { loadProjectScreensAfterPaint } from './loadProjectScreens';
import { beginStartup } from './startup';

vi.mock('./loadProjectScreens', async (original) => ({
  ...(await original<typeof import('./loadProjectScreens')>()),
  loadProjectScreensAfterPaint: vi.fn(),
}));

setupI18n();
afterEach(removeFakeBridge);
// The project's screens load apart; here they are loaded before the timing of a test starts.
beforeAll(() => import('./projectScreens'));

function renderPage(startup?: ReturnType<typeof beginStartup>, client = testClient()) {
  return render(
    <StrictMode>
      <QueryClientProvider client={client}>
        <ThemeProvider>
          <App startup={startup} />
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
