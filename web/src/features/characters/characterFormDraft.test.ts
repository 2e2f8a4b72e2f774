import { describe, expect, it } from 'vitest';
import { character } from '../../print/testFixtures';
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
