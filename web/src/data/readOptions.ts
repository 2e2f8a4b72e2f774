// How a query hook's reader may differ from the client's defaults.

/**
 * For a reader drawn inside a screen (or after a start-up) that asked for the
 * same entry already: it shares that answer instead of asking again as it
 * mounts later. Writes still refresh it, since their invalidations refetch
 * every reader. With nothing cached it asks as any reader does.
 */
export const askedByScreen = { refetchOnMount: false } as const;

/**
 * For a reader that shows a large list only in part (counts, chips): it takes
 * what is cached as it mounts and asks again only when a write has marked the
 * entry stale since it was read. With nothing cached it asks as any reader does.
 */
export const cachedUntilChanged = {
  refetchOnMount: (query: CachedEntry): boolean => query.state.isInvalidated,
} as const;

/** What a mount's refetch choice reads of a cache entry. */
interface CachedEntry {
  state: { isInvalidated: boolean };
}

export interface ReadOptions {
  refetchOnMount?: boolean | ((query: CachedEntry) => boolean);
  /** False holds the reader back: it shows what is cached and asks nothing. */
  enabled?: boolean;
}
