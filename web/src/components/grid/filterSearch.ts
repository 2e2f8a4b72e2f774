import type { Character } from '../../api/types';

/** The episodes whose text contains the search, ignoring case, in the given order. */
export function episodesMatching(episodes: readonly string[], search: string): string[] {
  const needle = search.toLowerCase();
  return episodes.filter((episode) => episode.toLowerCase().includes(needle));
}

/** A character is found by its name, its actor's name or its role number. */
export function characterMatches(
  character: Pick<Character, 'character_name' | 'actor_name' | 'role_number'>,
  search: string,
): boolean {
  const needle = search.toLowerCase();
  return [character.character_name, character.actor_name, character.role_number].some(
    (text) => text != null && text.toLowerCase().includes(needle),
  );
}
