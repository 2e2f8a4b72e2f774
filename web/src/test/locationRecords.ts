// Record builders for the tests of the locations and story days pages.
import type { Location, LocationDetail, StoryDay } from '../api/types';

export { scene } from './records';

export function location(id: number, name: string, notes: string | null = null): Location {
  return { id, name, sort_position: id * 10, notes };
}

export function detail(id: number, locationId: number, name: string): LocationDetail {
  return { id, location_id: locationId, name, sort_position: id * 10 };
}

export function storyDay(id: number, dayNumber: number, extra: Partial<StoryDay> = {}): StoryDay {
  return { id, day_number: dayNumber, title: null, date: null, notes: null, ...extra };
}
