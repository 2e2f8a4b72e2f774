// Lookups and derived lists of one character's scene history.
import type { CharacterHistory, Costume, CostumeAssignment, Location, LocationDetail, Scene } from '../../api/types';
import { collectEpisodes } from '../../data';

export function mapById<T extends { id: number }>(items: readonly T[] | undefined): ReadonlyMap<number, T> {
  return new Map((items ?? []).map((item) => [item.id, item]));
}

/** A character wears at most one costume per scene, so one entry per scene. */
export function assignmentsBySceneOf(
  assignments: readonly CostumeAssignment[] | undefined,
): ReadonlyMap<number, CostumeAssignment> {
  return new Map((assignments ?? []).map((assignment) => [assignment.scene_id, assignment]));
}

export type CostumesById = ReadonlyMap<number, Costume>;

/** "Location / Detail", each part only when the scene names it and it is known. */
export function locationText(
  scene: Pick<Scene, 'location_id' | 'location_detail_id'>,
  locationsById: ReadonlyMap<number, Location>,
  detailsById: ReadonlyMap<number, LocationDetail>,
): string {
  const parts: string[] = [];
  const location = scene.location_id == null ? undefined : locationsById.get(scene.location_id);
  if (location) parts.push(location.name);
  const detail = scene.location_detail_id == null ? undefined : detailsById.get(scene.location_detail_id);
  if (detail) parts.push(detail.name);
  return parts.join(' / ');
}

/** The episodes of every scene of the history, day groups first. */
export function historyEpisodes(history: CharacterHistory | undefined): string[] {
  if (!history) return [];
  const scenes = [
    ...history.story_days.flatMap((day) => day.scenes.map((entry) => entry.scene)),
    ...history.unassigned_scenes.map((entry) => entry.scene),
  ];
  return collectEpisodes(scenes);
}
