// Stores one scene-table row as a scene: its story day, location, record
// and cast. Every command is awaited before the next, except the cast's
// removes and adds, which go out together.
import { getScene, insertSceneAfter, resolveSceneLocation, updateScene, upsertStoryDay } from '../api/commands';
import type { ResolvedLocation } from '../api/types';
import { parseShorthand } from '../grid/shorthand';
import type { BulkRows, TextRow } from '../grid/useBulkRows';
import { RowCheckFailure, shorthandCheck, storyDayCheck } from './rowCheck';
import { hasSceneNumber, SCENE_CELL, sceneCell } from './sceneRowCells';
import { parseStoryDayNumber } from './storyDayNumbers';
import { storeSceneCast } from './syncSceneCharacters';

/** The engine's memory of what is stored; both maps are changed by the saves. */
export interface StoredSceneState {
  /** Story-day number to story-day id. */
  storyDays: Map<number, number>;
  /** Scene id to the character ids last stored for it. */
  storedCasts: Map<number, readonly number[]>;
}

/** name + "|||" + detail to the resolved ids, for one full save. */
export type LocationCache = Map<string, ResolvedLocation>;

export interface SceneRowSave {
  index: number;
  /** The scene after which a new scene goes; null places it after the last scene. */
  afterId: number | null;
  /** The rows and the row's character ids as read when the save began. */
  rows: readonly TextRow[];
  charIds: readonly number[];
  locationCache?: LocationCache;
}

function orNull(text: string): string | null {
  return text === '' ? null : text;
}

async function storyDayId(state: StoredSceneState, row: TextRow | undefined): Promise<number | null> {
  const cell = parseStoryDayNumber(row?.[SCENE_CELL.storyDay]);
  if (cell.kind !== 'number') return null;
  const known = state.storyDays.get(cell.value);
  if (known !== undefined) return known;
  const day = await upsertStoryDay({ day_number: cell.value, title: null });
  state.storyDays.set(cell.value, day.id);
  return day.id;
}

async function locationIds(
  row: TextRow | undefined,
  cache: LocationCache | undefined,
): Promise<{ location_id: number | null; location_detail_id: number | null }> {
  const name = sceneCell(row, SCENE_CELL.location);
  if (name === '') return { location_id: null, location_detail_id: null };
  const detail = sceneCell(row, SCENE_CELL.locationDetail);
  const key = `${name}|||${detail}`;
  let resolved = cache?.get(key);
  if (!resolved) {
    resolved = await resolveSceneLocation(name, orNull(detail));
    cache?.set(key, resolved);
  }
  return { location_id: resolved.location_id, location_detail_id: resolved.location_detail_id ?? null };
}

/**
 * Saves the row and returns its scene id, or null for a row without a scene
 * number. The row's record id is written as soon as a new scene exists, so a
 * later failure does not leave a second scene behind on the next save.
 */
export async function saveSceneRow(
  state: StoredSceneState,
  table: Pick<BulkRows, 'getRecordId' | 'setRecordId'>,
  { index, afterId, rows, charIds, locationCache }: SceneRowSave,
): Promise<number | null> {
  const row = rows[index];
  if (!hasSceneNumber(row)) return null;
  // Refused before anything is sent: an unreadable code must not overwrite
  // the stored values with none.
  const check = storyDayCheck(row, index) ?? shorthandCheck(row, index);
  if (check) throw new RowCheckFailure(check);

  const story_day_id = await storyDayId(state, row);
  const shorthandText = sceneCell(row, SCENE_CELL.shorthand);
  const shorthand = shorthandText === '' ? null : parseShorthand(shorthandText);
  const readable = shorthand && !('error' in shorthand) ? shorthand : null;
  const { location_id, location_detail_id } = await locationIds(row, locationCache);

  const fields = {
    scene_number: sceneCell(row, SCENE_CELL.sceneNumber),
    title: orNull(sceneCell(row, SCENE_CELL.title)),
    episode: orNull(sceneCell(row, SCENE_CELL.episode)),
    int_ext: readable?.intExt ?? null,
    time_of_day: readable?.timeOfDay ?? null,
    location_id,
    location_detail_id,
    synopsis: orNull(sceneCell(row, SCENE_CELL.synopsis)),
    story_day_id,
  };

  let id = table.getRecordId(index);
  if (id === null) {
    const created = await insertSceneAfter(afterId);
    id = created.id;
    table.setRecordId(index, id);
    await updateScene({ ...fields, id });
  } else {
    // Fields the table does not show keep the values just read.
    const stored = await getScene(id);
    await updateScene({ ...stored, ...fields, id });
  }

  await storeSceneCast(state.storedCasts, id, charIds);
  return id;
}
