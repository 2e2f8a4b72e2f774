import { describe, expect, it } from 'vitest';
import { bytesToBinaryString } from './binaryString';

function bytes(length: number): Uint8Array {
  const out = new Uint8Array(length);
  for (let i = 0; i < length; i += 1) out[i] = (i * 7 + 3) % 256;
  return out;
}

describe('binary string of bytes', () => {
  // The large ones cross several chunks and end on and off a chunk boundary.
  it.each([0, 1, 0x8000, 0x8000 * 3 + 17])('keeps each of %i bytes as one character', (length) => {
    const data = bytes(length);
    expect(bytesToBinaryString(data)).toBe(Buffer.from(data).toString('latin1'));
  });

  it('takes a view into a larger buffer by its own bytes only', () => {
    const whole = bytes(64);
    expect(bytesToBinaryString(whole.subarray(10, 20))).toBe(Buffer.from(whole.slice(10, 20)).toString('latin1'));
  });
});
