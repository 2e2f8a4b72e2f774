import { describe, expect, it } from 'vitest';
import { compareEpisodeAndNumber, compareScenes, naturalCompare, sortEntriesByScene } from './ordering';
import type { Scene } from './types';
import * as records from '../test/records';

const sign = (n: number) => Math.sign(n);

describe('naturalCompare', () => {
  it.each([
    ['Sc 2', 'Sc 10', -1],
    ['010', '10', 0],
    ['', '1', -1],
    ['1', '1a', -1],
    ['A10', 'A9', 1],
    ['2', '10', -1],
    ['12b', '12a', 1],
    ['a', 'B', -1],
    ['99999999999999999999', '99999999999999999998', 1],
    ['same', 'same', 0],
  ])('%j against %j has sign %i', (a, b, expected) => {
    expect(sign(naturalCompare(a, b))).toBe(expected);
    expect(sign(naturalCompare(b, a))).toBe(-expected || 0);
  });

  it('orders a list of scene numbers as people read them', () => {
    const numbers = ['10', '1a', '2', '1', '', 'A9', 'A10', '01b'];
    expect([...numbers].sort(naturalCompare)).toEqual(['', '1', '1a', '01b', '2', '10', 'A9', 'A10']);
  });
});

function scene(id: number, scene_number: string, episode: string | null): Scene {
  return records.scene(id, { scene_number, episode, created_at: '' });
}

describe('compareScenes', () => {
  it('orders by episode naturally and puts scenes without an episode last', () => {
    const scenes = [scene(1, '5', '2'), scene(2, '1', null), scene(3, '3', '10')];
    expect([...scenes].sort(compareScenes).map((s) => s.id)).toEqual([1, 3, 2]);
  });

  it.each([
    ['blanks around the episode', ' 2 ', '5', '2', '3', 1],
    ['blank episode counts as none', '  ', '1', '', '2', -1],
    ['episodes tie by number (01 vs 1), so the numbers decide', '01', '2', '1', '1', 1],
    ['scene numbers compare untrimmed', '1', ' 9', '1', '10', -1],
  ])('%s', (_name, epA, numA, epB, numB, expected) => {
    expect(sign(compareEpisodeAndNumber(epA, numA, epB, numB))).toBe(expected);
  });
});

describe('sortEntriesByScene', () => {
  it('keeps the given order for equal scenes and leaves the input list alone', () => {
    const entries = [
      { scene: scene(1, '2', null), tag: 'first' },
      { scene: scene(2, '1', null), tag: 'x' },
      { scene: scene(3, '2', ''), tag: 'second' },
    ];
    const sorted = sortEntriesByScene(entries);
    expect(sorted.map((e) => e.tag)).toEqual(['x', 'first', 'second']);
    expect(entries.map((e) => e.tag)).toEqual(['first', 'x', 'second']);
  });
});
