// Reading the story-day cell of scene-table rows.
import type { TextRow } from '../../components/grid/useBulkRows';
import { hasSceneNumber, SCENE_CELL } from './sceneRowCells';

export type StoryDayCell = { kind: 'none' } | { kind: 'number'; value: number } | { kind: 'invalid' };

const POSITIVE_WHOLE = /^[1-9]\d*$/;

/** A positive whole number without sign or leading zero; blank means no story day. */
export function parseStoryDayNumber(text: string | undefined): StoryDayCell {
  const trimmed = (text ?? '').trim();
  if (trimmed === '') return { kind: 'none' };
  if (!POSITIVE_WHOLE.test(trimmed)) return { kind: 'invalid' };
  const value = Number(trimmed);
  // Digits beyond exact integers would store another day than typed.
  return Number.isSafeInteger(value) ? { kind: 'number', value } : { kind: 'invalid' };
}

export interface CollectedStoryDays {
  /** Valid numbers in the order first seen, each once. */
  numbers: number[];
  /** Row numbers as shown (index + 1) of numbered rows whose story-day cell is invalid. */
  invalidRows: number[];
}

export function collectStoryDayNumbers(rows: readonly TextRow[]): CollectedStoryDays {
  const numbers = new Set<number>();
  const invalidRows: number[] = [];
  rows.forEach((row, index) => {
    if (!hasSceneNumber(row)) return;
    const cell = parseStoryDayNumber(row[SCENE_CELL.storyDay]);
    if (cell.kind === 'number') numbers.add(cell.value);
    else if (cell.kind === 'invalid') invalidRows.push(index + 1);
  });
  return { numbers: [...numbers], invalidRows };
}
