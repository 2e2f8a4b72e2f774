import { describe, expect, it } from 'vitest';
import { createSerialQueue } from './serialQueue';

/** A promise settled from outside, to hold a task open. */
function gate<T = void>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

/** Lets already-settled steps of the queue run. */
async function flush() {
  for (let i = 0; i < 10; i += 1) await Promise.resolve();
}

describe('createSerialQueue', () => {
  it('runs tasks one at a time in the order queued', async () => {
    const queue = createSerialQueue();
    const log: string[] = [];
    const first = gate();
    const a = queue.enqueue('row:1', async () => {
      log.push('a start');
      await first.promise;
      log.push('a end');
      return 'A';
    });
    const b = queue.enqueue('row:2', async () => {
      log.push('b start');
      return 'B';
    });
    await flush();
    expect(log).toEqual(['a start']);
    first.resolve();
    expect(await Promise.all([a, b])).toEqual(['A', 'B']);
    expect(log).toEqual(['a start', 'a end', 'b start']);
  });

  it('a waiting key is not queued twice; a running key can be queued again and runs last', async () => {
    const queue = createSerialQueue();
    const log: string[] = [];
    const running = gate();
    const firstTask = queue.enqueue('row:1', async () => {
      log.push('row1 first');
      await running.promise;
    });
    await flush(); // row:1 has started and is no longer pending
    const waiting = queue.enqueue('row:2', async () => {
      log.push('row2');
      return 'first row2 task';
    });
    const again = queue.enqueue('row:2', async () => {
      log.push('row2 dropped');
      return 'second row2 task';
    });
    const rowOneAgain = queue.enqueue('row:1', async () => {
      log.push('row1 second');
    });
    expect(again).toBe(waiting);
    running.resolve();
    await Promise.all([firstTask, waiting, rowOneAgain]);
    expect(await again).toBe('first row2 task');
    expect(log).toEqual(['row1 first', 'row2', 'row1 second']);
  });

  it('a failing task rejects only its own callers and the next task still runs', async () => {
    const queue = createSerialQueue();
    const failing = queue.enqueue('delete:4', () => Promise.reject(new Error('locked')));
    const sameKey = queue.enqueue('delete:4', async () => 'never');
    const throwing = queue.enqueue('bulk-save', () => {
      throw new Error('sync throw');
    });
    const next = queue.enqueue('row:5', async () => 'saved');
    await expect(failing).rejects.toThrow('locked');
    await expect(sameKey).rejects.toThrow('locked');
    await expect(throwing).rejects.toThrow('sync throw');
    expect(await next).toBe('saved');
  });
});
