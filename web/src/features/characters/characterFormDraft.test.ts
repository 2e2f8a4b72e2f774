import { describe, expect, it } from 'vitest';
import type { Character } from '../../api/types';
import { character } from '../../test/records';
import { characterDraft, draftToCharacterInput, type CharacterDraft } from './characterFormDraft';

const draft = (extra: Partial<CharacterDraft> = {}): CharacterDraft => ({
  name: 'Crowd',
  actor: '',
  role: '',
  type: 'extra',
  quantity: '1',
  notes: '',
  ...extra,
});

describe('characterDraft', () => {
  it('takes the stored values, missing ones as empty texts', () => {
    expect(
      characterDraft(
        character(4, { character_name: 'Bar guests', character_type: 'stunt', quantity: 12, notes: 'wet' }),
        'extra',
      ),
    ).toEqual({ name: 'Bar guests', actor: '', role: '', type: 'stunt', quantity: '12', notes: 'wet' });
  });

  it('starts a new character with the default type and quantity 1', () => {
    expect(characterDraft(undefined, 'extra')).toEqual({
      name: '',
      actor: '',
      role: '',
      type: 'extra',
      quantity: '1',
      notes: '',
    });
  });
});

describe('draftToCharacterInput', () => {
  it('trims the texts, sends empty optional texts as null and no id for a new character', () => {
    const input = draftToCharacterInput(
      draft({ name: '  Anna ', actor: ' ', role: ' 7 ', notes: '  ' }),
      undefined,
      false,
    );
    expect(input).toEqual({
      character_name: 'Anna',
      actor_name: null,
      role_number: '7',
      character_type: 'extra',
      quantity: 1,
      notes: null,
    });
    expect(input).not.toHaveProperty('id');
    expect(input).not.toHaveProperty('sort_position');
  });

  it.each([
    ['', 1],
    ['0', 1],
    ['12', 12],
    ['3 pax', 3],
  ])('saves the quantity text %j as %i', (quantity, expected) => {
    expect(draftToCharacterInput(draft({ quantity }), 5, false)?.quantity).toBe(expected);
  });

  it('keeps a principal a principal, whatever type the texts hold', () => {
    expect(draftToCharacterInput(draft({ type: 'stunt', quantity: '4' }), 2, true)).toMatchObject({
      id: 2,
      character_type: 'principal',
      quantity: 4,
    });
  });

  it('gives nothing to save while the name is blank', () => {
    expect(draftToCharacterInput(draft({ name: '   ' }), 2, false)).toBeNull();
  });
});

// Saving from the form rewrites the whole record: a stored field the form
// does not carry would be cleared by the next edit.
describe('an edit through the form', () => {
  it('sends back every stored field but the sort position, which an update keeps', () => {
    const base = character(9, { character_type: 'extra', quantity: 3, sort_position: 20 });
    const stored = Object.fromEntries(
      Object.entries(base).map(([key, value]) => [key, value ?? `${key} text`]),
    ) as unknown as Character;
    const input = draftToCharacterInput(characterDraft(stored, 'extra'), stored.id, false);
    const { sort_position: _kept, ...written } = stored;
    expect(input).toEqual(written);
  });
});
