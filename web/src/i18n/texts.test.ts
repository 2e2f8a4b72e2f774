import i18n from 'i18next';
import { afterEach, describe, expect, it } from 'vitest';
import { de } from './de';
import { en } from './en';
import { currentLanguage, setupI18n } from './setup';

setupI18n();
afterEach(() => i18n.changeLanguage('en'));

const placeholders = (text: string) => [...text.matchAll(/\{\{(\w+)\}\}/g)].map((m) => m[1]).sort();

describe('text tables', () => {
  it('hold the same 277 keys in both languages, none empty', () => {
    expect(Object.keys(en)).toHaveLength(277);
    expect(Object.keys(de).sort()).toEqual(Object.keys(en).sort());
    for (const [key, text] of [...Object.entries(en), ...Object.entries(de)]) {
      expect(text.trim(), key).not.toBe('');
    }
  });

  it('use the same placeholders in both languages', () => {
    for (const key of Object.keys(en) as (keyof typeof en)[]) {
      expect(placeholders(de[key]), key).toEqual(placeholders(en[key]));
    }
  });

  it('name keys in lower snake case, except the endings taken from stored values', () => {
    for (const key of Object.keys(en)) {
      expect(key, key).toMatch(/^[a-z][a-z0-9_]*$|^(enum|shorthand)_[A-Z/]+$/);
    }
  });
});

describe('lookup', () => {
  it.each([
    ['en', 0, '0 scenes'],
    ['en', 1, '1 scene'],
    ['en', 2, '2 scenes'],
    ['de', 0, '0 Szenen'],
    ['de', 1, '1 Szene'],
    ['de', 2, '2 Szenen'],
  ])('in %s, scenes_count with %d reads %j', async (lng, count, text) => {
    await i18n.changeLanguage(lng);
    expect(i18n.t('scenes_count', { count })).toBe(text);
  });

  it('finds a key without plural forms under its bare key for any count', () => {
    expect(i18n.t('setup_entered', { count: 3 })).toBe('3 entered');
  });

  it('inserts values unescaped and picks the plural of a costume deletion', () => {
    expect(i18n.t('dashboard_open_failed', { error: 'File not found: <a>&b' })).toBe(
      'Failed to open project: File not found: <a>&b',
    );
    expect(i18n.t('costumes_delete_body_assigned', { name: 'Coat', count: 2 })).toBe(
      'This will permanently delete "Coat" and remove it from 2 scenes.',
    );
  });

  it.each([
    ['de-AT', 'Kostüm-Quillamore'],
    ['fr', 'Costume Quillamore'],
  ])('a stored %s shows %j', async (lng, heading) => {
    await i18n.changeLanguage(lng);
    expect(i18n.t('dashboard_heading')).toBe(heading);
  });

  it('an unknown key gives the key itself', () => {
    expect(i18n.t('no_such_key')).toBe('no_such_key');
  });
});

describe('language switches', () => {
  it.each([
    ['de', 'de'],
    ['de-AT', 'de'],
    ['en', 'en'],
    ['fr', 'en'],
  ])('treat %s as %s', (code, shown) => {
    expect(currentLanguage(code)).toBe(shown);
  });
});
