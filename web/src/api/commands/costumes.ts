// Costumes and their assignments to scenes.
import { invoke } from '../bridge';
import type { Costume, CostumeAssignment, CostumeInput } from '../types';

export const listCharacterCostumes = (characterId: number) =>
  invoke<Costume[]>('list_character_costumes', { characterId });

export const listCharacterSceneCostumes = (characterId: number) =>
  invoke<CostumeAssignment[]>('list_character_scene_costumes', { characterId });

/** A new costume goes without `id`; an update carries it. */
export const upsertCostume = (input: CostumeInput) => invoke<unknown>('upsert_costume', { input });

export const deleteCostume = (id: number) => invoke<unknown>('delete_costume', { id });

export const setSceneCharacterCostume = (sceneId: number, costumeId: number) =>
  invoke<unknown>('set_scene_character_costume', { sceneId, costumeId });

export const removeCostumeFromScene = (sceneId: number, costumeId: number) =>
  invoke<unknown>('remove_costume_from_scene', { sceneId, costumeId });

export const updateCostumeAssignment = (sceneId: number, costumeId: number, notes: string | null) =>
  invoke<unknown>('update_costume_assignment', { sceneId, costumeId, notes });

export const setCostumeAssignmentVisibility = (sceneId: number, costumeId: number, showInCostumeSheet: boolean) =>
  invoke<unknown>('set_costume_assignment_visibility', { sceneId, costumeId, showInCostumeSheet });
