import { describe, expect, it } from 'vitest';
import { releaseBuffer } from './releaseBuffer';

describe('releaseBuffer', () => {
  it('empties the view and every other view of its buffer', () => {
    const bytes = new Uint8Array(64).fill(7);
    const other = new Uint8ClampedArray(bytes.buffer, 16, 8);
    releaseBuffer(bytes.subarray(4, 8));
    expect([bytes.length, other.length, bytes.buffer.byteLength]).toEqual([0, 0, 0]);
  });

  it('leaves an empty or already released buffer as it is', () => {
    const bytes = new Uint8Array(8);
    releaseBuffer(bytes);
    expect(() => releaseBuffer(bytes)).not.toThrow();
    expect(() => releaseBuffer(new Uint8Array(0))).not.toThrow();
  });
});
