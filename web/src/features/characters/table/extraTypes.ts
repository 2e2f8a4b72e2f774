// Reading the Type cell of the extras table: what a user types or pastes
// there is a type's stored code or its label in either interface language.
import { de } from '../../../i18n/de';
import { en } from '../../../i18n/en';
import type { TextKey } from '../../../i18n/en';
import { extraTypeOptions, type ExtraTypeOption } from './characterColumns';

type ExtraType = ExtraTypeOption['value'];

const labelKeys: Record<ExtraType, readonly TextKey[]> = {
  extra: ['char_type_extra'],
  stunt: ['char_type_stunt'],
  double: ['char_type_double'],
  stuntdouble: ['char_type_stuntdouble', 'char_type_stuntdouble_short'],
};

const key = (text: string) => text.normalize('NFC').trim().toLocaleLowerCase();

const byName: ReadonlyMap<string, ExtraType> = new Map(
  extraTypeOptions.flatMap(({ value, label }) =>
    [value, label, ...labelKeys[value].flatMap((k) => [en[k], de[k]])].map((name) => [key(name), value] as const),
  ),
);

/** The extra type the text names, case ignored; a blank text is an extra; null when it names none. */
export function readExtraType(text: string): ExtraType | null {
  if (text.trim() === '') return 'extra';
  return byName.get(key(text)) ?? null;
}

/** The row message of a type that cannot be read; like the shorthand's messages, in English in both languages. */
export function unknownTypeMessage(text: string): string {
  const labels = extraTypeOptions.map((option) => option.label);
  return `Unknown type: "${text}" — use ${labels.slice(0, -1).join(', ')}, or ${labels.at(-1) ?? ''}`;
}

/** A row held back from its save because its Type cell names no type. */
export class UnreadTypeError extends Error {
  constructor(readonly text: string) {
    super(unknownTypeMessage(text));
    this.name = 'UnreadTypeError';
  }
}
