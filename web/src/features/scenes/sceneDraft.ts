// The scene form's draft: every field as text, built from a stored scene and
// turned back into the record the form sends.
import type { Location, LocationDetail, Scene, SceneInput } from '../../api/types';
import { NONE_VALUE } from '../../components/ui';

/** Stored values of the form's select fields, in the order offered. */
export const sceneEnumValues = {
  int_ext: ['INT', 'EXT', 'INT/EXT'],
  time_of_day: ['DAY', 'NIGHT', 'MORNING', 'EVENING'],
  weather: ['CLEAR', 'RAIN', 'SNOW', 'WIND'],
  baseline_condition: ['CLEAN', 'DIRTY', 'WET', 'BLOODY', 'DAMAGED'],
} as const;

export interface SceneDraft {
  scene_number: string;
  episode: string;
  title: string;
  page_count: string;
  shooting_date: string;
  synopsis: string;
  notes: string;
  int_ext: string;
  time_of_day: string;
  weather: string;
  baseline_condition: string;
  location_name: string;
  location_detail_name: string;
  story_day_id: string;
}

export type SceneDraftField = keyof SceneDraft;

const orEmpty = (value: string | null) => value ?? '';
const orNone = (value: string | null) => (value === null || value === '' ? NONE_VALUE : value);

export function sceneToDraft(
  scene: Scene,
  locationsById: ReadonlyMap<number, Location>,
  detailsById: ReadonlyMap<number, LocationDetail>,
): SceneDraft {
  return {
    scene_number: scene.scene_number,
    episode: orEmpty(scene.episode),
    title: orEmpty(scene.title),
    page_count: orEmpty(scene.page_count),
    shooting_date: orEmpty(scene.shooting_date),
    synopsis: orEmpty(scene.synopsis),
    notes: orEmpty(scene.notes),
    int_ext: orNone(scene.int_ext),
    time_of_day: orNone(scene.time_of_day),
    weather: orNone(scene.weather),
    baseline_condition: orNone(scene.baseline_condition),
    location_name: scene.location_id === null ? '' : (locationsById.get(scene.location_id)?.name ?? ''),
    location_detail_name:
      scene.location_detail_id === null ? '' : (detailsById.get(scene.location_detail_id)?.name ?? ''),
    story_day_id: scene.story_day_id === null ? NONE_VALUE : String(scene.story_day_id),
  };
}

/** One field changed; a new location text empties the detail, which belonged to the old one. */
export function changeDraft(draft: SceneDraft, field: SceneDraftField, value: string): SceneDraft {
  if (field === 'location_name') return { ...draft, location_name: value, location_detail_name: '' };
  return { ...draft, [field]: value };
}

/** Exact text comparison of every field. */
export function draftChanged(initial: SceneDraft, draft: SceneDraft): boolean {
  return (Object.keys(initial) as SceneDraftField[]).some((field) => initial[field] !== draft[field]);
}

const trimmedOrNull = (text: string) => {
  const trimmed = text.trim();
  return trimmed === '' ? null : trimmed;
};
const noneToNull = (value: string) => (value === NONE_VALUE ? null : value);

/** The names the save resolves: none for a blank location, and no detail without a location. */
export function draftLocationNames(draft: SceneDraft): { name: string | null; detailName: string | null } {
  const name = trimmedOrNull(draft.location_name);
  return { name, detailName: name === null ? null : trimmedOrNull(draft.location_detail_name) };
}

export function draftToSceneInput(
  sceneId: number,
  draft: SceneDraft,
  locationId: number | null,
  locationDetailId: number | null,
): SceneInput & { id: number } {
  return {
    id: sceneId,
    // Sent exactly as typed: the number is the user's own text, blanks and all.
    scene_number: draft.scene_number,
    story_day_id: draft.story_day_id === NONE_VALUE ? null : Number(draft.story_day_id),
    episode: trimmedOrNull(draft.episode),
    title: trimmedOrNull(draft.title),
    synopsis: trimmedOrNull(draft.synopsis),
    notes: trimmedOrNull(draft.notes),
    location_id: locationId,
    location_detail_id: locationDetailId,
    int_ext: noneToNull(draft.int_ext),
    time_of_day: noneToNull(draft.time_of_day),
    weather: noneToNull(draft.weather),
    baseline_condition: noneToNull(draft.baseline_condition),
    page_count: trimmedOrNull(draft.page_count),
    shooting_date: trimmedOrNull(draft.shooting_date),
  };
}

/** The details of the first location named like the text (trimmed, ignoring case). */
export function detailSuggestions(
  locationText: string,
  locations: readonly Location[],
  details: readonly LocationDetail[],
): string[] {
  const wanted = locationText.trim().toLowerCase();
  const match = locations.find((location) => location.name.toLowerCase() === wanted);
  if (!match) return [];
  return details.filter((detail) => detail.location_id === match.id).map((detail) => detail.name);
}
