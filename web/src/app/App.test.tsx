import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { act, render, screen } from '@testing-library/react';
import { StrictMode } from 'react';
import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import { setupI18n } from '../i18n/setup';
import { installFakeBridge, Rejection, removeFakeBridge, settings } from '../test/fakeBridge';
import { ThemeProvider } from '../lib/theme/ThemeProvider';
import { App } from './App';

setupI18n();
afterEach(removeFakeBridge);
// The project's screens load apart; here they are loaded before the timing of a test starts.
beforeAll(() => import('./projectScreens'));

function renderPage(
  client = new QueryClient({ defaultOptions: { queries: { retry: false } } }),
  { strict = true } = {},
) {
  const page = (
    <QueryClientProvider client={client}>
      <ThemeProvider>
        <App />
      </ThemeProvider>
    </QueryClientProvider>
  );
  return render(strict ? <StrictMode>{page}</StrictMode> : page);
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

  it('reads the settings once before reopening and once after, the zoom sharing the first read', async () => {
    const bridge = installFakeBridge({
      get_app_settings: settings({ last_opened_path: '/films/pilot.db' }),
      open_project: { title: 'Pilot', schema_version: '1' },
      'plugin:webview.set_zoom': null,
    });
    // Strict mode runs the effects of a tree shown again after loading its screens twice, and reads again.
    renderPage(undefined, { strict: false });
    expect(await screen.findByText('Pilot')).toBeTruthy();
    expect(bridge.commands().slice(0, 4)).toEqual([
      'get_app_settings',
      'plugin:webview.set_zoom',
      'open_project',
      'get_app_settings',
    ]);
    expect(bridge.commands().filter((c) => c === 'get_app_settings')).toHaveLength(2);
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
    renderPage(new QueryClient({ defaultOptions: { queries } }));
    expect((await screen.findByRole('alert')).textContent).toBe('Failed to parse settings: trailing comma');
  });
});
