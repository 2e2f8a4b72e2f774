// The scene table's start rows, built from the stored scenes and lists.
import type { Location, LocationDetail, OverviewScene, ProjectOverview, Scene, StoryDay } from '../../api/types';
import { formatShorthand, type Translate } from '../../components/grid/shorthand';
import type { RecordId, TextRow } from '../../components/grid/useBulkRows';

export interface SceneRowLookups {
  storyDayNumbers: ReadonlyMap<number, number>;
  locationNames: ReadonlyMap<number, string>;
  detailNames: ReadonlyMap<number, string>;
  t: Translate;
}

function lookup<T>(map: ReadonlyMap<number, T>, id: number | null): T | undefined {
  return id === null ? undefined : map.get(id);
}

/** One scene as ten texts in column order; an unknown story day or location reads as blank. */
export function sceneToTableRow(
  scene: Scene,
  { storyDayNumbers, locationNames, detailNames, t }: SceneRowLookups,
): string[] {
  const day = lookup(storyDayNumbers, scene.story_day_id);
  return [
    scene.episode ?? '',
    scene.scene_number,
    scene.title ?? '',
    formatShorthand(scene.int_ext, scene.time_of_day, t),
    lookup(locationNames, scene.location_id) ?? '',
    lookup(detailNames, scene.location_detail_id) ?? '',
    '',
    '',
    scene.synopsis ?? '',
    day === undefined ? '' : String(day),
  ];
}

/** Scene id to its cast's ids in the overview's order. */
export function castIdsOf(overview: ProjectOverview): Map<number, number[]> {
  const map = new Map<number, number[]>();
  const add = (entry: OverviewScene) =>
    map.set(
      entry.scene.id,
      entry.characters.map((character) => character.id),
    );
  for (const day of overview.story_days) day.scenes.forEach(add);
  overview.unassigned_scenes.forEach(add);
  return map;
}

export interface SceneTableStart {
  textRows: TextRow[];
  charIdRows: (readonly number[])[];
  sceneIds: RecordId[];
  existingCharMap: Map<number, number[]>;
}

export const TRAILING_EMPTY_ROWS = 5;

export function buildSceneTableStart(
  scenes: readonly Scene[],
  storyDays: readonly StoryDay[],
  overview: ProjectOverview,
  locations: readonly Location[],
  details: readonly LocationDetail[],
  t: Translate,
): SceneTableStart {
  const lookups: SceneRowLookups = {
    storyDayNumbers: new Map(storyDays.map((day) => [day.id, day.day_number])),
    locationNames: new Map(locations.map((location) => [location.id, location.name])),
    detailNames: new Map(details.map((detail) => [detail.id, detail.name])),
    t,
  };
  const casts = castIdsOf(overview);
  const empties = Array.from({ length: TRAILING_EMPTY_ROWS });
  return {
    textRows: [
      ...scenes.map((scene) => sceneToTableRow(scene, lookups)),
      ...empties.map(() => Array<string>(10).fill('')),
    ],
    charIdRows: [...scenes.map((scene) => casts.get(scene.id) ?? []), ...empties.map(() => [])],
    sceneIds: [...scenes.map((scene) => scene.id), ...empties.map(() => null)],
    existingCharMap: new Map(scenes.map((scene) => [scene.id, casts.get(scene.id) ?? []])),
  };
}
