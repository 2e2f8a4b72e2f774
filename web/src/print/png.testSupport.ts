// Small PNG files built byte by byte, with real checksums, for the image steps.
import { deflateSync } from 'node:zlib';
import { PNG_SIGNATURE, pngChunk } from './pngChunk';

export interface PngFixture {
  width: number;
  height: number;
  /** 0 grey, 2 RGB, 3 palette, 6 RGBA. */
  colorType?: number;
  depth?: number;
  interlace?: number;
  /** The compressed rows are split over this many IDAT chunks. */
  idatChunks?: number;
}

const CHANNELS: Record<number, number> = { 0: 1, 2: 3, 3: 1, 6: 4 };

/** A PNG of a diagonal pattern, and its compressed rows as one stream. */
export function pngFile({ width, height, colorType = 2, depth = 8, interlace = 0, idatChunks = 1 }: PngFixture) {
  const rowLength = (width * CHANNELS[colorType]! * depth) / 8;
  const rows = new Uint8Array((rowLength + 1) * height);
  for (let y = 0; y < height; y += 1) {
    rows[y * (rowLength + 1)] = 0;
    for (let x = 0; x < rowLength; x += 1) rows[y * (rowLength + 1) + 1 + x] = (x * 37 + y * 11) & 0xff;
  }
  const stream = new Uint8Array(deflateSync(rows));
  const header = new Uint8Array(13);
  const view = new DataView(header.buffer);
  view.setUint32(0, width);
  view.setUint32(4, height);
  header.set([depth, colorType, 0, 0, interlace], 8);
  const parts = [pngChunk('IHDR', header)];
  if (colorType === 3) parts.push(pngChunk('PLTE', new Uint8Array(256 * 3)));
  const step = Math.ceil(stream.length / idatChunks);
  for (let at = 0; at < stream.length; at += step) parts.push(pngChunk('IDAT', stream.subarray(at, at + step)));
  parts.push(pngChunk('IEND', new Uint8Array(0)));
  const file = Buffer.concat([PNG_SIGNATURE, ...parts]);
  return { png: new Uint8Array(file), stream };
}
