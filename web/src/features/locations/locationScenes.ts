// Which scenes use a location or a detail, in the scene list's order.
import type { Location, Scene } from '../../api/types';

export function locationNames(locations: readonly Location[]): Map<number, string> {
  return new Map(locations.map((location) => [location.id, location.name]));
}

function push<K>(groups: Map<K, Scene[]>, key: K, scene: Scene) {
  const group = groups.get(key);
  if (group) group.push(scene);
  else groups.set(key, [scene]);
}

export interface SceneGroups {
  /** Per location id: its scenes that have no detail. */
  withoutDetail: Map<number, Scene[]>;
  /** Per detail id: the scenes with that detail. */
  byDetail: Map<number, Scene[]>;
  /** Per location id: all its scenes, with or without a detail. */
  byLocation: Map<number, Scene[]>;
}

export function groupScenes(scenes: readonly Scene[]): SceneGroups {
  const groups: SceneGroups = { withoutDetail: new Map(), byDetail: new Map(), byLocation: new Map() };
  for (const scene of scenes) {
    if (scene.location_detail_id !== null) push(groups.byDetail, scene.location_detail_id, scene);
    if (scene.location_id === null) continue;
    push(groups.byLocation, scene.location_id, scene);
    if (scene.location_detail_id === null) push(groups.withoutDetail, scene.location_id, scene);
  }
  return groups;
}

/** The numbers a delete confirmation names, as "3, 12, 4A". */
export function sceneNumberList(scenes: readonly Scene[] | undefined): string {
  return (scenes ?? []).map((scene) => scene.scene_number).join(', ');
}
