// A page whose every pixel is grey (red, green and blue alike, as dark text and
// light rules on white are) needs one channel, not three: a grey image holds
// the same pixels in a third of the samples, and its file is some three times
// smaller. The browser's encoder writes colour images only, so grey pages are
// written here, as 8-bit grey PNGs.
import { Zlib } from 'fflate';
import { PNG_SIGNATURE, pngChunk } from './pngChunk';

// Whether a 32-bit word read from RGBA bytes holds red in its low byte.
const LITTLE_ENDIAN = new Uint8Array(new Uint32Array([1]).buffer)[0] === 1;

/**
 * The rows of an opaque RGBA image as a grey image's, each led by its filter
 * byte (0: the samples as they are, which compresses text on white best), or
 * undefined as soon as a pixel has colour. Written into `into` when given
 * (it must hold `(width + 1) * height` bytes).
 */
export function greyRows(
  rgba: Uint8Array | Uint8ClampedArray,
  width: number,
  height: number,
  into?: Uint8Array,
): Uint8Array | undefined {
  // A pixel at a time as one word (the bytes start at a multiple of 4, as
  // image data's do): a page has millions of them.
  const pixels = new Uint32Array(rgba.buffer, rgba.byteOffset, width * height);
  const size = (width + 1) * height;
  const rows = into ? into.subarray(0, size) : new Uint8Array(size);
  let from = 0;
  let to = 0;
  for (let y = 0; y < height; y += 1) {
    rows[to++] = 0;
    for (let end = from + width; from < end; from += 1) {
      const pixel = pixels[from]!;
      // Red equals green and green equals blue.
      const apart = LITTLE_ENDIAN ? (pixel ^ (pixel >>> 8)) & 0xffff : (pixel ^ (pixel << 8)) & 0xffff0000;
      if (apart !== 0) return undefined;
      rows[to++] = LITTLE_ENDIAN ? pixel : pixel >>> 24;
    }
  }
  return rows;
}

/**
 * Pixel rows read back at a time. A page's pixels read at once are a
 * page-sized copy (14 MB at the capture scale) made and dropped for every
 * page, and one that a collection finds still in use outlives it until the
 * engine's next full collection, which in a large session comes hundreds of
 * pages later: the web process grew by some 5 MB a page so.
 */
export const STRIP_ROWS = 64;

/** Reads `rows` rows of opaque RGBA pixels from row `y`. */
export type ReadStrip = (y: number, rows: number) => Uint8Array | Uint8ClampedArray;

function joined(parts: readonly Uint8Array[]): Uint8Array {
  const whole = new Uint8Array(parts.reduce((size, part) => size + part.length, 0));
  let at = 0;
  for (const part of parts) {
    whole.set(part, at);
    at += part.length;
  }
  return whole;
}

/**
 * An 8-bit grey PNG of the image that `read` gives a strip at a time, or
 * undefined as soon as a pixel has colour. Each strip's rows are compressed as
 * they come, at zlib level 1: the fastest, and within a few per cent of the
 * densest on pages.
 */
export function greyPngOfStrips(read: ReadStrip, width: number, height: number): Uint8Array | undefined {
  const compressed: Uint8Array[] = [];
  const zlib = new Zlib({ level: 1 }, (chunk) => compressed.push(chunk));
  // One buffer for every strip's rows: the compressor copies what it is given.
  const strip = new Uint8Array((width + 1) * Math.min(STRIP_ROWS, height));
  for (let y = 0; y < height; y += STRIP_ROWS) {
    const rows = Math.min(STRIP_ROWS, height - y);
    const grey = greyRows(read(y, rows), width, rows, strip);
    if (!grey) return undefined;
    zlib.push(grey, y + rows >= height);
  }
  const header = new Uint8Array(13);
  const view = new DataView(header.buffer);
  view.setUint32(0, width);
  view.setUint32(4, height);
  // 8 bits, grey, deflate, filtered per row, not interlaced.
  header.set([8, 0, 0, 0, 0], 8);
  return joined([PNG_SIGNATURE, pngChunk('IHDR', header), pngChunk('IDAT', joined(compressed)), pngChunk('IEND')]);
}
