import { describe, expect, it } from 'vitest';
import type { Character, CharacterType, OverviewStoryDay } from '../api/types';
import { compareRoleNumbers, sortAllCharacters, sortByRoleNumber } from './characterOrder';
import { collectEpisodes, episodePasses, filterDayGroupsByEpisode, filterScenesByEpisode } from './episodeFilter';
import { character } from '../test/records';

let nextId = 1;
function ch(
  character_name: string,
  role_number: string | null,
  character_type: CharacterType = 'principal',
): Character {
  return character(nextId++, { role_number, character_name, character_type });
}
const names = (list: Character[]) => list.map((c) => c.character_name);

describe('character orders', () => {
  it.each([
    ['9', '10', -1],
    ['10', '', -1],
    ['', '  ', 0],
    [' 3 ', '3', 0],
    [null, '1', 1],
  ])('compareRoleNumbers(%j, %j) has the sign %d', (a, b, sign) => {
    expect(Math.sign(compareRoleNumbers({ role_number: a }, { role_number: b }))).toBe(sign);
  });

  it('orders extras by role number alone, keeping the backend order for ties', () => {
    const list = [
      ch('E2', '2', 'extra'),
      ch('Blank extra', null, 'extra'),
      ch('S1', '1', 'stunt'),
      ch('Blank stunt', ' ', 'stunt'),
    ];
    expect(names(sortByRoleNumber(list))).toEqual(['S1', 'E2', 'Blank extra', 'Blank stunt']);
  });

  it('puts every principal before every extra, and names differing only in accents or case tie', () => {
    const list = [ch('Zed', '1', 'extra'), ch('emile', '5'), ch('Bert', '10'), ch('Émile', '5'), ch('Ann', '5')];
    const sorted = names(sortAllCharacters(list));
    expect(sorted.slice(0, 2)).toEqual(['Ann', 'emile']);
    expect(sorted.slice(2)).toEqual(['Émile', 'Bert', 'Zed']);
  });
});

describe('episode filters', () => {
  const scene = (episode: string | null) => ({ episode });

  it('collects distinct trimmed episodes in natural order', () => {
    expect(collectEpisodes([scene('10'), scene('2'), scene(' 2'), scene(''), scene(null)])).toEqual(['2', '10']);
  });

  it.each([
    [null, true],
    ['  ', true],
    [' 1 ', true],
    ['2', false],
  ])('with the selection {1}, episode %j passes: %s', (episode, passes) => {
    expect(episodePasses(episode, new Set(['1']))).toBe(passes);
  });

  it('an empty selection returns the same list', () => {
    const scenes = [scene('2')];
    expect(filterScenesByEpisode(scenes, new Set())).toBe(scenes);
  });

  it('drops story days whose scenes are all filtered out, only while a selection is active', () => {
    const day = (n: number, episodes: (string | null)[]): OverviewStoryDay => ({
      story_day: { id: n, day_number: n, title: null, date: null, notes: null },
      scenes: episodes.map((episode, i) => ({ scene: { id: n * 10 + i, episode } as never, characters: [] })),
    });
    const groups = [day(1, ['1', '2']), day(2, ['2']), day(3, [])];
    const filtered = filterDayGroupsByEpisode(groups, new Set(['1']));
    expect(filtered.map((g) => [g.story_day.day_number, g.scenes.map((e) => e.scene.episode)])).toEqual([[1, ['1']]]);
    expect(filterDayGroupsByEpisode(groups, new Set())).toBe(groups);
  });
});
