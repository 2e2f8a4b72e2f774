// Stores one scene-table row as a scene: its story day, location, record
// and cast. Rows of a batch run side by side; new scenes are still inserted
// one after another in row order, each after the scene above it, and a story
// day or location shared by rows is asked for once. What cannot be read of a
// row is left as stored and reported; everything else is stored.
import { getScene, insertSceneAfter, resolveSceneLocation, updateScene, upsertStoryDay } from '../../api/commands';
import type { ResolvedLocation, Scene } from '../../api/types';
import type { RefreshSet } from '../../data/refreshes';
import type { RowJob } from '../../components/grid/useRowSaveEngine';
import { readMood } from './sceneMood';
import { SCENE_CELL, sceneCell } from './sceneRowCells';
import { parseStoryDayNumber } from './storyDayNumbers';
import { storeSceneCast } from './syncSceneCharacters';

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
  locations: Map<string, ResolvedLocation>;
  /** Story days being made, by number. */
  newDays: Map<number, Promise<number>>;
  /** The last insert of the batch; the next one waits for it. */
  inserts: Promise<unknown>;
  /** The last update turn of the batch; the next one waits for it. */
  writes: Promise<unknown>;
  refresh: RefreshSet;
}

export function newSceneBatch(refresh: RefreshSet): SceneBatch {
  return { locations: new Map(), newDays: new Map(), inserts: Promise.resolve(), writes: Promise.resolve(), refresh };
}

/** A cell of a row that could not be read. */
export type UnreadCell = { kind: 'storyDay' } | { kind: 'shorthand'; error: string };

function orNull(text: string): string | null {
  return text === '' ? null : text;
}

function storyDayId(state: StoredSceneState, batch: SceneBatch, day: number): Promise<number> {
  const known = state.storyDays.get(day);
  if (known !== undefined) return Promise.resolve(known);
  let making = batch.newDays.get(day);
  if (!making) {
    making = upsertStoryDay({ day_number: day, title: null }).then((created) => {
      state.storyDays.set(day, created.id);
      batch.refresh.add('upsert_story_day');
      return created.id;
    });
    // A failure is the asking row's; another row may try again.
    making.catch(() => batch.newDays.delete(day));
    batch.newDays.set(day, making);
  }
  return making;
}

/** The location cells' ids; a location shared with a row above comes from the batch's cache. */
async function locationIds(
  row: RowJob['row'],
  batch: SceneBatch,
): Promise<{ key: string | null; location_id: number | null; location_detail_id: number | null }> {
  const name = sceneCell(row, SCENE_CELL.location);
  if (name === '') return { key: null, location_id: null, location_detail_id: null };
  const detail = sceneCell(row, SCENE_CELL.locationDetail);
  const key = `${name}|||${detail}`;
  let resolved = batch.locations.get(key);
  if (!resolved) {
    resolved = await resolveSceneLocation(name, orNull(detail));
    batch.locations.set(key, resolved);
    batch.refresh.add('resolve_scene_location');
  }
  return { key, location_id: resolved.location_id, location_detail_id: resolved.location_detail_id ?? null };
}

/** Runs `step` after the batch's earlier steps of the same line, in the order asked for. */
function inTurn<T>(batch: SceneBatch, line: 'inserts' | 'writes', step: () => Promise<T>): Promise<T> {
  const turn = batch[line].then(step);
  batch[line] = turn.catch(() => undefined);
  return turn;
}

/**
 * Saves the row and returns its scene id and the cells that could not be
 * read. The row's record id is written as soon as a new scene exists, so a
 * later failure does not leave a second scene behind on the next save.
 *
 * A row takes two turns of its batch before anything is awaited. Its insert
 * goes in the insert line, one after another, so new scenes keep the rows'
 * order, each after the scene the row above got. Its location and update go
 * in the update line: an update prunes the locations that no scene uses yet,
 * so no other row's update may come between a location being made and the
 * row taking it. The two lines run side by side, as an insert changes only
 * places and an update never does, so a paste costs about one round trip a
 * row, not two. The story day, the stored scene and the cast overlap with
 * other rows.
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
  const moodText = sceneCell(row, SCENE_CELL.shorthand);
  const mood = readMood(moodText, job.recordId === null ? undefined : state.moods.get(job.recordId));
  if (mood.kind === 'unread') unread.push({ kind: 'shorthand', error: mood.error });
  if (mood.kind === 'read') Object.assign(fields, mood.fields);
  const day = parseStoryDayNumber(row[SCENE_CELL.storyDay]);
  if (day.kind === 'invalid') unread.push({ kind: 'storyDay' });
  const dayId = day.kind === 'number' ? storyDayId(state, batch, day.value) : Promise.resolve(null);
  const { recordId } = job;
  // The scene to write: a new one, inserted in its turn, or the stored one as it reads now.
  const target: Promise<{ sceneId: number; base: Partial<Scene> }> =
    recordId === null
      ? inTurn(batch, 'inserts', async () => {
          const created = await insertSceneAfter(job.afterId());
          job.setRecordId(created.id);
          batch.refresh.add('insert_scene_after');
          // A new scene has nothing stored to keep for a cell that cannot be read.
          return { sceneId: created.id, base: { int_ext: null, time_of_day: null, story_day_id: null } };
        })
      : // Fields the table does not show, and those it could not read, keep their stored values.
        getScene(recordId).then((scene) => ({ sceneId: recordId, base: scene }));
  // Settled here too, so a failure while the row waits for its turn is no unhandled rejection.
  dayId.catch(() => undefined);
  target.catch(() => undefined);

  const id = await inTurn(batch, 'writes', async () => {
    if (day.kind !== 'invalid') fields.story_day_id = await dayId;
    const { sceneId, base } = await target;
    const { key, ...location } = await locationIds(row, batch);
    try {
      await updateScene({ ...base, ...fields, ...location, id: sceneId } as Scene);
    } catch (error) {
      // The location may be pruned now that no scene took it.
      if (key !== null) batch.locations.delete(key);
      throw error;
    }
    batch.refresh.add('update_scene');
    if (mood.kind === 'read') state.moods.set(sceneId, moodText);
    return sceneId;
  });

  const castBefore = state.storedCasts.get(id) ?? [];
  await storeSceneCast(state.storedCasts, id, job.charIds);
  if (castBefore.length !== job.charIds.length || castBefore.some((c, i) => c !== job.charIds[i])) {
    batch.refresh.add('assign_character_to_scene', { sceneId: id });
  }
  return { id, unread };
}
