// Sets up the interface texts once, before the first render.
import i18n from 'i18next';
import { initReactI18next } from 'react-i18next';
import { de } from './de';
import { en } from './en';
import { readStorage } from '../storage';

export const LANGUAGE_STORAGE_KEY = 'language';

export function setupI18n(): typeof i18n {
  if (i18n.isInitialized) return i18n;
  void i18n.use(initReactI18next).init({
    resources: { en: { translation: en }, de: { translation: de } },
    lng: readStorage(LANGUAGE_STORAGE_KEY) || 'en',
    fallbackLng: 'en',
    initAsync: false,
    // React shows values as text, so escaping here would double it.
    interpolation: { escapeValue: false },
  });
  return i18n;
}
