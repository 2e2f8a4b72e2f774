import { describe, expect, it } from 'vitest';
import type { Character } from '../../../api/types';
import { characterRecord, isNamedRow, namedRowCount, parseQuantity, unreadType } from './characterRecord';
import * as records from '../../../test/records';

function stored(overrides: Partial<Character>): Character {
  return records.character(7, {
    role_number: '01',
    character_name: 'Old',
    actor_name: 'Old Actor',
    sort_position: 4,
    notes: 'keep me',
    ...overrides,
  });
}

describe('parseQuantity', () => {
  it.each([
    ['', 1],
    ['0', 1],
    ['-0', 1],
    ['x3', 1],
    ['abc', 1],
    ['3 pax', 3],
    ['  12  ', 12],
    ['-2', -2],
    ['+5', 5],
    ['007', 7],
    ['4.5', 4],
  ])('%j gives %d', (text, quantity) => {
    expect(parseQuantity(text)).toBe(quantity);
  });
});

describe('characterRecord', () => {
  it('builds a new principal from trimmed cells, with blanks as null and no id', () => {
    expect(characterRecord('principals', ['  ', ' Mira ', ' '], null, undefined)).toEqual({
      role_number: null,
      character_name: 'Mira',
      actor_name: null,
      character_type: 'principal',
      quantity: 1,
    });
  });

  it('starts a stored principal from its cached copy, keeps notes and sort position and rewrites quantity as 1', () => {
    const record = characterRecord('principals', ['02', 'Ann', 'Jo Bell'], 7, stored({ quantity: 5 }));
    expect(record).toEqual({
      id: 7,
      role_number: '02',
      character_name: 'Ann',
      actor_name: 'Jo Bell',
      character_type: 'principal',
      quantity: 1,
      sort_position: 4,
      notes: 'keep me',
    });
  });

  it('keeps an extra’s actor and notes, and reads quantity and type from the cells', () => {
    const cached = stored({ id: 9, character_type: 'extra', actor_name: 'Crowd Co', quantity: 2 });
    expect(characterRecord('extras', ['E1', 'Guests', '3 pax', ' stunt '], 9, cached)).toEqual({
      id: 9,
      role_number: 'E1',
      character_name: 'Guests',
      actor_name: 'Crowd Co',
      character_type: 'stunt',
      quantity: 3,
      sort_position: 4,
      notes: 'keep me',
    });
  });

  it('stores a blank type as extra and ignores a cache entry without a record id', () => {
    const blank = characterRecord('extras', ['', 'Waiters', '', ''], null, stored({}));
    expect(blank).toEqual({ role_number: null, character_name: 'Waiters', character_type: 'extra', quantity: 1 });
    // A short row (a displayed row only partly written) counts its missing cells as blank.
    expect(characterRecord('extras', ['', 'Cooks'], null, undefined).character_type).toBe('extra');
  });

  it.each([
    ['Stunt Double', 'stuntdouble'],
    ['  stunt double ', 'stuntdouble'],
    ['STUNT DBL', 'stuntdouble'],
    ['stuntdouble', 'stuntdouble'],
    ['Komparse', 'extra'],
    ['EXTRA', 'extra'],
    ['Double', 'double'],
    ['stunt', 'stunt'],
  ])('reads the type %j, a label in either language or a stored code, as %s', (text, type) => {
    const row = ['', 'Jack Jr.', '2', text];
    expect(unreadType('extras', row)).toBeNull();
    expect(characterRecord('extras', row, null, undefined)).toMatchObject({
      character_name: 'Jack Jr.',
      character_type: type,
    });
  });

  it.each(['Musician', 'Principal', 'Hauptdarsteller', 'Stunt-Double'])('names %j as a type it cannot read', (text) => {
    expect(unreadType('extras', ['', 'Band', '4', ` ${text} `])).toBe(text);
    expect(unreadType('principals', ['', 'Band', text])).toBeNull();
  });

  it('counts only rows with a non-blank name', () => {
    const rows = [['01', '', 'Actor'], ['', '  '], ['', 'Mira'], undefined];
    expect(rows.map(isNamedRow)).toEqual([false, false, true, false]);
    expect(namedRowCount(rows)).toBe(1);
  });
});
