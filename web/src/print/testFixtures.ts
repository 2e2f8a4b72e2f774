// Small record builders for the print tests.
import type {
  Character,
  Costume,
  CostumeAssignment,
  OverviewScene,
  PrintMode,
  HistoryScene,
  Scene,
  StoryDay,
} from '../api/types';
import { character, scene } from '../test/records';
import type { CharacterPrintSource, RowContext } from './rows';

export { character, scene };

export function entry(id: number, extra: Partial<HistoryScene> = {}, sceneExtra: Partial<Scene> = {}): HistoryScene {
  return { scene: scene(id, sceneExtra), actor_notes: null, co_principals: [], co_extras: [], ...extra };
}

export function overviewEntry(
  id: number,
  characters: Character[] = [],
  sceneExtra: Partial<Scene> = {},
): OverviewScene {
  return { scene: scene(id, sceneExtra), characters };
}

export function day(id: number, extra: Partial<StoryDay> = {}): StoryDay {
  return { id, day_number: id, title: null, date: null, notes: null, ...extra };
}

export function costume(id: number, extra: Partial<Costume> = {}): Costume {
  return {
    id,
    character_id: 1,
    name: `Costume${id}`,
    description: null,
    notes: null,
    created_at: '2024-01-01',
    ...extra,
  };
}

export function assignment(
  sceneId: number,
  costumeId: number,
  extra: Partial<CostumeAssignment> = {},
): CostumeAssignment {
  return {
    scene_id: sceneId,
    character_id: 1,
    costume_id: costumeId,
    notes: null,
    show_in_costume_sheet: true,
    ...extra,
  };
}

/** Assignments keyed by scene id: [sceneId, costumeId, show?]. */
export function assignments(
  list: ReadonlyArray<readonly [number, number] | readonly [number, number, boolean]>,
): Map<number, CostumeAssignment> {
  return new Map(
    list.map(([sceneId, costumeId, show = true]) => [
      sceneId,
      assignment(sceneId, costumeId, { show_in_costume_sheet: show }),
    ]),
  );
}

export function costumesById(...list: Costume[]): Map<number, Costume> {
  return new Map(list.map((c) => [c.id, c]));
}

export function context(extra: Partial<RowContext> = {}): RowContext {
  return {
    characterId: 1,
    locationsById: new Map(),
    detailsById: new Map(),
    assignmentsByScene: new Map(),
    costumesById: new Map(),
    printMode: 'both' as PrintMode,
    ...extra,
  };
}

export function source(extra: Partial<CharacterPrintSource> = {}): CharacterPrintSource {
  return {
    character: character(1),
    story_days: [],
    unassigned_scenes: [],
    locationsById: new Map(),
    detailsById: new Map(),
    assignmentsByScene: new Map(),
    costumesById: new Map(),
    printMode: 'both',
    ...extra,
  };
}
