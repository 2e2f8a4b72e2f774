import { describe, expect, it } from 'vitest';
import { bytesToBase64, bytesToBase64Fallback } from './base64';

function bytes(length: number): Uint8Array {
  const out = new Uint8Array(length);
  for (let i = 0; i < length; i += 1) out[i] = (i * 7 + 3) % 256;
  return out;
}

describe('Base64 of a file', () => {
  // 0..5 cover every padding case; the large one crosses several chunks and
  // ends off a chunk boundary.
  const cases = [0, 1, 2, 3, 4, 5, 0x8000, 0x8000 * 3 + 17];
  it.each(cases)('encodes %i bytes like the standard encoder, with padding', (length) => {
    const data = bytes(length);
    const expected = Buffer.from(data).toString('base64');
    expect(bytesToBase64Fallback(data)).toBe(expected);
    expect(bytesToBase64(data)).toBe(expected);
  });

  it('encodes a view into a larger buffer by its own bytes only', () => {
    const whole = bytes(64);
    const view = whole.subarray(10, 20);
    expect(bytesToBase64(view)).toBe(Buffer.from(whole.slice(10, 20)).toString('base64'));
  });
});
