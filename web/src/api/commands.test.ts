import { afterEach, describe, expect, it } from 'vitest';
import { installFakeBridge, Rejection, removeFakeBridge } from '../test/fakeBridge';
import type { CharacterHistory, ProjectOverview, Scene } from './types';
import {
  assignCharacterToScene,
  createLocation,
  getCharacterHistory,
  getProjectOverview,
  insertSceneAfter,
  resolveSceneLocation,
  updateLocation,
  upsertCharacter,
  upsertCostume,
  upsertStoryDay,
} from './commands';
import * as records from '../test/records';

afterEach(removeFakeBridge);

function scene(id: number, scene_number: string, episode: string | null = null): Scene {
  return records.scene(id, { scene_number, episode, position: id * 10 });
}

describe('argument objects', () => {
  it.each([
    ['insert at the end sends afterId null', () => insertSceneAfter(null), 'insert_scene_after', { afterId: null }],
    [
      'cast assignment never carries involvement',
      () => assignCharacterToScene(3, 4),
      'assign_character_to_scene',
      { sceneId: 3, characterId: 4 },
    ],
    [
      'new location without notes sends null',
      () => createLocation('Hall'),
      'create_location',
      { name: 'Hall', notes: null },
    ],
    [
      'location update without notes sends null',
      () => updateLocation(2, 'Hall'),
      'update_location',
      { id: 2, name: 'Hall', notes: null },
    ],
    [
      'location without detail sends detailName null',
      () => resolveSceneLocation('Hall'),
      'resolve_scene_location',
      { name: 'Hall', detailName: null },
    ],
    [
      'a new story day has no id key',
      () => upsertStoryDay({ day_number: 3 }),
      'upsert_story_day',
      { input: { day_number: 3 } },
    ],
    [
      'an updated story day carries its id',
      () => upsertStoryDay({ id: 9, day_number: 3 }),
      'upsert_story_day',
      { input: { id: 9, day_number: 3 } },
    ],
    [
      'a new character has no id key',
      () => upsertCharacter({ character_name: 'Ann', character_type: 'principal', id: undefined }),
      'upsert_character',
      { input: { character_name: 'Ann', character_type: 'principal' } },
    ],
    [
      'a new costume has no id key',
      () => upsertCostume({ character_id: 1, name: 'Coat' }),
      'upsert_costume',
      { input: { character_id: 1, name: 'Coat' } },
    ],
  ])('%s', async (_name, call, cmd, args) => {
    const bridge = installFakeBridge({ [cmd]: null });
    await call();
    expect(bridge.calls.map(({ cmd: c, args: a }) => [c, a])).toEqual([[cmd, args]]);
  });

  it('hands a rejection to the caller unchanged', async () => {
    const rejection = {
      code: 'costume_character_immutable',
      message: "A costume's character cannot be changed after creation",
    };
    installFakeBridge({
      upsert_costume: () => {
        throw new Rejection(rejection);
      },
    });
    await expect(upsertCostume({ id: 1, character_id: 2, name: 'Coat' })).rejects.toEqual(rejection);
  });
});

describe('re-sorting wrappers', () => {
  it('sorts each scene list of the overview for display and keeps the day order and other fields', async () => {
    const day = (id: number, day_number: number) => ({ id, day_number, title: null, date: null, notes: null });
    const overview: ProjectOverview = {
      story_days: [
        {
          story_day: day(2, 5),
          scenes: [
            { scene: scene(1, '10'), characters: [] },
            { scene: scene(2, '2'), characters: [] },
          ],
        },
        { story_day: day(1, 9), scenes: [] },
      ],
      unassigned_scenes: [{ scene: scene(3, '1') }, { scene: scene(4, '1', '1') }].map((e) => ({
        ...e,
        characters: [],
      })),
    };
    installFakeBridge({ get_project_overview: overview });
    const result = await getProjectOverview();
    expect(result.story_days.map((d) => d.story_day.id)).toEqual([2, 1]);
    expect(result.story_days[0]?.scenes.map((e) => e.scene.id)).toEqual([2, 1]);
    expect(result.unassigned_scenes.map((e) => e.scene.id)).toEqual([4, 3]);
  });

  it('sorts a character history the same way', async () => {
    const entry = (s: Scene) => ({ scene: s, actor_notes: 'n', co_principals: [], co_extras: [] });
    const history: CharacterHistory = {
      character: records.character(7, { role_number: '1', character_name: 'Ann', sort_position: 10 }),
      story_days: [
        {
          story_day: { id: 1, day_number: 1, title: null, date: null, notes: null },
          scenes: [entry(scene(1, '9')), entry(scene(2, '3'))],
        },
      ],
      unassigned_scenes: [entry(scene(3, 'B')), entry(scene(4, 'A'))],
    };
    const bridge = installFakeBridge({ get_character_quillamore: history });
    const result = await getCharacterHistory(7);
    expect(bridge.argsOf('get_character_quillamore')).toEqual([{ characterId: 7 }]);
    expect(result.character).toEqual(history.character);
    expect(result.story_days[0]?.scenes.map((e) => e.scene.id)).toEqual([2, 1]);
    expect(result.unassigned_scenes.map((e) => e.scene.id)).toEqual([4, 3]);
  });
});
