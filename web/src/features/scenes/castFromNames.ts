// Reading a pasted character cell: names separated by commas, semicolons or
// line breaks (a spreadsheet cell may list them one per line).
import type { Character, CharacterType } from '../../api/types';

export interface PastedCast {
  /** The row's new cast: the column's own characters replaced by the named ones. */
  ids: readonly number[];
  /** Names that match no character of the column's kinds, as pasted. */
  unmatched: string[];
}

// In NFC, so that a name copied from a PDF (u and a combining diaeresis) is the ü it shows.
const normalise = (name: string) => name.normalize('NFC').trim().toLocaleLowerCase();

/**
 * Matches each name against the characters of the column's types (null: any
 * type), ignoring case, surrounding blanks and how its letters are composed.
 * Characters of other types in the row stay, since another column shows them.
 */
export function castFromNames(
  text: string,
  characters: readonly Character[],
  types: readonly CharacterType[] | null,
  current: readonly number[],
): PastedCast {
  const ofColumn = characters.filter((character) => types === null || types.includes(character.character_type));
  const columnIds = new Set(ofColumn.map((character) => character.id));
  const ids = current.filter((id) => !columnIds.has(id));
  const unmatched: string[] = [];
  for (const raw of text.split(/[,;\r\n]/)) {
    const name = raw.trim();
    if (name === '') continue;
    const found = ofColumn.find((character) => normalise(character.character_name) === normalise(name));
    if (!found) unmatched.push(name);
    else if (!ids.includes(found.id)) ids.push(found.id);
  }
  return { ids, unmatched };
}
