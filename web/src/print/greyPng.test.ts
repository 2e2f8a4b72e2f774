import { decode } from 'fast-png';
import { describe, expect, it, vi } from 'vitest';
import { greyPngOfStrips, greyRows, STRIP_ROWS } from './greyPng';
import { readPngStream } from './pngStream';

/** An opaque RGBA image of `width` × `height` whose pixel k is grey k·29 mod 256, but for `coloured`. */
function page(width: number, height: number, coloured?: { pixel: number; rgb: [number, number, number] }) {
  const rgba = new Uint8ClampedArray(width * height * 4);
  const greys = new Uint8Array(width * height);
  for (let k = 0; k < width * height; k += 1) {
    greys[k] = (k * 29) & 0xff;
    rgba.set([greys[k]!, greys[k]!, greys[k]!, 255], k * 4);
  }
  if (coloured) rgba.set(coloured.rgb, coloured.pixel * 4);
  return { rgba, greys };
}

describe('grey page images', () => {
  it('hold the same pixels in one channel, as a PNG the PDF takes as it is, read and compressed a strip at a time', () => {
    const [width, height] = [37, 2 * STRIP_ROWS + 5];
    const { rgba, greys } = page(width, height);
    const strips: [number, number][] = [];
    const png = greyPngOfStrips(
      (y, rows) => {
        strips.push([y, rows]);
        return rgba.slice(y * width * 4, (y + rows) * width * 4);
      },
      width,
      height,
    );
    expect(strips).toEqual([
      [0, STRIP_ROWS],
      [STRIP_ROWS, STRIP_ROWS],
      [2 * STRIP_ROWS, 5],
    ]);
    // An independent decoder, which checks every chunk's checksum.
    const decoded = decode(png!);
    expect({ width: decoded.width, height: decoded.height, channels: decoded.channels, depth: decoded.depth }).toEqual({
      width,
      height,
      channels: 1,
      depth: 8,
    });
    expect(Array.from(decoded.data)).toEqual(Array.from(greys));
    expect(readPngStream(png!)).toMatchObject({ width, height, colors: 1 });
  });

  it('stop at the first strip with colour', () => {
    const [width, height] = [8, 3 * STRIP_ROWS];
    const { rgba } = page(width, height, { pixel: width * (STRIP_ROWS + 1), rgb: [1, 2, 3] });
    const read = vi.fn((y: number, rows: number) => rgba.slice(y * width * 4, (y + rows) * width * 4));
    expect(greyPngOfStrips(read, width, height)).toBeUndefined();
    expect(read).toHaveBeenCalledTimes(2);
  });

  it.each([
    ['red apart from green in the last pixel', { pixel: 12 * 7 - 1, rgb: [10, 11, 10] as [number, number, number] }],
    ['blue apart from the others in the first pixel', { pixel: 0, rgb: [0, 0, 1] as [number, number, number] }],
    ['green apart in a middle pixel', { pixel: 40, rgb: [200, 90, 200] as [number, number, number] }],
  ])('are not made of a page with %s', (_, coloured) => {
    expect(greyRows(page(12, 7, coloured).rgba, 12, 7)).toBeUndefined();
  });
});
