import { describe, expect, it } from 'vitest';
import { pngFile } from './png.testSupport';
import { readPngStream } from './pngStream';

describe('the compressed rows of a PNG', () => {
  it.each([
    ['RGB', { width: 5, height: 3, colorType: 2 }, 3],
    ['grey', { width: 4, height: 2, colorType: 0 }, 1],
    ['RGB over several IDAT chunks', { width: 40, height: 30, colorType: 2, idatChunks: 3 }, 3],
  ])('are taken whole from a %s image', (_, fixture, colors) => {
    const { png, stream } = pngFile(fixture);
    expect(readPngStream(png)).toEqual({ width: fixture.width, height: fixture.height, colors, data: stream });
  });

  it.each([
    ['an alpha channel', { width: 2, height: 2, colorType: 6 }],
    ['a palette', { width: 2, height: 2, colorType: 3 }],
    ['16 bits a sample', { width: 2, height: 2, colorType: 2, depth: 16 }],
    ['interlacing', { width: 2, height: 2, colorType: 2, interlace: 1 }],
  ])('are not taken from an image with %s', (_, fixture) => {
    expect(readPngStream(pngFile(fixture).png)).toBeUndefined();
  });

  it('are not taken from a file that is no PNG or is cut short', () => {
    const { png } = pngFile({ width: 8, height: 8 });
    expect(readPngStream(new Uint8Array([0xff, 0xd8, 0xff, 0xe0, ...png.subarray(4)]))).toBeUndefined();
    expect(readPngStream(png.subarray(0, png.length - 20))).toBeUndefined();
  });
});
