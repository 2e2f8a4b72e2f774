// What the scene table offers in an empty cell: mostly the value of the row
// shown just above, the scene number counted on by one.
import { suggestNextValue } from '../../components/grid/suggestNextValue';
import type { TextRow } from '../../components/grid/useBulkRows';
import { SCENE_CELL, sceneCell } from './sceneRowCells';

const positionsByOrder = new WeakMap<readonly number[], ReadonlyMap<number, number>>();

/** Data index to display position, made once per order: every drawn cell asks. */
function positionsOf(order: readonly number[]): ReadonlyMap<number, number> {
  let positions = positionsByOrder.get(order);
  if (!positions) {
    const map = new Map<number, number>();
    order.forEach((row, position) => {
      if (!map.has(row)) map.set(row, position);
    });
    positions = map;
    positionsByOrder.set(order, positions);
  }
  return positions;
}

/** The data index shown just above a row, or null for the first shown row or a row not shown. */
export function referenceRow(order: readonly number[] | null, row: number): number | null {
  if (!order) return row > 0 ? row - 1 : null;
  const position = positionsOf(order).get(row) ?? -1;
  return position > 0 ? (order[position - 1] ?? null) : null;
}

export function sceneSuggestion(
  rows: readonly TextRow[],
  order: readonly number[] | null,
  row: number,
  col: number,
): string | null {
  const above = referenceRow(order, row);
  if (above === null) return null;
  const reference = rows[above];
  const value = sceneCell(reference, col);
  switch (col) {
    case SCENE_CELL.sceneNumber:
      return value === '' ? null : suggestNextValue(value);
    case SCENE_CELL.shorthand:
    case SCENE_CELL.location:
    case SCENE_CELL.storyDay:
      return value === '' ? null : value;
    case SCENE_CELL.locationDetail: {
      const location = sceneCell(rows[row], SCENE_CELL.location);
      // Only a detail of the very same location, compared as typed.
      if (location === '' || location !== sceneCell(reference, SCENE_CELL.location)) return null;
      return value === '' ? null : value;
    }
    default:
      return null;
  }
}
