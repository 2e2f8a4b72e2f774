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

function renderPage() {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  return render(
    <StrictMode>
      <QueryClientProvider client={client}>
        <ThemeProvider>
          <App />
        </ThemeProvider>
      </QueryClientProvider>
    </StrictMode>,
  );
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

  it('shows why start-up stopped when the settings cannot be read', async () => {
    installFakeBridge({
      get_app_settings: () => {
        throw new Rejection('Failed to parse settings: trailing comma');
      },
      'plugin:webview.set_zoom': null,
    });
    renderPage();
    expect((await screen.findByRole('alert')).textContent).toBe('Failed to parse settings: trailing comma');
  });
});
