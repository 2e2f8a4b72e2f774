import { describe, expect, it } from 'vitest';
import type { FileLines } from '../api/bridge';
import { bytesToBinaryString } from './binaryString';
import { greyPngOfStrips } from './greyPng';
import { pngFile } from './png.testSupport';
import { readPngStream } from './pngStream';
import {
  createPdfDocument,
  documentLines,
  HeldImages,
  pageFormat,
  passThroughPng,
  type PdfDocumentLike,
} from './pdfDocument';

/** The file of `lines` as one character per byte. */
function fileText(lines: FileLines): string {
  return lines.map((line) => (typeof line === 'string' ? line : bytesToBinaryString(line))).join('\n');
}

// The smallest JPEG header the PDF library accepts: SOI, a baseline frame of
// 1 × 1 with three components, EOI.
const TINY_JPEG = new Uint8Array([
  0xff, 0xd8, 0xff, 0xc0, 0x00, 0x11, 0x08, 0x00, 0x01, 0x00, 0x01, 0x03, 0x01, 0x22, 0x00, 0x02, 0x11, 0x01, 0x03,
  0x11, 0x01, 0xff, 0xd9,
]);

describe('the PDF document', () => {
  it('makes px pages of A4 size in points, per page in its own orientation', async () => {
    const portrait = await createPdfDocument(pageFormat('portrait'));
    portrait.addImage(TINY_JPEG, 'JPEG', 0, 0, 794, 1122, 'a', 'FAST');
    portrait.addPage([794, 1122], 'portrait');
    const landscape = await createPdfDocument(pageFormat('landscape'));
    landscape.addImage(TINY_JPEG, 'JPEG', 0, 0, 1122, 794, 'a', 'FAST');

    const boxes = (doc: PdfDocumentLike) =>
      [...fileText(doc.lines()).matchAll(/\/MediaBox \[([^\]]*)\]/g)].map((m) => m[1]!.trim().split(/\s+/).map(Number));
    expect(boxes(portrait)).toEqual([
      [0, 0, 595.5, 841.5],
      [0, 0, 595.5, 841.5],
    ]);
    expect(boxes(landscape)).toEqual([[0, 0, 841.5, 595.5]]);
  });
});

/** The dictionary and the data of each image in a PDF file. */
function imagesOf(file: string) {
  return [
    ...file.matchAll(/<<\s*\/Type \/XObject\s*\/Subtype \/Image([\s\S]*?)>>\s*stream\r?\n([\s\S]*?)\r?\nendstream/g),
  ].map((m) => ({ dictionary: m[1]!.replace(/\s+/g, ' ').trim(), data: m[2]! }));
}

describe('the file of a document', () => {
  it("is the library's own file, taken as its lines, an image's data one of them", async () => {
    const { jsPDF } = await import('jspdf');
    const doc = new jsPDF({ unit: 'px', format: [794, 1122], hotfixes: ['px_scaling'] });
    doc.addImage(TINY_JPEG, 'JPEG', 0, 0, 794, 1122, 'a', 'FAST');
    doc.addPage([794, 1122], 'landscape');
    doc.text('Müller', 10, 10);
    const lines = documentLines(doc);
    expect(lines.join('\n')).toBe(doc.output());
    expect(lines).toContain(bytesToBinaryString(TINY_JPEG));
  });
});

