// Orders of character lists as the page shows them (the backend's role-number
// order is plain text, "10" before "2").
import { naturalCompare } from '../api/ordering';
import type { Character, CharacterType } from '../api/types';

const typeRank: Record<CharacterType, number> = {
  principal: 1,
  extra: 2,
  stunt: 3,
  double: 4,
  stuntdouble: 5,
};

export function characterTypeRank(type: CharacterType): number {
  return typeRank[type] ?? Number.MAX_SAFE_INTEGER;
}

type RoleNumbered = Pick<Character, 'role_number'>;

/** Trimmed role numbers in natural order; a blank one sorts last. */
export function compareRoleNumbers(a: RoleNumbered, b: RoleNumbered): number {
  const ra = (a.role_number ?? '').trim();
  const rb = (b.role_number ?? '').trim();
  if (ra === '' && rb === '') return 0;
  if (ra === '') return 1;
  if (rb === '') return -1;
  return naturalCompare(ra, rb);
}

/** Stable: equal role numbers keep the backend's order. */
export function sortByRoleNumber<T extends RoleNumbered>(characters: readonly T[]): T[] {
  return [...characters].sort(compareRoleNumbers);
}

const nameCollator = new Intl.Collator(undefined, { sensitivity: 'base' });

export function sortAllCharacters(characters: readonly Character[]): Character[] {
  return [...characters].sort(
    (a, b) =>
      characterTypeRank(a.character_type) - characterTypeRank(b.character_type) ||
      compareRoleNumbers(a, b) ||
      nameCollator.compare(a.character_name, b.character_name),
  );
}
