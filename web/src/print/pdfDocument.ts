// The PDF library as the writer uses it: pages of one image each, in CSS px,
// and the file taken as its lines, with the page images' bytes among them.
import type { FileLines } from '../api/bridge';
import { bytesToBinaryString } from './binaryString';
import { LANDSCAPE_PAGE, PORTRAIT_PAGE } from './geometry';
import { pngDecodeParameters, readPngStream } from './pngStream';

export type PdfOrientation = 'portrait' | 'landscape';

export interface PdfPageFormat {
  width: number;
  height: number;
  orientation: PdfOrientation;
}

export function pageFormat(orientation: PdfOrientation | undefined): PdfPageFormat {
  return orientation === 'landscape'
    ? { ...LANDSCAPE_PAGE, orientation: 'landscape' }
    : { ...PORTRAIT_PAGE, orientation: 'portrait' };
}

/** What the writer needs of the PDF library. */
export interface PdfDocumentLike {
  addPage(format: number[], orientation: PdfOrientation): unknown;
  addImage(
    data: Uint8Array,
    format: string,
    x: number,
    y: number,
    width: number,
    height: number,
    alias?: string,
    compression?: 'NONE' | 'FAST' | 'MEDIUM' | 'SLOW',
  ): unknown;
  /** The whole file, taken last: the document draws nowhere afterwards. */
  lines(): FileLines;
}

type PngProcessor = (data: Uint8Array, index: number, alias: string, compression: string) => unknown;

/**
 * The PDF library's own PNG step inflates the pixels, filters and deflates
 * them again; a grey or RGB PNG's compressed rows are already what a PDF
 * image holds, so they go in as they are, as the text `holdRows` gives for
 * them. The result is what the library's image step returns; any other PNG
 * takes the library's way.
 */
export function passThroughPng(
  libraryPng: PngProcessor,
  holdRows: (rows: Uint8Array) => string = bytesToBinaryString,
): PngProcessor {
  return function (this: unknown, data, index, alias, compression) {
    const stream = readPngStream(data);
    if (!stream) return libraryPng.call(this, data, index, alias, compression);
    return {
      alias,
      index,
      data: holdRows(stream.data),
      width: stream.width,
      height: stream.height,
      bitsPerComponent: 8,
      colorSpace: stream.colors === 3 ? 'DeviceRGB' : 'DeviceGray',
      filter: 'FlateDecode',
      decodeParameters: pngDecodeParameters(stream),
    };
  };
}

// Texts joined of long texts are kept as their pieces until read, so a run
// of zeros built by doubling costs a few pieces whatever its length (a
// repeat may be written out in full).
const ZERO_RUNS = ['\0'];

function zeros(length: number): string {
  let text = '';
  for (let bit = 0; length >> bit > 0; bit += 1) {
    ZERO_RUNS[bit] ??= ZERO_RUNS[bit - 1]! + ZERO_RUNS[bit - 1]!;
    if ((length >> bit) & 1) text += ZERO_RUNS[bit];
  }
  return text;
}

/** What the writer reads of one stream the library writes. */
export interface StreamOptions {
  data?: string;
  additionalKeyValues?: { key: string; value: unknown }[];
}

function isImageStream(options: StreamOptions): boolean {
  return options.additionalKeyValues?.some(({ key, value }) => key === 'Subtype' && value === '/Image') ?? false;
}

/**
 * The page images' rows, held as bytes: the library holds each as a run of
 * zeros of the same length, which costs next to nothing, and the file's lines
 * get the bytes back in its place. As texts a thousand pages' images would
 * sit in the script heap, which the engine lets grow to a multiple of what it
 * holds. The library writes its images in the order they were added.
 */
export class HeldImages {
  private readonly rows: Uint8Array[] = [];
  private written = 0;

  /** The text the library holds for `rows`. */
  hold(rows: Uint8Array): string {
    this.rows.push(rows);
    return zeros(rows.length);
  }

  /** The rows of the stream just written with `options`, when it is the next held image's. */
  take(options: StreamOptions): Uint8Array | undefined {
    const next = this.rows[this.written];
    if (!next || !isImageStream(options) || options.data?.length !== next.length) return undefined;
    this.written += 1;
    return next;
  }

  /** Fails rather than let a file go without one of its page images. */
  checkAllTaken(): void {
    if (this.written !== this.rows.length) throw new Error('The PDF library left out a page image');
  }
}

type JsPdfDocument = InstanceType<typeof import('jspdf').jsPDF>;

interface LibraryOutput {
  internal: { putStream(options: StreamOptions): void };
  __private__: {
    setCustomOutputDestination(lines: FileLines): void;
    resetCustomOutputDestination(): void;
  };
}

/**
 * The file as the library writes it, line by line, before it joins the lines
 * into one text: a combined export's file is hundreds of MB, and the joined
 * text would be one more copy of it. Each image of `held` is put in as its
 * bytes, in the line between "stream" and "endstream" that its stand-in took.
 */
export function documentLines(doc: JsPdfDocument, held = new HeldImages()): FileLines {
  const lines: FileLines = [];
  const library = doc as unknown as LibraryOutput;
  const putStream = library.internal.putStream;
  // The library writes images through this entry, looked up at each image.
  library.internal.putStream = (options) => {
    putStream(options);
    const rows = held.take(options);
    if (!rows) return;
    if (lines[lines.length - 1] !== 'endstream')
      throw new Error('The PDF library wrote a page image in a form not known');
    lines[lines.length - 2] = rows;
  };
  library.__private__.setCustomOutputDestination(lines);
  try {
    doc.output();
  } finally {
    library.__private__.resetCustomOutputDestination();
    library.internal.putStream = putStream;
  }
  held.checkAllTaken();
  return lines;
}

/**
 * A PDF document measured in CSS px. Without the px hotfix jsPDF takes a px as
 * 96/72 pt and the pages come out a third larger than A4; with it 794 × 1122
 * px is A4 exactly. The library is loaded on the first export.
 */
export async function createPdfDocument(format: PdfPageFormat): Promise<PdfDocumentLike> {
  const { jsPDF } = await import('jspdf');
  const doc: JsPdfDocument = new jsPDF({
    orientation: format.orientation,
    unit: 'px',
    format: [format.width, format.height],
    hotfixes: ['px_scaling'],
  });
  const held = new HeldImages();
  // The library calls its image steps on the document, so this one holds for
  // this document only.
  const images = doc as unknown as { processPNG: PngProcessor };
  images.processPNG = passThroughPng(images.processPNG, (rows) => held.hold(rows));
  return {
    addPage: (pageSize, orientation) => doc.addPage(pageSize, orientation),
    addImage: (...image) => doc.addImage(...image),
    lines: () => documentLines(doc, held),
  };
}
