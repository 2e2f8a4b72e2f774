// The cells of a scene-table text row that the save engine reads, by column.
import { parseShorthand } from '../../components/grid/shorthand';
import type { TextRow } from '../../components/grid/useBulkRows';

export const SCENE_CELL = {
  episode: 0,
  sceneNumber: 1,
  title: 2,
  shorthand: 3,
  location: 4,
  locationDetail: 5,
  synopsis: 8,
  storyDay: 9,
} as const;

/** A cell's trimmed text; a missing row or cell reads as the empty text. */
export function sceneCell(row: TextRow | undefined, col: number): string {
  return (row?.[col] ?? '').trim();
}

/** Only rows with a scene number are saved; the rest are left alone. */
export function hasSceneNumber(row: TextRow | undefined): boolean {
  return sceneCell(row, SCENE_CELL.sceneNumber) !== '';
}

/** The parser's message for a shorthand cell that cannot be read; null when blank or readable. */
export function shorthandProblem(row: TextRow | undefined): string | null {
  const text = sceneCell(row, SCENE_CELL.shorthand);
  if (text === '') return null;
  const result = parseShorthand(text);
  return 'error' in result ? result.error : null;
}
