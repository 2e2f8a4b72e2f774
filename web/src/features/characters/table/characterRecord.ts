// What a row of the character table becomes when it is stored.
import type { Character, CharacterInput } from '../../../api/types';
import { ACTOR_COL, NAME_COL, QTY_COL, ROLE_COL, TYPE_COL, type CharacterTableType } from './characterColumns';
import { readExtraType } from './extraTypes';

type Row = readonly string[] | undefined;

function cellOf(row: Row, col: number): string {
  return (row?.[col] ?? '').trim();
}

/** A row becomes a character only with a name; a displayed row never written has none. */
export function isNamedRow(row: Row): boolean {
  return cellOf(row, NAME_COL) !== '';
}

export function namedRowCount(rows: readonly Row[]): number {
  return rows.reduce((count, row) => count + (isNamedRow(row) ? 1 : 0), 0);
}

/** The Type cell's trimmed text when it names no extra type; null for a readable one and for principals. */
export function unreadType(type: CharacterTableType, row: Row): string | null {
  if (type === 'principals') return null;
  const text = cellOf(row, TYPE_COL);
  return readExtraType(text) === null ? text : null;
}

/** The integer the text begins with ("3 pax" → 3, "-2" → -2); 1 when there is none or it is 0. */
export function parseQuantity(text: string): number {
  const match = /^[+-]?[0-9]+/.exec(text.trim());
  const value = match ? Number.parseInt(match[0], 10) : 0;
  return value === 0 ? 1 : value;
}

/**
 * The record sent for a row. A stored character found in the cache is the
 * starting point, so the fields the table does not show (notes, sort
 * position, an extra's actor) go back unchanged.
 */
export function characterRecord(
  type: CharacterTableType,
  row: Row,
  recordId: number | null,
  cached: Character | undefined,
): CharacterInput {
  const role = cellOf(row, ROLE_COL);
  const record: CharacterInput = {
    ...(recordId !== null && cached ? cached : {}),
    role_number: role === '' ? null : role,
    character_name: cellOf(row, NAME_COL),
    character_type: 'principal',
  };
  // A new character goes without `id`.
  if (recordId !== null) record.id = recordId;
  if (type === 'principals') {
    const actor = cellOf(row, ACTOR_COL);
    record.actor_name = actor === '' ? null : actor;
    record.quantity = 1;
  } else {
    // Rows whose type is unread are held back by the caller (`unreadType`); never stored as another type.
    const typeText = cellOf(row, TYPE_COL);
    record.character_type = readExtraType(typeText) ?? (typeText as Character['character_type']);
    record.quantity = parseQuantity(cellOf(row, QTY_COL));
  }
  return record;
}
