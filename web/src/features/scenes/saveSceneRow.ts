// Stores one scene-table row as a scene: its story day, location, record
// and cast. The rows of a batch send their commands row after row, without
// waiting for an answer that a call's arguments are not made of; a story day
// or location shared by rows is asked for once. What cannot be read of a row
// is left as stored and reported; everything else is stored.
import { getScene, insertSceneAfter, resolveSceneLocation, updateScene, upsertStoryDay } from '../../api/commands';
import type { ResolvedLocation, Scene } from '../../api/types';
import type { RefreshSet } from '../../data/refreshes';
import type { WrittenScene } from '../../data/sceneListCache';
import type { RowJob } from '../../components/grid/useRowSaveEngine';
import { createCallLine, type CallLine } from '../../lib/callLine';
import { readMood } from './sceneMood';
import { SCENE_CELL, sceneCell } from './sceneRowCells';
import { parseStoryDayNumber } from './storyDayNumbers';
import { sendSceneCast } from './syncSceneCharacters';

/** The engine's memory of what is stored; both maps are changed by the saves. */
export interface StoredSceneState {
  /** Story-day number to story-day id. */
  storyDays: Map<number, number>;
  /** Scene id to the character ids last stored for it. */
  storedCasts: Map<number, readonly number[]>;
  /** Scene id to the mood text that stands for its stored values: as the table showed them, or as last read. */
  moods: Map<number, string>;
}

/** What the rows of one batch share. */
export interface SceneBatch {
  /** name + "|||" + detail to the resolved ids. */
  locations: Map<string, Promise<ResolvedLocation>>;
  /** Story days being made, by number. */
  newDays: Map<number, Promise<number>>;
  /** The last insert of the batch: the next one goes after the scene it made. */
  lastInsert: Promise<unknown>;
  /** The rows' inserts and reads of stored scenes, row after row. */
  reads: CallLine;
  /** The rows' story days, locations, updates and casts, row after row. */
  line: CallLine;
  refresh: RefreshSet;
  /** The scenes as the batch's commands left them, in the order written. */
  written: WrittenScene[];
  /** The save of every row, which reads the lists it changed again. */
  full: boolean;
}

export function newSceneBatch(refresh: RefreshSet, full = false): SceneBatch {
  return {
    full,
    locations: new Map(),
    newDays: new Map(),
    lastInsert: Promise.resolve(),
    reads: createCallLine(),
    line: createCallLine(),
    refresh,
    written: [],
  };
}

/** A cell of a row that could not be read. */
export type UnreadCell = { kind: 'storyDay' } | { kind: 'shorthand'; error: string };

function orNull(text: string): string | null {
  return text === '' ? null : text;
}

/** Settled here too, so a failure while a call waits for its turn is no unhandled rejection. */
function quiet<T>(promise: Promise<T>): Promise<T> {
  promise.catch(() => undefined);
  return promise;
}

function storyDayId(state: StoredSceneState, batch: SceneBatch, day: number): Promise<number> {
  const known = state.storyDays.get(day);
  if (known !== undefined) return Promise.resolve(known);
  let making = batch.newDays.get(day);
  if (!making) {
    making = batch.line
      .send(() => upsertStoryDay({ day_number: day, title: null }))
      .then((created) => {
        state.storyDays.set(day, created.id);
        batch.refresh.add('upsert_story_day');
        return created.id;
      });
    // A failure is the asking row's; another row may try again.
    making.catch(() => batch.newDays.delete(day));
    batch.newDays.set(day, making);
  }
  return quiet(making);
}

interface LocationIds {
  key: string | null;
  location_id: number | null;
  location_detail_id: number | null;
}

/** The location cells' ids; a location shared with a row above comes from the batch's cache. */
function locationIds(row: RowJob['row'], batch: SceneBatch): Promise<LocationIds> {
  const name = sceneCell(row, SCENE_CELL.location);
  if (name === '') return Promise.resolve({ key: null, location_id: null, location_detail_id: null });
  const detail = sceneCell(row, SCENE_CELL.locationDetail);
  const key = `${name}|||${detail}`;
  let resolved = batch.locations.get(key);
  if (!resolved) {
    resolved = batch.line.send(() => resolveSceneLocation(name, orNull(detail)));
    resolved.then(
      () => batch.refresh.add('resolve_scene_location'),
      () => batch.locations.delete(key),
    );
    batch.locations.set(key, resolved);
  }
  return quiet(
    resolved.then((ids) => ({ key, location_id: ids.location_id, location_detail_id: ids.location_detail_id ?? null })),
  );
}

