// Small PNG files built byte by byte, with real checksums, for the image steps.
import { deflateSync } from 'node:zlib';

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k += 1) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes: Uint8Array): number {
  let c = 0xffffffff;
  for (const byte of bytes) c = CRC_TABLE[(c ^ byte) & 0xff]! ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type: string, body: Uint8Array): Uint8Array {
  const out = new Uint8Array(12 + body.length);
  const view = new DataView(out.buffer);
  view.setUint32(0, body.length);
  out.set(Buffer.from(type, 'latin1'), 4);
  out.set(body, 8);
  view.setUint32(8 + body.length, crc32(out.subarray(4, 8 + body.length)));
  return out;
}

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
  const parts = [chunk('IHDR', header)];
  if (colorType === 3) parts.push(chunk('PLTE', new Uint8Array(256 * 3)));
  const step = Math.ceil(stream.length / idatChunks);
  for (let at = 0; at < stream.length; at += step) parts.push(chunk('IDAT', stream.subarray(at, at + step)));
  parts.push(chunk('IEND', new Uint8Array(0)));
  const file = Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), ...parts]);
  return { png: new Uint8Array(file), stream };
}
