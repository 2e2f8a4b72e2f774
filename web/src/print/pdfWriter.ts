// Writes one PDF file from the page boxes in a container: one image per page,
// handed to the backend as Base64.
import { errorText } from '../api/errorText';
import { savePdfToPath } from '../api/commands';
import { bytesToBase64 } from './base64';
import { encodePageImage, renderSection } from './capture';
import { LANDSCAPE_PAGE, PORTRAIT_PAGE } from './geometry';

export type PdfOrientation = 'portrait' | 'landscape';

export interface PdfPageFormat {
  width: number;
  height: number;
  orientation: PdfOrientation;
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
  output(type: 'arraybuffer'): ArrayBuffer;
}

export interface PdfWriterDeps {
  renderSection(section: HTMLElement, pageWidth: number): Promise<HTMLCanvasElement>;
  encodeImage(canvas: HTMLCanvasElement): Promise<Uint8Array>;
  createDocument(format: PdfPageFormat): Promise<PdfDocumentLike>;
  save(path: string, data: string): Promise<unknown>;
}

export function pageFormat(orientation: PdfOrientation | undefined): PdfPageFormat {
  return orientation === 'landscape'
    ? { ...LANDSCAPE_PAGE, orientation: 'landscape' }
    : { ...PORTRAIT_PAGE, orientation: 'portrait' };
}

/**
 * A PDF document measured in CSS px. Without the px hotfix jsPDF takes a px as
 * 96/72 pt and the pages come out a third larger than A4; with it 794 × 1122
 * px is A4 exactly. The library is loaded on the first export.
 */
export async function createPdfDocument(format: PdfPageFormat): Promise<PdfDocumentLike> {
  const { jsPDF } = await import('jspdf');
  return new jsPDF({
    orientation: format.orientation,
    unit: 'px',
    format: [format.width, format.height],
    hotfixes: ['px_scaling'],
  });
}

export const defaultPdfWriterDeps: PdfWriterDeps = {
  renderSection: (section, pageWidth) => renderSection(section, pageWidth),
  encodeImage: encodePageImage,
  createDocument: createPdfDocument,
  save: savePdfToPath,
};

export interface WritePdfOptions {
  orientation?: PdfOrientation;
}

/** The page boxes of the container in document order, or the container itself. */
export function pdfSections(container: HTMLElement): HTMLElement[] {
  const marked = Array.from(container.querySelectorAll<HTMLElement>('[data-pdf-section]'));
  if (marked.length > 0) return marked;
  // An empty container is no page: there is nothing to render.
  const hasContent = container.children.length > 0 || (container.textContent ?? '').trim() !== '';
  return hasContent ? [container] : [];
}

/** One PDF file being built page by page. */
export interface PdfBuilder {
  /** Captures one page box as the next page; false when its image was empty. */
  addSection(section: HTMLElement): Promise<boolean>;
  /** Writes the file at `path`; does nothing when no page was placed. */
  save(path: string): Promise<void>;
}

export function startPdf(options: WritePdfOptions = {}, deps: PdfWriterDeps = defaultPdfWriterDeps): PdfBuilder {
  const format = pageFormat(options.orientation);
  let doc: PdfDocumentLike | null = null;
  let placed = 0;
  return {
    async addSection(section) {
      const canvas = await deps.renderSection(section, format.width);
      if (canvas.width === 0 || canvas.height === 0) return false;
      const image = await deps.encodeImage(canvas);
      // A page image at scale 2 holds megabytes of pixels; only its PNG bytes
      // are kept, so the pixels go at once rather than at the next collection.
      canvas.width = 0;
      canvas.height = 0;
      if (!doc) doc = await deps.createDocument(format);
      else doc.addPage([format.width, format.height], format.orientation);
      placed += 1;
      // A distinct alias per page spares the library hashing every image.
      doc.addImage(image, 'PNG', 0, 0, format.width, format.height, `page-${placed}`, 'FAST');
      return true;
    },
    async save(path) {
      if (!doc || placed === 0) return;
      const bytes = new Uint8Array(doc.output('arraybuffer'));
      // The document's own copy of the pages is not needed once the bytes exist.
      doc = null;
      const data = bytesToBase64(bytes);
      try {
        await deps.save(path, data);
      } catch (error) {
        throw new Error(`Failed to save PDF to ${path}: ${errorText(error)}`);
      }
    },
  };
}

/**
 * Captures every page box of `container` and writes the file at `path`.
 * Completes without writing when no section gives an image.
 */
export async function writePdf(
  container: HTMLElement,
  path: string,
  options: WritePdfOptions = {},
  deps: PdfWriterDeps = defaultPdfWriterDeps,
): Promise<void> {
  const pdf = startPdf(options, deps);
  for (const section of pdfSections(container)) await pdf.addSection(section);
  await pdf.save(path);
}
