// What a character picker shows, derived from its inputs on every drawing.
import type { Character, CharacterType } from '../api/types';

/** "Name (Actor)", or the name alone without an actor. */
export function characterLabel(character: Pick<Character, 'character_name' | 'actor_name'>): string {
  return character.actor_name ? `${character.character_name} (${character.actor_name})` : character.character_name;
}

export interface PickerLists {
  allowed: Character[];
  /** In the allowed list's order, not the order of the selected ids. */
  chosen: Character[];
  principals: Character[];
  /** Every type other than principal. */
  extras: Character[];
  canAdd: boolean;
}

export function pickerLists(
  allCharacters: readonly Character[],
  selectedIds: readonly number[],
  allowedTypes: readonly CharacterType[] | undefined,
  search: string,
): PickerLists {
  const allowed = allowedTypes
    ? allCharacters.filter((character) => allowedTypes.includes(character.character_type))
    : [...allCharacters];
  const selected = new Set(selectedIds);
  const chosen = allowed.filter((character) => selected.has(character.id));
  const needle = search.toLowerCase();
  const candidates = allowed.filter(
    (character) =>
      !selected.has(character.id) &&
      [character.character_name, character.actor_name, character.role_number].some(
        (text) => text != null && text.toLowerCase().includes(needle),
      ),
  );
  return {
    allowed,
    chosen,
    principals: candidates.filter((character) => character.character_type === 'principal'),
    extras: candidates.filter((character) => character.character_type !== 'principal'),
    canAdd: chosen.length < allowed.length,
  };
}
