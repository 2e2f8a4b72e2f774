// One owner's saves and deletions run strictly one after another, in the
// order queued, so that they reach the backend without overlapping.

export interface SerialQueue {
  /**
   * Queues a task under a key. While a task of the same key waits to start,
   * the waiting task's promise is returned and the new task is dropped: the
   * waiting task reads the rows when it starts, so it saves the newer state.
   */
  enqueue<T>(key: string, task: () => Promise<T>): Promise<T>;
  /** Settles once every task queued so far has ended. */
  settled(): Promise<void>;
}

export function createSerialQueue(): SerialQueue {
  let tail: Promise<void> = Promise.resolve();
  const pending = new Map<string, Promise<unknown>>();

  return {
    enqueue<T>(key: string, task: () => Promise<T>): Promise<T> {
      const waiting = pending.get(key);
      if (waiting) return waiting as Promise<T>;
      const step = tail.then(() => {
        pending.delete(key);
        return task();
      });
      pending.set(key, step);
      // A failure rejects only its own caller; the queue goes on.
      tail = step.then(
        () => undefined,
        () => undefined,
      );
      return step;
    },
    settled: () => tail,
  };
}
