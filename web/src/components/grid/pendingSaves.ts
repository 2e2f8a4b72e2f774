// Every table that may still have saves to send, so that closing the window
// or the project can first wait for them.

type Flush = () => Promise<boolean>;

const flushers = new Set<Flush>();

declare global {
  interface Window {
    /** Called by the host before the window closes; resolves to false when a save failed. */
    __quillamoreFlushPendingSaves?: () => Promise<boolean>;
  }
}

/** Adds a table's flush; the returned function takes it away again. */
export function registerPendingSaves(flush: Flush): () => void {
  flushers.add(flush);
  return () => {
    flushers.delete(flush);
  };
}

/**
 * Sends every pending save of every table and resolves once all are stored
 * (true) or some failed (false). The focused cell is left first, so the text
 * being typed is committed and saved too.
 */
export async function flushPendingSaves(): Promise<boolean> {
  const focused = document.activeElement;
  if (focused instanceof HTMLElement) focused.blur();
  const results = await Promise.all([...flushers].map((flush) => flush()));
  return results.every(Boolean);
}

/** Any save still queued or running: leaving the page now would drop it. */
let busyCount = 0;
let whenIdle: (() => void)[] = [];
export function markSavesBusy(delta: number): void {
  busyCount += delta;
  if (busyCount > 0) return;
  const waiting = whenIdle;
  whenIdle = [];
  for (const resolve of waiting) resolve();
}
export function hasBusySaves(): boolean {
  return busyCount > 0;
}

/**
 * Resolves once no table has a save queued or running, also those of tables
 * already gone; a table built from the stored rows waits for it, or it would
 * miss what they were still saving.
 */
export function savesSettled(): Promise<void> {
  if (busyCount <= 0) return Promise.resolve();
  return new Promise((resolve) => whenIdle.push(resolve));
}

export function installPendingSavesHook(): void {
  window.__quillamoreFlushPendingSaves = flushPendingSaves;
  // A reload or navigation cannot wait for a save; the browser asks first instead.
  window.addEventListener('beforeunload', (event) => {
    if (!hasBusySaves()) return;
    event.preventDefault();
  });
}
