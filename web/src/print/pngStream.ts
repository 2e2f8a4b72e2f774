// A PNG's pixel data is one zlib stream of filtered rows, the same form a PDF
// image takes with the Flate filter and the PNG predictors. A page image the
// browser has already compressed can so go into the PDF as it is, instead of
// being inflated, filtered and deflated again.
import { PNG_SIGNATURE } from './pngChunk';

/** The compressed pixel rows of an 8-bit, non-interlaced grey or RGB PNG. */
export interface PngStream {
  width: number;
  height: number;
  /** 1 for grey, 3 for RGB. */
  colors: 1 | 3;
  /** The concatenated IDAT data: zlib, each row led by its filter byte. */
  data: Uint8Array;
}

const COLORS_OF_TYPE: Record<number, 1 | 3> = { 0: 1, 2: 3 };

function chunkType(png: Uint8Array, at: number): string {
  return String.fromCharCode(png[at + 4]!, png[at + 5]!, png[at + 6]!, png[at + 7]!);
}

/**
 * The pixel stream of `png`, or undefined when the PDF cannot take it as it
 * is: no PNG, another bit depth, a palette, an alpha channel or interlacing.
 */
export function readPngStream(png: Uint8Array): PngStream | undefined {
  if (png.length < 33 || PNG_SIGNATURE.some((byte, k) => png[k] !== byte)) return undefined;
  const view = new DataView(png.buffer, png.byteOffset, png.byteLength);
  if (chunkType(png, 8) !== 'IHDR') return undefined;
  const width = view.getUint32(16);
  const height = view.getUint32(20);
  const [depth, colorType, , , interlace] = png.subarray(24, 29);
  const colors = COLORS_OF_TYPE[colorType!];
  if (depth !== 8 || colors === undefined || interlace !== 0 || width === 0 || height === 0) return undefined;

  const parts: Uint8Array[] = [];
  let size = 0;
  for (let at = 8; at + 12 <= png.length;) {
    const length = view.getUint32(at);
    const type = chunkType(png, at);
    if (at + 12 + length > png.length) return undefined;
    if (type === 'IDAT') {
      parts.push(png.subarray(at + 8, at + 8 + length));
      size += length;
    } else if (type === 'IEND') {
      break;
    }
    at += 12 + length;
  }
  if (size === 0) return undefined;
  const data = parts.length === 1 ? parts[0]! : new Uint8Array(size);
  if (parts.length > 1) {
    let offset = 0;
    for (const part of parts) {
      data.set(part, offset);
      offset += part.length;
    }
  }
  return { width, height, colors, data };
}

/** The PDF image parameters that read the rows back: PNG predictors, chosen per row. */
export function pngDecodeParameters(stream: Pick<PngStream, 'width' | 'colors'>): string {
  return `/Predictor 15 /Colors ${stream.colors} /BitsPerComponent 8 /Columns ${stream.width}`;
}
