import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { act, renderHook } from '@testing-library/react';
import type { ReactNode } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { queryKeys } from '../../api/queryKeys';
import { installFakeBridge, removeFakeBridge, settings, type FakeBridge } from '../../test/fakeBridge';
import { useUiZoom } from './useUiZoom';

let bridge: FakeBridge;
let storedValue: number | null;

function mount(uiZoom: number | null) {
  storedValue = uiZoom;
  bridge = installFakeBridge({
    get_app_settings: () => settings({ ui_zoom: storedValue }),
    set_ui_zoom: ({ zoom }) => {
      storedValue = zoom as number | null;
      return settings({ ui_zoom: storedValue });
    },
    'plugin:webview.set_zoom': null,
  });
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  // The settings are already cached, as they are once the app has started.
  client.setQueryData(queryKeys.appSettings, settings({ ui_zoom: uiZoom }));
  const wrapper = ({ children }: { children: ReactNode }) => (
    <QueryClientProvider client={client}>{children}</QueryClientProvider>
  );
  return renderHook(() => useUiZoom(), { wrapper });
}

function press(key: string, init: KeyboardEventInit = { ctrlKey: true }): KeyboardEvent {
  const event = new KeyboardEvent('keydown', { key, cancelable: true, ...init });
  act(() => {
    window.dispatchEvent(event);
  });
  return event;
}

function wheel(deltaY: number, init: WheelEventInit = { ctrlKey: true }): WheelEvent {
  const event = new WheelEvent('wheel', { deltaY, cancelable: true, ...init });
  act(() => {
    window.dispatchEvent(event);
  });
  return event;
}

const webviewZooms = () => bridge.argsOf('plugin:webview.set_zoom').map((a) => a.value);
const storedZooms = () => bridge.argsOf('set_ui_zoom').map((a) => a.zoom);

/** Lets the 300 ms pause pass and the store and its refetch finish. */
async function pause() {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(300);
  });
  await vi.waitFor(() => expect(bridge.commands().at(-1)).toBe('get_app_settings'));
}

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
});

afterEach(() => {
  vi.useRealTimers();
  removeFakeBridge();
});

describe('useUiZoom', () => {
  it.each([
    ['"=" at 2 stays at 2', 2, '=', 2, 2],
    ['"+" steps up', 1, '+', 1.1, 1.1],
    ['"-" at 0.5 stays at 0.5', 0.5, '-', 0.5, 0.5],
    ['"0" returns to 1 and stores null', 1.7, '0', 1, null],
    ['the first step from 1.25 rounds to 1.4', 1.25, '=', 1.4, 1.4],
  ])('%s', async (_name, start, key, applied, stored) => {
    mount(start);
    const event = press(key);
    expect(event.defaultPrevented).toBe(true);
    expect(webviewZooms()).toEqual([applied]);
    await pause();
    expect(storedZooms()).toEqual([stored]);
  });

  it('applies every step of a burst at once and stores only the last one', async () => {
    mount(null);
    for (let i = 0; i < 5; i += 1) {
      press('=');
      await act(async () => {
        await vi.advanceTimersByTimeAsync(200);
      });
    }
    expect(webviewZooms()).toEqual([1.1, 1.2, 1.3, 1.4, 1.5]);
    expect(storedZooms()).toEqual([]);
    await pause();
    expect(storedZooms()).toEqual([1.5]);
  });

  it('steps up for a wheel away from the user and down for zero or towards', async () => {
    mount(1);
    for (const delta of [-100, 0, 40]) expect(wheel(delta).defaultPrevented).toBe(true);
    expect(webviewZooms()).toEqual([1.1, 1, 0.9]);
  });

  it('leaves keys and the wheel alone without Ctrl or Meta', async () => {
    mount(1);
    expect(press('=', {}).defaultPrevented).toBe(false);
    expect(wheel(-100, { shiftKey: true }).defaultPrevented).toBe(false);
    expect(press('a').defaultPrevented).toBe(false);
    expect(press('=', { metaKey: true }).defaultPrevented).toBe(true);
    expect(webviewZooms()).toEqual([1.1]);
  });

  it('starts from the stored zoom once the settings arrive', async () => {
    storedValue = 1.5;
    bridge = installFakeBridge({
      get_app_settings: () => settings({ ui_zoom: storedValue }),
      'plugin:webview.set_zoom': null,
    });
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
    const wrapper = ({ children }: { children: ReactNode }) => (
      <QueryClientProvider client={client}>{children}</QueryClientProvider>
    );
    renderHook(() => useUiZoom(), { wrapper });
    await vi.waitFor(() => expect(client.getQueryData(queryKeys.appSettings)).toBeDefined());
    await act(async () => {
      await vi.advanceTimersByTimeAsync(0);
    });
    press('-');
    expect(webviewZooms()).toEqual([1.4]);
  });

  it('drops a pending store when unmounted', async () => {
    const view = mount(1);
    press('=');
    view.unmount();
    await act(async () => {
      await vi.advanceTimersByTimeAsync(1000);
    });
    expect(storedZooms()).toEqual([]);
  });
});