function isScene(value: unknown): value is Scene {
  return typeof value === 'object' && value !== null && typeof (value as Scene).id === 'number';
}

/**
 * Saves the row and returns its scene id and the cells that could not be
 * read. The row's record id is written as soon as a new scene exists, so a
 * later failure does not leave a second scene behind on the next save.
 *
 * Every call of the row is added to the batch's two lines at once: its
 * insert or the read of its stored scene to the reads, its story day,
 * location, update and cast, in that order, to the writes. A call waits only
 * for the answers it is made of: the update for the scene (and the day and
 * location ids), the insert for the insert of the row above, whose scene it
 * goes after. The reads run ahead of the writes, as an insert changes only
 * places and an update never does, so the backend is never left waiting a
 * round trip between rows; and in the writes no other row's update comes
 * between a location being made and the row taking it (an update prunes
 * the locations no scene uses).
 */
export async function saveSceneRow(
  state: StoredSceneState,
  batch: SceneBatch,
  job: RowJob,
): Promise<{ id: number; unread: UnreadCell[] }> {
  const { row, recordId } = job;
  const { line } = batch;
  const unread: UnreadCell[] = [];
  const fields: Partial<Scene> = {
    scene_number: sceneCell(row, SCENE_CELL.sceneNumber),
    title: orNull(sceneCell(row, SCENE_CELL.title)),
    episode: orNull(sceneCell(row, SCENE_CELL.episode)),
    synopsis: orNull(sceneCell(row, SCENE_CELL.synopsis)),
  };
  const moodText = sceneCell(row, SCENE_CELL.shorthand);
  const mood = readMood(moodText, job.recordId === null ? undefined : state.moods.get(job.recordId));
  if (mood.kind === 'unread') unread.push({ kind: 'shorthand', error: mood.error });
  if (mood.kind === 'read') Object.assign(fields, mood.fields);
  const day = parseStoryDayNumber(row[SCENE_CELL.storyDay]);
  if (day.kind === 'invalid') unread.push({ kind: 'storyDay' });
  const dayId = day.kind === 'number' ? storyDayId(state, batch, day.value) : Promise.resolve(null);
  const location = locationIds(row, batch);

  // The scene to write: a new one, inserted after the scene of the row above, or the stored one as it reads now.
  let target: Promise<{ sceneId: number; base: Partial<Scene> }>;
  if (recordId === null) {
    target = batch.reads
      .send(
        () => insertSceneAfter(job.afterId()),
        batch.lastInsert.catch(() => undefined),
      )
      .then((created) => {
        job.setRecordId(created.id);
        batch.refresh.add('insert_scene_after');
        batch.written.push({ scene: created, inserted: true });
        // A new scene has nothing stored to keep for a cell that cannot be read.
        return { sceneId: created.id, base: { int_ext: null, time_of_day: null, story_day_id: null } };
      });
    batch.lastInsert = target;
  } else {
    // Fields the table does not show, and those it could not read, keep their stored values.
    target = batch.reads.send(() => getScene(recordId)).then((scene) => ({ sceneId: recordId, base: scene }));
  }
  quiet(target);

  let made!: [number | null, { sceneId: number; base: Partial<Scene> }, LocationIds];
  const parts = Promise.all([dayId, target, location]).then((values) => {
    made = values;
  });
  const update = line.send(() => {
    const [storyDay, { sceneId, base }, { location_id, location_detail_id }] = made;
    if (day.kind !== 'invalid') fields.story_day_id = storyDay;
    return updateScene({ ...base, ...fields, location_id, location_detail_id, id: sceneId } as Scene);
  }, parts);
  const cast = sendSceneCast(
    line,
    state.storedCasts,
    target.then(({ sceneId }) => sceneId),
    recordId,
    job.charIds,
  );
  quiet(cast);

  let id: number;
  try {
    const saved = await update;
    id = made[1].sceneId;
    if (isScene(saved)) batch.written.push({ scene: saved, inserted: false });
    batch.refresh.add('update_scene');
    if (mood.kind === 'read') state.moods.set(id, moodText);
  } catch (error) {
    // The location may be pruned now that no scene took it.
    const key = made?.[2].key;
    if (key) batch.locations.delete(key);
    await cast.catch(() => undefined);
    throw error;
  }
  const changed = await cast;
  if (changed) batch.refresh.add('assign_character_to_scene', { sceneId: id });
  return { id, unread };
}
