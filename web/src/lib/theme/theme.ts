// The colour theme setting and how it reaches the document element.
import { readStorage, writeStorage } from '../storage';

export type Theme = 'light' | 'dark' | 'system';

export const THEME_STORAGE_KEY = 'theme';

function isTheme(value: string | null): value is Theme {
  return value === 'light' || value === 'dark' || value === 'system';
}

/** The stored setting; nothing stored (or an unknown value) means "system". */
export function storedTheme(): Theme {
  const value = readStorage(THEME_STORAGE_KEY);
  return isTheme(value) ? value : 'system';
}

function systemPrefersDark(): boolean {
  return typeof window.matchMedia === 'function' && window.matchMedia('(prefers-color-scheme: dark)').matches;
}

/**
 * Puts exactly one of the classes `light` and `dark` on the document element
 * and remembers the setting. The system preference is asked only now: there is
 * deliberately no listener on it.
 */
export function applyTheme(theme: Theme, root: HTMLElement = document.documentElement): void {
  root.classList.remove('light', 'dark');
  const resolved = theme === 'system' ? (systemPrefersDark() ? 'dark' : 'light') : theme;
  root.classList.add(resolved);
  writeStorage(THEME_STORAGE_KEY, theme);
}
