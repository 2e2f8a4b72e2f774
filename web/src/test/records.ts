// Record builders shared by the page's tests.
import type { Character, Scene } from '../api/types';

/** A scene with only its id, number and position set; `extra` overrides fields. */
export function scene(id: number, extra: Partial<Scene> = {}): Scene {
  return {
    id,
    scene_number: String(id),
    story_day_id: null,
    position: id,
    title: null,
    synopsis: null,
    notes: null,
    location_id: null,
    location_detail_id: null,
    int_ext: null,
    time_of_day: null,
    weather: null,
    baseline_condition: null,
    page_count: null,
    shooting_date: null,
    episode: null,
    created_at: '2024-01-01 00:00:00',
    ...extra,
  };
}

/** A principal named `Char<id>` with quantity 1 and nothing else set; `extra` overrides fields. */
export function character(id: number, extra: Partial<Character> = {}): Character {
  return {
    id,
    role_number: null,
    character_name: `Char${id}`,
    actor_name: null,
    character_type: 'principal',
    quantity: 1,
    sort_position: null,
    notes: null,
    ...extra,
  };
}
