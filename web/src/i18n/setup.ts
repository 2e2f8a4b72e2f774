// Sets up the interface texts once, before the first render.
import i18n from 'i18next';
import { initReactI18next } from 'react-i18next';
import { de } from './de';
import { en } from './en';
import { readStorage, writeStorage } from '../lib/storage';

export const LANGUAGE_STORAGE_KEY = 'language';

export type LanguageCode = 'en' | 'de';

export function setupI18n(): typeof i18n {
  if (i18n.isInitialized) return i18n;
  void i18n.use(initReactI18next).init({
    resources: { en: { translation: en }, de: { translation: de } },
    // A code with a region (de-AT) falls back to its base language, then English.
    lng: readStorage(LANGUAGE_STORAGE_KEY) || 'en',
    fallbackLng: 'en',
    initAsync: false,
    // React shows values as text, so escaping here would double it.
    interpolation: { escapeValue: false },
  });
  return i18n;
}

/** The switches' notion of the current language: German for any "de…" code. */
export function currentLanguage(code: string | undefined): LanguageCode {
  return code?.startsWith('de') ? 'de' : 'en';
}

/** Switches the interface language at once and remembers it for the next start. */
export function switchLanguage(code: LanguageCode): void {
  void i18n.changeLanguage(code);
  writeStorage(LANGUAGE_STORAGE_KEY, code);
}
