import { describe, expect, it } from 'vitest';
import type { Character } from '../../api/types';
import { castFromNames } from './castFromNames';

const character = (id: number, character_name: string, character_type: Character['character_type']) =>
  ({ id, character_name, character_type }) as Character;

const all = [
  character(1, 'Anna Müller', 'principal'),
  character(2, 'Bert', 'principal'),
  character(3, 'Crowd', 'extra'),
  character(4, 'Jo\u0308rg', 'principal'),
];

describe('castFromNames', () => {
  it.each([
    ['names ignore case and blanks', ' anna müller ;BERT ', ['principal'], [], [1, 2], []],
    ['a name of another kind is no match', 'Crowd', ['principal'], [], [], ['Crowd']],
    ['unknown names are kept as typed', 'Anna Müller, Nobody ', ['principal'], [], [1], ['Nobody']],
    ['the other column’s characters stay', 'Bert', ['principal'], [3, 1], [3, 2], []],
    ['an empty cell empties the column', '', ['extra'], [1, 3], [1], []],
    ['a combined column takes every kind', 'crowd, anna müller', null, [], [3, 1], []],
    // A PDF writes ü as u and a combining diaeresis; the stored name of Jörg is decomposed.
    ['a quoted cell may list its names one per line', 'Bert\r\nCrowd\nAnna Müller', null, [], [2, 3, 1], []],
    ['names match as a user sees them', 'Anna Mu\u0308ller, JÖRG', null, [], [1, 4], []],
  ] as const)('%s', (_case, text, types, current, ids, unmatched) => {
    expect(castFromNames(text, all, types, current)).toEqual({ ids, unmatched });
  });
});
