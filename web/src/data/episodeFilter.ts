// Episode filters. A selection is a set of trimmed episode texts; the empty
// set means no filter. Scenes without an episode always pass.
import { naturalCompare } from '../api/ordering';
import type { Scene } from '../api/types';

export type EpisodeSelection = ReadonlySet<string>;

export function collectEpisodes(scenes: readonly Pick<Scene, 'episode'>[]): string[] {
  const episodes = new Set<string>();
  for (const scene of scenes) {
    const episode = (scene.episode ?? '').trim();
    if (episode !== '') episodes.add(episode);
  }
  return [...episodes].sort(naturalCompare);
}

export function episodePasses(episode: string | null | undefined, selection: EpisodeSelection): boolean {
  if (selection.size === 0) return true;
  const trimmed = (episode ?? '').trim();
  return trimmed === '' || selection.has(trimmed);
}

export function filterScenesByEpisode<T extends Pick<Scene, 'episode'>>(scenes: T[], selection: EpisodeSelection): T[] {
  if (selection.size === 0) return scenes;
  return scenes.filter((scene) => episodePasses(scene.episode, selection));
}

export function filterEntriesByEpisode<T extends { scene: Pick<Scene, 'episode'> }>(
  entries: T[],
  selection: EpisodeSelection,
): T[] {
  if (selection.size === 0) return entries;
  return entries.filter((entry) => episodePasses(entry.scene.episode, selection));
}

/** With a selection, a day whose scenes are all filtered out disappears. */
export function filterDayGroupsByEpisode<G extends { scenes: { scene: Pick<Scene, 'episode'> }[] }>(
  groups: G[],
  selection: EpisodeSelection,
): G[] {
  if (selection.size === 0) return groups;
  return groups
    .map((group) => ({ ...group, scenes: filterEntriesByEpisode(group.scenes, selection) }))
    .filter((group) => group.scenes.length > 0);
}
