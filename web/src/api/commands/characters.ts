// Characters and the cast of scenes.
import { invoke } from '../bridge';
import { sortEntriesByScene } from '../ordering';
import type { Character, CharacterInput, CharacterHistory } from '../types';

export const listPrincipals = () => invoke<Character[]>('list_principals');

export const listExtras = () => invoke<Character[]>('list_extras');

export const listAllCharacters = () => invoke<Character[]>('list_all_characters');

/** A new character goes without `id`; an update carries it. */
export const upsertCharacter = (input: CharacterInput) => invoke<Character>('upsert_character', { input });

export const deleteCharacter = (id: number) => invoke<unknown>('delete_character', { id });

// The page never sends `involvement`.
export const assignCharacterToScene = (sceneId: number, characterId: number) =>
  invoke<unknown>('assign_character_to_scene', { sceneId, characterId });

export const removeCharacterFromScene = (sceneId: number, characterId: number) =>
  invoke<unknown>('remove_character_from_scene', { sceneId, characterId });

export const listSceneCharacters = (sceneId: number) => invoke<Character[]>('list_scene_characters', { sceneId });

export const updateActorNotes = (sceneId: number, characterId: number, actorNotes: string | null) =>
  invoke<unknown>('update_actor_notes', { sceneId, characterId, actorNotes });

/** A character's history with every scene list in display order. */
export async function getCharacterHistory(characterId: number): Promise<CharacterHistory> {
  const history = await invoke<CharacterHistory>('get_character_quillamore', { characterId });
  return {
    ...history,
    story_days: history.story_days.map((day) => ({
      ...day,
      scenes: sortEntriesByScene(day.scenes),
    })),
    unassigned_scenes: sortEntriesByScene(history.unassigned_scenes),
  };
}
