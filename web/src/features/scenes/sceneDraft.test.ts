import { describe, expect, it } from 'vitest';
import { NONE_VALUE } from '../../components/ui';
import { detail, location, scene } from '../../test/locationRecords';
import {
  changeDraft,
  detailSuggestions,
  draftChanged,
  draftLocationNames,
  draftToSceneInput,
  sceneToDraft,
} from './sceneDraft';

const locations = [location(1, 'Harbour'), location(2, 'Mill')];
const details = [detail(11, 1, 'Pier'), detail(12, 1, 'Office'), detail(21, 2, 'Attic')];
const byId = <T extends { id: number }>(records: T[]) => new Map(records.map((r) => [r.id, r]));

describe('sceneToDraft', () => {
  it('turns nulls into empty texts or the none mark, and ids into names', () => {
    const draft = sceneToDraft(
      scene(5, {
        scene_number: ' 4A ',
        story_day_id: 7,
        location_id: 1,
        location_detail_id: 12,
        int_ext: 'EXT',
        title: 'Fight',
      }),
      byId(locations),
      byId(details),
    );
    expect(draft).toEqual({
      scene_number: ' 4A ',
      episode: '',
      title: 'Fight',
      page_count: '',
      shooting_date: '',
      synopsis: '',
      notes: '',
      int_ext: 'EXT',
      time_of_day: NONE_VALUE,
      weather: NONE_VALUE,
      baseline_condition: NONE_VALUE,
      location_name: 'Harbour',
      location_detail_name: 'Office',
      story_day_id: '7',
    });
  });

  it('leaves the location texts empty for ids that are not in the lists', () => {
    const draft = sceneToDraft(scene(5, { location_id: 9, location_detail_id: 99 }), byId(locations), byId(details));
    expect([draft.location_name, draft.location_detail_name, draft.story_day_id]).toEqual(['', '', NONE_VALUE]);
  });
});

describe('draftToSceneInput', () => {
  it('sends the number as typed, trims the texts and maps empties to null, in the fixed key order', () => {
    const draft = {
      ...sceneToDraft(scene(3), new Map(), new Map()),
      scene_number: '  ',
      episode: ' 2 ',
      title: '   ',
      synopsis: ' Line one\nline two ',
      page_count: ' 2 3/8 ',
      time_of_day: 'NIGHT',
      story_day_id: '12',
    };
    const input = draftToSceneInput(3, draft, 1, null);
    expect(input).toEqual({
      id: 3,
      scene_number: '  ',
      story_day_id: 12,
      episode: '2',
      title: null,
      synopsis: 'Line one\nline two',
      notes: null,
      location_id: 1,
      location_detail_id: null,
      int_ext: null,
      time_of_day: 'NIGHT',
      weather: null,
      baseline_condition: null,
      page_count: '2 3/8',
      shooting_date: null,
    });
    expect(Object.keys(input)).toEqual([
      'id',
      'scene_number',
      'story_day_id',
      'episode',
      'title',
      'synopsis',
      'notes',
      'location_id',
      'location_detail_id',
      'int_ext',
      'time_of_day',
      'weather',
      'baseline_condition',
      'page_count',
      'shooting_date',
    ]);
  });
});

describe('editing the draft', () => {
  const start = sceneToDraft(scene(1, { location_id: 1, location_detail_id: 11 }), byId(locations), byId(details));

  it('empties the detail on every change of the location, even to the same name', () => {
    expect(changeDraft(start, 'location_name', 'Harbour').location_detail_name).toBe('');
    expect(changeDraft(start, 'title', 'x').location_detail_name).toBe('Pier');
  });

  it('counts a field changed back as unchanged, and compares exact texts', () => {
    const there = changeDraft(start, 'notes', 'cold');
    expect(draftChanged(start, there)).toBe(true);
    expect(draftChanged(start, changeDraft(there, 'notes', ''))).toBe(false);
    expect(draftChanged(start, changeDraft(start, 'scene_number', '1 '))).toBe(true);
  });

  it.each([
    ['  Harbour ', ' Pier ', { name: 'Harbour', detailName: 'Pier' }],
    ['Harbour', '  ', { name: 'Harbour', detailName: null }],
    ['   ', 'Pier', { name: null, detailName: null }],
  ])('resolves location %j with detail %j as %j', (name, detailName, expected) => {
    expect(draftLocationNames({ ...start, location_name: name, location_detail_name: detailName })).toEqual(expected);
  });

  it.each([
    [' harbour ', ['Pier', 'Office']],
    ['MILL', ['Attic']],
    ['Harb', []],
    ['', []],
  ])('offers for location text %j the details %j', (text, expected) => {
    expect(detailSuggestions(text, locations, details)).toEqual(expected);
  });
});
