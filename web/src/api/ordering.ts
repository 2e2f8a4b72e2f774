// Display orderings of texts and scenes. The backend orders scenes by position;
// people read scene numbers and episodes naturally (2 before 10).
import type { Scene } from './types';

const RUN = /[0-9]+|[^0-9]+/g;
const DIGITS = /^[0-9]+$/;

function runsOf(text: string): string[] {
  return text.match(RUN) ?? [];
}

/** Compares two texts run by run: digit runs as numbers, other runs by locale. */
export function naturalCompare(a: string, b: string): number {
  const left = runsOf(a);
  const right = runsOf(b);
  const count = Math.max(left.length, right.length);
  for (let i = 0; i < count; i += 1) {
    const x = left[i] ?? '';
    const y = right[i] ?? '';
    if (DIGITS.test(x) && DIGITS.test(y)) {
      // BigInt keeps long digit runs exact; 01 and 1 tie.
      const diff = BigInt(x) - BigInt(y);
      if (diff !== 0n) return Number(diff);
      continue;
    }
    const result = x.localeCompare(y);
    if (result !== 0) return result;
  }
  return 0;
}

/** Orders by episode (none last), then by scene number as typed. */
export function compareEpisodeAndNumber(episodeA: string, numberA: string, episodeB: string, numberB: string): number {
  const a = episodeA.trim();
  const b = episodeB.trim();
  if (a !== b) {
    if (a === '') return 1;
    if (b === '') return -1;
    const byEpisode = naturalCompare(a, b);
    if (byEpisode !== 0) return byEpisode;
  }
  return naturalCompare(numberA, numberB);
}

export function compareScenes(a: Scene, b: Scene): number {
  return compareEpisodeAndNumber(a.episode ?? '', a.scene_number, b.episode ?? '', b.scene_number);
}

/** A new list sorted by scene; the sort is stable, so ties keep the backend's order. */
export function sortEntriesByScene<T extends { scene: Scene }>(entries: readonly T[]): T[] {
  return [...entries].sort((x, y) => compareScenes(x.scene, y.scene));
}
