import { describe, expect, it } from 'vitest';
import type { Location, LocationDetail } from '../../api/types';
import { locationText } from './historyData';

const locations = new Map<number, Location>([[1, { id: 1, name: 'Harbour', sort_position: null, notes: null }]]);
const details = new Map<number, LocationDetail>([[11, { id: 11, location_id: 1, name: 'Pier', sort_position: null }]]);

describe('locationText', () => {
  it.each([
    [1, 11, 'Harbour / Pier'],
    [1, null, 'Harbour'],
    [1, 99, 'Harbour'],
    [null, 11, 'Pier'],
    [2, null, ''],
    [null, null, ''],
  ])('location %s, detail %s: "%s"', (location_id, location_detail_id, text) => {
    expect(locationText({ location_id, location_detail_id }, locations, details)).toBe(text);
  });
});
