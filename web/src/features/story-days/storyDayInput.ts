// From the story-day form's texts to what the backend stores.
import type { StoryDay, StoryDayInput } from '../../api/types';

export interface StoryDayFields {
  number: string;
  title: string;
  date: string;
  notes: string;
}

/** The number proposed for a new day: one past the largest, 1 for the first. */
export function nextDayNumber(days: readonly StoryDay[]): number {
  return days.reduce((largest, day) => Math.max(largest, day.day_number), 0) + 1;
}

/** Days by number; the sort is stable, so days sharing a number keep the order received. */
export function sortDays(days: readonly StoryDay[]): StoryDay[] {
  return [...days].sort((a, b) => a.day_number - b.day_number);
}

/**
 * The largest number the page can send as it was typed: above it a number
 * reaches the backend changed (9007199254740993 becomes ...992) or not at all.
 */
export const LARGEST_DAY_NUMBER = Number.MAX_SAFE_INTEGER;

/** Whether the number field's text reads as a number too large to send. */
export function dayNumberTooLarge(text: string): boolean {
  const trimmed = text.trim();
  return trimmed !== '' && Number(trimmed) > LARGEST_DAY_NUMBER;
}

function optionalText(text: string): string | null {
  const trimmed = text.trim();
  return trimmed === '' ? null : trimmed;
}

/**
 * An empty number, or one that is no whole number of at least 1, becomes the
 * next day number; the field's own validation keeps most of those from here.
 */
export function buildStoryDayInput(fields: StoryDayFields, next: number, id?: number): StoryDayInput {
  const text = fields.number.trim();
  const read = text === '' ? Number.NaN : Number(text);
  const input: StoryDayInput = {
    day_number: Number.isInteger(read) && read >= 1 ? read : next,
    title: optionalText(fields.title),
    date: optionalText(fields.date),
    notes: optionalText(fields.notes),
  };
  return id === undefined ? input : { id, ...input };
}
