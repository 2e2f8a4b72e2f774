import { act, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ThemeProvider } from './ThemeProvider';
import { useTheme, type ThemeContextValue } from './themeContext';

let prefersDark = false;
const root = document.documentElement;

beforeEach(() => {
  localStorage.clear();
  root.className = '';
  prefersDark = false;
  vi.stubGlobal('matchMedia', (query: string) => ({
    matches: query === '(prefers-color-scheme: dark)' && prefersDark,
    media: query,
  }));
});

afterEach(() => {
  vi.unstubAllGlobals();
});

function mountProvider() {
  const seen: { current: ThemeContextValue | null } = { current: null };
  function Probe() {
    seen.current = useTheme();
    return null;
  }
  render(
    <ThemeProvider>
      <Probe />
    </ThemeProvider>,
  );
  return seen;
}

describe('ThemeProvider', () => {
  it.each([
    [false, 'light'],
    [true, 'dark'],
  ])('on a first start follows the system (prefers dark: %s) and stores "system"', (dark, cls) => {
    prefersDark = dark;
    mountProvider();
    expect([...root.classList]).toEqual([cls]);
    expect(localStorage.getItem('theme')).toBe('system');
  });

  it.each([
    ['dark', 'dark'],
    ['light', 'light'],
    ['', 'light'],
  ])('starts from the stored setting %j', (stored, cls) => {
    localStorage.setItem('theme', stored);
    mountProvider();
    expect([...root.classList]).toEqual([cls]);
  });

  it('switches from dark back to the system preference and remembers it', () => {
    const theme = mountProvider();
    act(() => theme.current?.setTheme('dark'));
    expect([...root.classList]).toEqual(['dark']);
    expect(localStorage.getItem('theme')).toBe('dark');
    act(() => theme.current?.setTheme('system'));
    expect([...root.classList]).toEqual(['light']);
    expect(theme.current?.theme).toBe('system');
  });

  it('does not follow a change of the system scheme until the setting changes', () => {
    const theme = mountProvider();
    prefersDark = true;
    expect([...root.classList]).toEqual(['light']);
    act(() => theme.current?.setTheme('light'));
    act(() => theme.current?.setTheme('system'));
    expect([...root.classList]).toEqual(['dark']);
  });
});

describe('useTheme without a provider', () => {
  it('reports "system" and ignores changes', () => {
    const seen: { current: ThemeContextValue | null } = { current: null };
    function Probe() {
      seen.current = useTheme();
      return null;
    }
    render(<Probe />);
    expect(seen.current?.theme).toBe('system');
    expect(() => seen.current?.setTheme('dark')).not.toThrow();
    expect(root.classList.contains('dark')).toBe(false);
  });
});
