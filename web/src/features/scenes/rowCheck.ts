// The checks that refuse a scene-table row before anything is sent, and
// their texts. Row numbers are shown as data index + 1.
import type { TFunction } from 'i18next';
import type { TextRow } from '../../components/grid/useBulkRows';
import { SCENE_CELL, shorthandProblem } from './sceneRowCells';
import { parseStoryDayNumber } from './storyDayNumbers';

export type RowCheck = { kind: 'shorthand'; row: number; error: string } | { kind: 'storyDay'; row: number };

/** A row refused by a check while its save already runs. */
export class RowCheckFailure extends Error {
  constructor(readonly check: RowCheck) {
    super(check.kind === 'shorthand' ? check.error : 'Invalid story day number');
    this.name = 'RowCheckFailure';
  }
}

export function shorthandCheck(row: TextRow | undefined, index: number): RowCheck | null {
  const error = shorthandProblem(row);
  return error === null ? null : { kind: 'shorthand', row: index + 1, error };
}

export function storyDayCheck(row: TextRow | undefined, index: number): RowCheck | null {
  return parseStoryDayNumber(row?.[SCENE_CELL.storyDay]).kind === 'invalid'
    ? { kind: 'storyDay', row: index + 1 }
    : null;
}

export function rowCheckText(check: RowCheck, t: TFunction): string {
  return check.kind === 'shorthand'
    ? t('setup_row_error', { row: check.row, error: check.error })
    : t('setup_story_day_number_error_row', { row: check.row });
}
