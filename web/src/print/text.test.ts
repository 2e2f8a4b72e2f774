import type { TFunction } from 'i18next';
import { describe, expect, it } from 'vitest';
import { setupI18n } from '../i18n/setup';
import {
  coCharactersText,
  locationLine,
  notesColumnHeader,
  overviewCharactersText,
  printCharacterLabel,
  printDateText,
  sceneLabelText,
} from './text';
import { character, entry } from './testFixtures';

const i18n = setupI18n();
const t = i18n.getFixedT('en') as TFunction;

describe('printCharacterLabel', () => {
  it.each([
    ['3', '03 | Anna'],
    ['07', '07 | Anna'],
    ['123', '123 | Anna'],
    ['12A', '12A | Anna'],
    ['', 'Anna'],
    [null, 'Anna'],
  ])('role number %j gives %j', (role, label) => {
    expect(printCharacterLabel({ role_number: role, character_name: 'Anna' })).toBe(label);
  });
});

describe('notesColumnHeader', () => {
  it.each([
    ['notes', 'Notes'],
    ['costume', 'Costume'],
    ['both', 'Costume / Notes'],
  ] as const)('%s', (mode, text) => {
    expect(notesColumnHeader(mode, t)).toBe(text);
  });
});

describe('locationLine', () => {
  const locations = new Map([[1, { id: 1, name: 'Harbour', sort_position: null, notes: null }]]);
  const details = new Map([[5, { id: 5, location_id: 1, name: 'Pier', sort_position: null }]]);
  it.each([
    [1, 5, 'Harbour, Pier'],
    [1, null, 'Harbour'],
    [1, 9, 'Harbour'],
    [null, 5, 'Pier'],
    [8, null, ''],
    [null, null, ''],
  ])('location %j and detail %j give %j', (location_id, location_detail_id, text) => {
    expect(locationLine({ location_id, location_detail_id }, locations, details)).toBe(text);
  });
});

describe('sceneLabelText', () => {
  it.each([
    [' E2 ', true, 'E2 - 14'],
    ['  ', true, '14'],
    [null, true, '14'],
    ['E2', false, '14'],
  ])('episode %j (overview %s) gives %j', (episode, withEpisode, label) => {
    expect(sceneLabelText({ scene_number: '14', episode }, withEpisode)).toBe(label);
  });
});

describe('characters of a scene', () => {
  it('leaves out the character itself and gives extras with their quantity', () => {
    const e = entry(1, {
      co_principals: [character(1, { character_name: 'Me' }), character(2, { character_name: 'Bo' })],
      co_extras: [
        character(3, { character_name: 'Crowd', character_type: 'extra', quantity: 20 }),
        character(1, { character_name: 'Me', character_type: 'extra', quantity: 1 }),
      ],
    });
    expect(coCharactersText(e, 1)).toBe('Bo, Crowd ×20');
  });

  it('splits the overview characters into principals and everyone else', () => {
    expect(
      overviewCharactersText([
        character(1, { character_name: 'Anna' }),
        character(2, { character_name: 'Guards', character_type: 'extra', quantity: 4 }),
        character(3, { character_name: 'Ben' }),
        character(4, { character_name: 'Jump', character_type: 'stunt', quantity: 1 }),
      ]),
    ).toEqual({ principals: 'Anna, Ben', others: 'Guards ×4, Jump ×1' });
  });
});

describe('printDateText', () => {
  it('writes the German numeric date without leading zeros', () => {
    expect(printDateText(new Date(2024, 4, 1))).toBe('1.5.2024');
    expect(printDateText(new Date(2025, 11, 24))).toBe('24.12.2025');
  });
});
