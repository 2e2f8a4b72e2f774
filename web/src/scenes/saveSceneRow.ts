// Stores one scene-table row as a scene: its story day, location, record
// and cast. Every command is awaited before the next, except the cast's
// removes and adds, which go out together. What cannot be read of the row is
// left as stored and reported; everything else is stored.
import { getScene, insertSceneAfter, resolveSceneLocation, updateScene, upsertStoryDay } from '../api/commands';
import type { ResolvedLocation, Scene } from '../api/types';
import type { RefreshSet } from '../data/refreshes';
import { parseShorthand } from '../grid/shorthand';
import type { RowJob } from '../grid/useRowSaveEngine';
import { SCENE_CELL, sceneCell } from './sceneRowCells';
import { parseStoryDayNumber } from './storyDayNumbers';
import { storeSceneCast } from './syncSceneCharacters';

/** The engine's memory of what is stored; both maps are changed by the saves. */
export interface StoredSceneState {
  /** Story-day number to story-day id. */
  storyDays: Map<number, number>;
  /** Scene id to the character ids last stored for it. */
  storedCasts: Map<number, readonly number[]>;
}

/** What the rows of one batch share. */
export interface SceneBatch {
  /** name + "|||" + detail to the resolved ids. */
  locations: Map<string, ResolvedLocation>;
  refresh: RefreshSet;
}

/** A cell of a row that could not be read. */
export type UnreadCell = { kind: 'storyDay' } | { kind: 'shorthand'; error: string };

function orNull(text: string): string | null {
  return text === '' ? null : text;
}

async function storyDayId(state: StoredSceneState, batch: SceneBatch, day: number): Promise<number> {
  const known = state.storyDays.get(day);
  if (known !== undefined) return known;
  const created = await upsertStoryDay({ day_number: day, title: null });
  state.storyDays.set(day, created.id);
  batch.refresh.add('upsert_story_day');
  return created.id;
}

async function locationIds(
  row: RowJob['row'],
  batch: SceneBatch,
): Promise<{ location_id: number | null; location_detail_id: number | null }> {
  const name = sceneCell(row, SCENE_CELL.location);
  if (name === '') return { location_id: null, location_detail_id: null };
  const detail = sceneCell(row, SCENE_CELL.locationDetail);
  const key = `${name}|||${detail}`;
  let resolved = batch.locations.get(key);
  if (!resolved) {
    resolved = await resolveSceneLocation(name, orNull(detail));
    batch.locations.set(key, resolved);
    batch.refresh.add('resolve_scene_location');
  }
  return { location_id: resolved.location_id, location_detail_id: resolved.location_detail_id ?? null };
}

/**
 * Saves the row and returns its scene id and the cells that could not be
 * read. The row's record id is written as soon as a new scene exists, so a
 * later failure does not leave a second scene behind on the next save.
 */
export async function saveSceneRow(
  state: StoredSceneState,
  batch: SceneBatch,
  job: RowJob,
): Promise<{ id: number; unread: UnreadCell[] }> {
  const { row } = job;
  const unread: UnreadCell[] = [];
  const fields: Partial<Scene> = {
    scene_number: sceneCell(row, SCENE_CELL.sceneNumber),
    title: orNull(sceneCell(row, SCENE_CELL.title)),
    episode: orNull(sceneCell(row, SCENE_CELL.episode)),
    synopsis: orNull(sceneCell(row, SCENE_CELL.synopsis)),
  };

  const day = parseStoryDayNumber(row[SCENE_CELL.storyDay]);
  if (day.kind === 'invalid') unread.push({ kind: 'storyDay' });
  else fields.story_day_id = day.kind === 'number' ? await storyDayId(state, batch, day.value) : null;

  const shorthandText = sceneCell(row, SCENE_CELL.shorthand);
  const shorthand = shorthandText === '' ? null : parseShorthand(shorthandText);
  if (shorthand && 'error' in shorthand) {
    unread.push({ kind: 'shorthand', error: shorthand.error });
  } else {
    fields.int_ext = shorthand?.intExt ?? null;
    fields.time_of_day = shorthand?.timeOfDay ?? null;
  }
  Object.assign(fields, await locationIds(row, batch));

  let id = job.recordId;
  if (id === null) {
    const created = await insertSceneAfter(job.afterId);
    id = created.id;
    job.setRecordId(id);
    batch.refresh.add('insert_scene_after');
    // A new scene has nothing stored to keep for a cell that cannot be read.
    await updateScene({ int_ext: null, time_of_day: null, story_day_id: null, ...fields, id } as Scene);
  } else {
    // Fields the table does not show, and those it could not read, keep their stored values.
    const stored = await getScene(id);
    await updateScene({ ...stored, ...fields, id });
  }
  batch.refresh.add('update_scene');

  const castBefore = state.storedCasts.get(id) ?? [];
  await storeSceneCast(state.storedCasts, id, job.charIds);
  if (castBefore.length !== job.charIds.length || castBefore.some((c, i) => c !== job.charIds[i])) {
    batch.refresh.add('assign_character_to_scene', { sceneId: id });
  }
  return { id, unread };
}
