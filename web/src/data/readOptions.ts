// How a query hook's reader may differ from the client's defaults.

/**
 * For a reader drawn inside a screen (or after a start-up) that asked for the
 * same entry already: it shares that answer instead of asking again as it
 * mounts later. Writes still refresh it, since their invalidations refetch
 * every reader. With nothing cached it asks as any reader does.
 */
export const askedByScreen = { refetchOnMount: false } as const;

export interface ReadOptions {
  refetchOnMount?: boolean;
  /** False holds the reader back: it shows what is cached and asks nothing. */
  enabled?: boolean;
}
