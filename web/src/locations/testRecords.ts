// Record builders for the tests of the locations and story days pages.
import type { Location, LocationDetail, Scene, StoryDay } from '../api/types';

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

export function location(id: number, name: string, notes: string | null = null): Location {
  return { id, name, sort_position: id * 10, notes };
}

export function detail(id: number, locationId: number, name: string): LocationDetail {
  return { id, location_id: locationId, name, sort_position: id * 10 };
}

export function storyDay(id: number, dayNumber: number, extra: Partial<StoryDay> = {}): StoryDay {
  return { id, day_number: dayNumber, title: null, date: null, notes: null, ...extra };
}
