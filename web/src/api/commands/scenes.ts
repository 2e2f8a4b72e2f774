// Story days and scenes.
import { invoke } from '../bridge';
import type { Scene, SceneInput, StoryDay, StoryDayInput } from '../types';

export const listStoryDays = () => invoke<StoryDay[]>('list_story_days');

/** A new day goes without `id`; an update carries it. */
export const upsertStoryDay = (input: StoryDayInput) => invoke<StoryDay>('upsert_story_day', { input });

export const deleteStoryDay = (id: number) => invoke<unknown>('delete_story_day', { id });

export const listScenes = () => invoke<Scene[]>('list_scenes');

export const getScene = (id: number) => invoke<Scene>('get_scene', { id });

/** null inserts after the last scene; the key is always sent. */
export const insertSceneAfter = (afterId: number | null) => invoke<Scene>('insert_scene_after', { afterId });

export const updateScene = (input: SceneInput & { id: number }) => invoke<unknown>('update_scene', { input });

export const deleteScene = (id: number) => invoke<unknown>('delete_scene', { id });

export const reorderScenes = (ids: number[]) => invoke<unknown>('reorder_scenes', { ids });
