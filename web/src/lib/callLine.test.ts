import { describe, expect, it } from 'vitest';
import { createCallLine } from './callLine';

function later<T>() {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

describe('createCallLine', () => {
  it('sends calls in the order added without waiting for answers, holding back only behind what a call needs', async () => {
    const line = createCallLine();
    const sent: string[] = [];
    const answers = new Map<string, ReturnType<typeof later<number>>>();
    const call = (name: string) => () => {
      sent.push(name);
      const answer = later<number>();
      answers.set(name, answer);
      return answer.promise;
    };
    const first = line.send(call('insert 1'));
    line.send(call('location 1'));
    const update = line.send(call('update 1'), first);
    line.send(call('insert 2'), first);
    await settle();
    // Nothing after the update goes before it, and the update waits for the insert's answer.
    expect(sent).toEqual(['insert 1', 'location 1']);
    answers.get('insert 1')!.resolve(50);
    await settle();
    expect(sent).toEqual(['insert 1', 'location 1', 'update 1', 'insert 2']);
    answers.get('update 1')!.resolve(7);
    await expect(update).resolves.toBe(7);
  });

  it('a call whose needs failed is not sent and fails with them; the calls after it still go', async () => {
    const line = createCallLine();
    const sent: string[] = [];
    const failed = line.send(() => Promise.reject(new Error('refused')));
    const dependent = line.send(() => {
      sent.push('dependent');
      return Promise.resolve();
    }, failed);
    const next = line.send(() => {
      sent.push('next');
      return Promise.resolve('ok');
    });
    await expect(dependent).rejects.toThrow('refused');
    await expect(next).resolves.toBe('ok');
    expect(sent).toEqual(['next']);
  });
});
