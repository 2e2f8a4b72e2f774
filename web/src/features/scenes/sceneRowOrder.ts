// Sorting and filtering of the scene table's rows as plain functions over
// the text rows and character-id rows; the order hook decides when to run them.
import { compareEpisodeAndNumber, naturalCompare } from '../../api/ordering';
import type { SortState } from '../../components/grid/SpreadsheetGrid';
import type { TextRow } from '../../components/grid/useBulkRows';
import { SCENE_CELL, sceneCell } from './sceneRowCells';
import { SORTABLE_COLUMNS } from '../../data/sceneColumns';

/** Blank cells are equal to each other and come after every non-blank one. */
function blanksLast(a: string, b: string, compare: (x: string, y: string) => number): number {
  if (a === '' && b === '') return 0;
  if (a === '') return 1;
  if (b === '') return -1;
  return compare(a, b);
}

const LEADING_INTEGER = /^[+-]?\d+/;

function compareStoryDays(a: string, b: string): number {
  const x = LEADING_INTEGER.exec(a);
  const y = LEADING_INTEGER.exec(b);
  if (x && y) {
    const diff = Number(x[0]) - Number(y[0]);
    if (diff !== 0) return diff;
    return 0;
  }
  return a.localeCompare(b);
}

const localeOrder = (a: string, b: string) => a.localeCompare(b);

/** How two rows compare by one sortable column, ascending. */
export function compareSceneRows(col: number, a: TextRow | undefined, b: TextRow | undefined): number {
  switch (col) {
    case SCENE_CELL.episode:
      return blanksLast(sceneCell(a, col), sceneCell(b, col), naturalCompare);
    case SCENE_CELL.sceneNumber:
      return compareEpisodeAndNumber(
        sceneCell(a, SCENE_CELL.episode),
        sceneCell(a, SCENE_CELL.sceneNumber),
        sceneCell(b, SCENE_CELL.episode),
        sceneCell(b, SCENE_CELL.sceneNumber),
      );
    case SCENE_CELL.location: {
      const lower = (row: TextRow | undefined, cell: number) => sceneCell(row, cell).toLowerCase();
      return (
        lower(a, SCENE_CELL.location).localeCompare(lower(b, SCENE_CELL.location)) ||
        lower(a, SCENE_CELL.locationDetail).localeCompare(lower(b, SCENE_CELL.locationDetail))
      );
    }
    case SCENE_CELL.storyDay:
      return blanksLast(sceneCell(a, col), sceneCell(b, col), compareStoryDays);
    case SCENE_CELL.title:
    case SCENE_CELL.shorthand:
      return blanksLast(sceneCell(a, col).toLowerCase(), sceneCell(b, col).toLowerCase(), localeOrder);
    default:
      return 0;
  }
}

/**
 * The sort after a header click: the scene number always sorts ascending;
 * any other column goes ascending, descending, then unsorted.
 */
export function nextSortState(current: SortState | null, col: number): SortState | null {
  if (!SORTABLE_COLUMNS.has(col)) return current;
  if (col === SCENE_CELL.sceneNumber) return { column: col, direction: 'asc' };
  if (current?.column !== col) return { column: col, direction: 'asc' };
  return current.direction === 'asc' ? { column: col, direction: 'desc' } : null;
}

export interface RowOrderInput {
  rows: readonly TextRow[];
  charIdRows: readonly (readonly number[])[];
  sort: SortState | null;
  episodes: ReadonlySet<string>;
  characters: ReadonlySet<number>;
}

/** The display order by data index, or null when neither a sort nor a filter is on. */
export function computeRowOrder({ rows, charIdRows, sort, episodes, characters }: RowOrderInput): number[] | null {
  const byEpisode = episodes.size > 0;
  const byCharacter = characters.size > 0;
  if (!sort && !byEpisode && !byCharacter) return null;
  let order = rows.map((_, index) => index);
  if (byEpisode) {
    // Rows without an episode always pass, so the empty rows stay.
    order = order.filter((index) => {
      const episode = sceneCell(rows[index], SCENE_CELL.episode);
      return episode === '' || episodes.has(episode);
    });
  }
  if (byCharacter) {
    order = order.filter((index) => (charIdRows[index] ?? []).some((id) => characters.has(id)));
  }
  if (sort) {
    const sign = sort.direction === 'desc' ? -1 : 1;
    // Array sort is stable: equal rows keep their data order.
    order.sort((x, y) => {
      const a = rows[x];
      const b = rows[y];
      const aBlank = sceneCell(a, SCENE_CELL.sceneNumber) === '';
      const bBlank = sceneCell(b, SCENE_CELL.sceneNumber) === '';
      // Rows without a scene number stay last in both directions.
      if (aBlank || bBlank) return aBlank === bBlank ? 0 : aBlank ? 1 : -1;
      return sign * compareSceneRows(sort.column, a, b);
    });
  }
  return order;
}

export function sameOrder(a: readonly number[] | null, b: readonly number[] | null): boolean {
  if (a === b) return true;
  if (!a || !b || a.length !== b.length) return false;
  return a.every((value, i) => value === b[i]);
}

/** Distinct trimmed non-blank episodes of the rows, in natural order. */
export function episodesOfRows(rows: readonly TextRow[]): string[] {
  const found = new Set<string>();
  for (const row of rows) {
    const episode = sceneCell(row, SCENE_CELL.episode);
    if (episode !== '') found.add(episode);
  }
  return [...found].sort(naturalCompare);
}
