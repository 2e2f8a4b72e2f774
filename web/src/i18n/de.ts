import type { en } from './en';

export const de: Record<keyof typeof en, string> = {
  loading: 'Laden…',
  setup_save_failed: 'Speichern fehlgeschlagen: {{error}}',
};
