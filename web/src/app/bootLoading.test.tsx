// The loading screen that the page document paints before its script runs
// must look and read like the one the script then renders.
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { render } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import i18n from 'i18next';
import { setupI18n } from '../i18n/setup';
import { de } from '../i18n/de';
import { en } from '../i18n/en';
import { LoadingScreen } from './LoadingScreen';

setupI18n();

const pageDocument = new DOMParser().parseFromString(
  readFileSync(path.resolve(__dirname, '../../index.html'), 'utf8'),
  'text/html',
);
const inlineScripts = [...pageDocument.querySelectorAll('script:not([src])')].map((s) => s.textContent ?? '');

/** Loads the document's body into this window and runs its inline scripts as the webview would. */
function bootWith(stored: Record<string, string>, systemDark: boolean) {
  localStorage.clear();
  for (const [key, value] of Object.entries(stored)) localStorage.setItem(key, value);
  vi.stubGlobal('matchMedia', (query: string) => ({ matches: systemDark && query.includes('dark') }));
  document.documentElement.className = '';
  document.body.innerHTML = pageDocument.body.innerHTML;
  for (const script of inlineScripts) new Function(script)();
  return document.querySelector<HTMLElement>('[data-boot-loading]')!;
}

afterEach(() => {
  vi.unstubAllGlobals();
  localStorage.clear();
  document.documentElement.className = '';
});

describe('the document loading screen', () => {
  it.each([
    [{}, false, 'light'],
    [{}, true, 'dark'],
    [{ theme: 'system' }, true, 'dark'],
    [{ theme: 'dark' }, false, 'dark'],
    [{ theme: 'light' }, true, 'light'],
  ])('stored %j with a dark system %s paints in the %s theme', (stored, systemDark, theme) => {
    bootWith(stored, systemDark);
    expect(document.documentElement.className).toBe(theme);
  });

  it.each([
    [{}, en.loading],
    [{ language: 'de' }, de.loading],
    [{ language: 'de-AT' }, de.loading],
    [{ language: 'en' }, en.loading],
  ])('stored %j shows the text %s', (stored, text) => {
    expect(bootWith(stored, false).textContent).toBe(text);
  });

  it('has the look of the loading screen the script renders', async () => {
    const boot = bootWith({}, false);
    await i18n.changeLanguage('en');
    const { container } = render(<LoadingScreen />);
    expect(boot.outerHTML.replace(' data-boot-loading=""', '')).toBe(container.innerHTML);
  });
});
