// Start-up asks for the lists the project's first screen (Scenes) draws from
// as soon as the project has opened, while the screens are still loading,
// into the same cache entries that screen reads.
import type { QueryClient, QueryKey } from '@tanstack/react-query';
import {
  allCharactersRead,
  allLocationDetailsRead,
  locationsRead,
  projectOverviewRead,
  projectSettingsRead,
  scenesRead,
  storyDaysRead,
} from './queries';

const firstScreenReads: { queryKey: QueryKey; queryFn: () => Promise<unknown> }[] = [
  scenesRead,
  storyDaysRead,
  projectOverviewRead,
  locationsRead,
  allLocationDetailsRead,
  allCharactersRead,
  projectSettingsRead,
];

// Until the first screen has mounted its readers, they take these answers as
// fresh instead of asking again as they mount. A write still marks them stale
// (invalidation does whatever the stale time), so nothing old is shown after it.
let heldForFirstScreen = false;
const heldStaleTime = () => (heldForFirstScreen ? Infinity : 0);

export function askFirstScreenReads(client: QueryClient): void {
  heldForFirstScreen = true;
  for (const read of firstScreenReads) {
    client.setQueryDefaults(read.queryKey, { staleTime: heldStaleTime });
    void client.prefetchQuery(read);
  }
}

/** The first screen's readers have mounted: from now on a reader asks as it mounts. */
export function releaseFirstScreenReads(): void {
  heldForFirstScreen = false;
}
