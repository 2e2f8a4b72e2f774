// The two column models of the character table, in display order, and the
// type choices of its extras variant.
import type { CharacterType } from '../../../api/types';
import type { TextKey } from '../../../i18n/en';

/** `principals` holds the principal characters, `extras` every other type. */
export type CharacterTableType = 'principals' | 'extras';

export interface CharacterColumn {
  name: string;
  tKey: TextKey;
  /** Start width; the grid widens the columns to fill the table. */
  width: string;
}

export const principalColumns: readonly CharacterColumn[] = [
  { name: 'role', tKey: 'setup_col_role', width: '8rem' },
  { name: 'name', tKey: 'setup_col_character_name', width: '14rem' },
  { name: 'actor', tKey: 'char_actor', width: '14rem' },
];

export const extraColumns: readonly CharacterColumn[] = [
  { name: 'role', tKey: 'setup_col_role', width: '8rem' },
  { name: 'name', tKey: 'char_description', width: '14rem' },
  { name: 'qty', tKey: 'char_qty', width: '6rem' },
  { name: 'type', tKey: 'char_type', width: '11rem' },
];

/** Cell indices shared by both variants, and those of the extras only. */
export const ROLE_COL = 0;
export const NAME_COL = 1;
export const ACTOR_COL = 2;
export const QTY_COL = 2;
export const TYPE_COL = 3;

export interface ExtraTypeOption {
  value: Exclude<CharacterType, 'principal'>;
  /** The same English word in every interface language. */
  label: string;
}

export const extraTypeOptions: readonly ExtraTypeOption[] = [
  { value: 'extra', label: 'Extra' },
  { value: 'stunt', label: 'Stunt' },
  { value: 'double', label: 'Double' },
  { value: 'stuntdouble', label: 'Stunt Double' },
];

export function columnsOf(type: CharacterTableType): readonly CharacterColumn[] {
  return type === 'principals' ? principalColumns : extraColumns;
}
