import type { TFunction } from 'i18next';
import type { TextKey } from '../../i18n/en';

const labelKeys: Record<string, TextKey> = {
  principal: 'char_type_principal',
  extra: 'char_type_extra',
  stunt: 'char_type_stunt',
  double: 'char_type_double',
  stuntdouble: 'char_type_stuntdouble_short',
};

/** The short label of a character type; a value that is no known type has none. */
export function characterTypeLabel(type: string, t: TFunction): string | null {
  const key = Object.hasOwn(labelKeys, type) ? labelKeys[type] : undefined;
  return key === undefined ? null : t(key);
}