describe('page images in the PDF', () => {
  it.each([
    ['an RGB PNG', () => pngFile({ width: 64, height: 48, idatChunks: 2 }), 'DeviceRGB', 3],
    [
      'a grey page PNG',
      () => {
        const rgba = new Uint8ClampedArray(64 * 48 * 4).map((_, k) => (k % 4 === 3 ? 255 : ((k >> 2) * 7) & 0xff));
        const png = greyPngOfStrips((y, rows) => rgba.subarray(y * 64 * 4, (y + rows) * 64 * 4), 64, 48)!;
        return { png, stream: readPngStream(png)!.data };
      },
      'DeviceGray',
      1,
    ],
  ])("holds %s's compressed rows as they are, read back by the PNG predictors", async (_, make, space, colors) => {
    const { png, stream } = make();
    const doc = await createPdfDocument(pageFormat('portrait'));
    doc.addImage(png, 'PNG', 0, 0, 794, 1122, 'page-1', 'FAST');
    const [image, ...others] = imagesOf(fileText(doc.lines()));
    expect(others).toEqual([]);
    expect(image!.data).toBe(bytesToBinaryString(stream));
    expect(image!.dictionary).toBe(
      `/Width 64 /Height 48 /ColorSpace /${space} /BitsPerComponent 8 ` +
        `/DecodeParms <</Predictor 15 /Colors ${colors} /BitsPerComponent 8 /Columns 64>> ` +
        `/Length ${stream.length} /Filter /FlateDecode`,
    );
  });

  it("gives the file's lines each page's rows as bytes, not as text", async () => {
    const streams = [pngFile({ width: 64, height: 48 }), pngFile({ width: 32, height: 16 })];
    const doc = await createPdfDocument(pageFormat('portrait'));
    streams.forEach(({ png }, k) => {
      if (k > 0) doc.addPage([794, 1122], 'portrait');
      doc.addImage(png, 'PNG', 0, 0, 794, 1122, `page-${k + 1}`, 'FAST');
    });
    const lines = doc.lines();
    expect(lines.filter((line) => line instanceof Uint8Array)).toEqual(streams.map(({ stream }) => stream));
    expect(lines.some((line) => typeof line === 'string' && line.includes('\0'))).toBe(false);
  });

  it('leaves a PNG with an alpha channel to the library, which keeps its pixels and its mask', async () => {
    const { png, stream } = pngFile({ width: 8, height: 8, colorType: 6 });
    const doc = await createPdfDocument(pageFormat('portrait'));
    doc.addImage(png, 'PNG', 0, 0, 794, 1122, 'page-1', 'FAST');
    const images = imagesOf(fileText(doc.lines()));
    expect(images.map((i) => i.dictionary)).toEqual([
      expect.stringContaining('/ColorSpace /DeviceRGB'),
      expect.stringContaining('/ColorSpace /DeviceGray'),
    ]);
    expect(images[0]!.data).not.toBe(bytesToBinaryString(stream));
  });
});

describe('held page images', () => {
  async function twinDocuments() {
    const { jsPDF } = await import('jspdf');
    return [0, 1].map(() => {
      const doc = new jsPDF({ unit: 'px', format: [794, 1122], hotfixes: ['px_scaling'] });
      doc.setFileId('00112233445566778899AABBCCDDEEFF');
      doc.setCreationDate(new Date(Date.UTC(2026, 0, 2, 3, 4, 5)));
      return doc;
    });
  }
  const pages = [
    pngFile({ width: 64, height: 48 }),
    pngFile({ width: 64, height: 48 }),
    pngFile({ width: 32, height: 16 }),
  ];

  it('make the file the library writes with the images as texts, each image put back as its own bytes', async () => {
    const [asTexts, asBytes] = await twinDocuments();
    const held = new HeldImages();
    const heldRows: Uint8Array[] = [];
    const documents = [
      [asTexts!, undefined],
      [asBytes!, (rows: Uint8Array) => (heldRows.push(rows), held.hold(rows))],
    ] as const;
    for (const [doc, holdRows] of documents) {
      const images = doc as unknown as { processPNG: Parameters<typeof passThroughPng>[0] };
      images.processPNG = passThroughPng(images.processPNG, holdRows);
      pages.forEach(({ png }, k) => {
        if (k > 0) doc.addPage([794, 1122], 'portrait');
        doc.addImage(png, 'PNG', 0, 0, 794, 1122, `page-${k + 1}`, 'FAST');
      });
    }
    const lines = documentLines(asBytes!, held);
    expect(fileText(lines)).toBe(asTexts!.output());
    const placed = lines.filter((line) => line instanceof Uint8Array);
    expect(placed).toHaveLength(3);
    placed.forEach((rows, k) => expect(rows).toBe(heldRows[k]));
  });

  it('fails rather than give a file without one of its page images', async () => {
    const [doc] = await twinDocuments();
    const held = new HeldImages();
    held.hold(pages[0]!.stream);
    expect(() => documentLines(doc!, held)).toThrow('The PDF library left out a page image');
  });
});
