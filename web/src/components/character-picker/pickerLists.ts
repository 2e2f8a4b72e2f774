// What a character picker shows. The badges are drawn in every table cell, so
// they come from a list of allowed characters kept per character list and type
// set; the candidates are only worked out while the picker's list is open.
import type { Character, CharacterType } from '../../api/types';

/** "Name (Actor)", or the name alone without an actor. */
export function characterLabel(character: Pick<Character, 'character_name' | 'actor_name'>): string {
  return character.actor_name ? `${character.character_name} (${character.actor_name})` : character.character_name;
}

export interface AllowedCharacters {
  list: readonly Character[];
  /** Id to place in `list`. */
  placeOf: ReadonlyMap<number, number>;
}

const allowedCache = new WeakMap<readonly Character[], Map<string, AllowedCharacters>>();

/** The characters of the allowed types in list order; the same object for the same inputs. */
export function allowedCharacters(
  allCharacters: readonly Character[],
  allowedTypes: readonly CharacterType[] | undefined,
): AllowedCharacters {
  const typesKey = allowedTypes ? allowedTypes.join(',') : '*';
  let byTypes = allowedCache.get(allCharacters);
  if (!byTypes) {
    byTypes = new Map();
    allowedCache.set(allCharacters, byTypes);
  }
  let allowed = byTypes.get(typesKey);
  if (!allowed) {
    const list = allowedTypes
      ? allCharacters.filter((character) => allowedTypes.includes(character.character_type))
      : allCharacters;
    allowed = { list, placeOf: new Map(list.map((character, place) => [character.id, place])) };
    byTypes.set(typesKey, allowed);
  }
  return allowed;
}

/** The selected characters that are allowed, in the allowed list's order, not the order of the ids. */
export function chosenCharacters(allowed: AllowedCharacters, selectedIds: readonly number[]): Character[] {
  const places: number[] = [];
  for (const id of selectedIds) {
    const place = allowed.placeOf.get(id);
    if (place !== undefined && !places.includes(place)) places.push(place);
  }
  places.sort((a, b) => a - b);
  return places.map((place) => allowed.list[place] as Character);
}

export interface PickerCandidates {
  principals: Character[];
  /** Every type other than principal. */
  extras: Character[];
}

/** The allowed characters not yet selected that match the search in name, actor or role number. */
export function pickerCandidates(
  allowed: AllowedCharacters,
  selectedIds: readonly number[],
  search: string,
): PickerCandidates {
  const selected = new Set(selectedIds);
  const needle = search.toLowerCase();
  const candidates = allowed.list.filter(
    (character) =>
      !selected.has(character.id) &&
      [character.character_name, character.actor_name, character.role_number].some(
        (text) => text != null && text.toLowerCase().includes(needle),
      ),
  );
  return {
    principals: candidates.filter((character) => character.character_type === 'principal'),
    extras: candidates.filter((character) => character.character_type !== 'principal'),
  };
}
