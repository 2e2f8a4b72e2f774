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

/**
 * The page images' rows, held as bytes: the library holds each as a text of
 * the same length that costs next to nothing (a repeated character, which
 * the engine keeps as a few joined pieces), and the file's lines get the bytes
 * back in its place. As texts a thousand pages' images would sit in the
 * script heap, which the engine lets grow to a multiple of what it holds.
 */
export class HeldImages {
  private readonly bytesOf = new Map<number, { standIn: string; rows: Uint8Array }[]>();
  private count = 0;

  /** The text the library holds for `rows`. */
  hold(rows: Uint8Array): string {
    const tag = `\0${this.count}\0`;
    // So short a stream is held as it is.
    if (rows.length <= tag.length) return bytesToBinaryString(rows);
    this.count += 1;
    const standIn = tag + '\0'.repeat(rows.length - tag.length);
    const sameLength = this.bytesOf.get(rows.length) ?? [];
    sameLength.push({ standIn, rows });
    this.bytesOf.set(rows.length, sameLength);
    return standIn;
  }

  /** `lines` with each held image's bytes in place of its stand-in. */
  restore(lines: string[]): FileLines {
    let restored = 0;
    const file: FileLines = lines.map((line) => {
      // Compared by length first: only an image's own stand-in is as long
      // and starts with its tag.
      const held = this.bytesOf.get(line.length)?.find((image) => image.standIn === line);
      if (!held) return line;
      restored += 1;
      return held.rows;
    });
    if (restored !== this.count) throw new Error('The PDF library left out a page image');
    return file;
  }
}

type JsPdfDocument = InstanceType<typeof import('jspdf').jsPDF>;

interface OutputDestination {
  __private__: {
    setCustomOutputDestination(lines: string[]): void;
    resetCustomOutputDestination(): void;
  };
}

/**
 * The file as the library writes it, line by line, before it joins the lines
 * into one text: a combined export's file is hundreds of MB, and the joined
 * text would be one more copy of it.
 */
export function documentLines(doc: JsPdfDocument): string[] {
  const lines: string[] = [];
  const output = (doc as unknown as OutputDestination).__private__;
  output.setCustomOutputDestination(lines);
  try {
    doc.output();
  } finally {
    output.resetCustomOutputDestination();
  }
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
    lines: () => held.restore(documentLines(doc)),
  };
}
