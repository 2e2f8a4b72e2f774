// The scene table's fixed column model, in display order. `name` is what
// `hidden_scene_columns` stores, so it never changes.
import type { CharacterType } from '../api/types';
import type { TextKey } from '../i18n/en';

export type SceneColumnKind = 'text' | 'shorthand' | 'suggest' | 'charPicker' | 'synopsis';

export interface SceneColumn {
  name: string;
  tKey: TextKey;
  /** Start width in rem. */
  width: number;
  kind: SceneColumnKind;
  hideable: boolean;
  minWidthPx: number;
  fixed?: true;
  charTypes?: readonly CharacterType[];
  primaryChars?: true;
}

export const sceneColumns: readonly SceneColumn[] = [
  { name: 'episode', tKey: 'setup_col_episode', width: 2, kind: 'text', minWidthPx: 20, fixed: true, hideable: true },
  {
    name: 'sceneNum',
    tKey: 'setup_col_scene_num',
    width: 3.5,
    kind: 'text',
    minWidthPx: 36,
    fixed: true,
    hideable: false,
  },
  { name: 'title', tKey: 'scene_title', width: 2, kind: 'text', minWidthPx: 50, fixed: true, hideable: true },
  {
    name: 'shorthand',
    tKey: 'setup_col_shorthand',
    width: 3.5,
    kind: 'shorthand',
    minWidthPx: 48,
    fixed: true,
    hideable: true,
  },
  { name: 'location', tKey: 'scene_location', width: 6.5, kind: 'suggest', minWidthPx: 70, hideable: true },
  { name: 'locDetail', tKey: 'scene_location_detail', width: 6, kind: 'suggest', minWidthPx: 70, hideable: true },
  {
    name: 'chars',
    tKey: 'scene_characters',
    width: 12,
    kind: 'charPicker',
    minWidthPx: 90,
    hideable: true,
    charTypes: ['principal'],
    primaryChars: true,
  },
  {
    name: 'extras',
    tKey: 'setup_col_extras',
    width: 8,
    kind: 'charPicker',
    minWidthPx: 70,
    hideable: true,
    charTypes: ['extra', 'stunt', 'double', 'stuntdouble'],
  },
  { name: 'synopsis', tKey: 'scene_synopsis', width: 14, kind: 'synopsis', minWidthPx: 90, hideable: true },
  { name: 'storyDay', tKey: 'scene_story_day', width: 4, kind: 'text', minWidthPx: 36, fixed: true, hideable: true },
];

export const SCENE_COLUMN_COUNT = sceneColumns.length;

const indicesWhere = (test: (column: SceneColumn) => boolean): number[] =>
  sceneColumns.flatMap((column, index) => (test(column) ? [index] : []));

/** The character columns (principals, extras); their cells hold no text. */
export const CHARACTER_COLUMNS: readonly number[] = indicesWhere((column) => column.kind === 'charPicker');
export const FIXED_COLUMNS: ReadonlySet<number> = new Set(indicesWhere((column) => !!column.fixed));
/** Episode, scene number, descriptor, shorthand, location and story day. */
export const SORTABLE_COLUMNS: ReadonlySet<number> = new Set([0, 1, 2, 3, 4, 9]);
/** The shorthand column is exactly as wide as its measured content. */
export const CONTENT_SIZED_COLUMNS: ReadonlySet<number> = new Set([3]);

export function isCharacterColumn(col: number): boolean {
  return CHARACTER_COLUMNS.includes(col);
}

/**
 * The character types a column edits; null for the combined column while
 * the character columns are not split (it takes every type) and for text columns.
 */
export function colCharTypes(col: number, splitChars: boolean): readonly CharacterType[] | null {
  const column = sceneColumns[col];
  if (!column?.charTypes) return null;
  if (column.primaryChars && !splitChars) return null;
  return column.charTypes;
}

/** Hidden by the settings, plus the second character column while the columns are combined. */
export function hiddenSceneColumns(isHidden: (name: string) => boolean, splitChars: boolean): ReadonlySet<number> {
  return new Set(
    indicesWhere(
      (column) => isHidden(column.name) || (!splitChars && column.kind === 'charPicker' && !column.primaryChars),
    ),
  );
}

/** The header keys in column order; the first character column reads "Principals" while split. */
export function sceneHeaderKeys(splitChars: boolean): TextKey[] {
  return sceneColumns.map((column) => (column.primaryChars && splitChars ? 'scene_principals' : column.tKey));
}
