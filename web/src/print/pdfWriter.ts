// Writes one PDF file from the page boxes in a container: one image per page,
// handed to the backend as Base64.
import { errorText } from '../api/errorText';
import { savePdfToPath } from '../api/commands';
import type { FileLines } from '../api/bridge';
import {
  createPageCanvases,
  encodePageImage,
  loadRenderer,
  releasePageCanvases,
  renderSection,
  type PageCanvases,
} from './capture';
import {
  createPdfDocument,
  pageFormat,
  type PdfDocumentLike,
  type PdfOrientation,
  type PdfPageFormat,
} from './pdfDocument';

export interface PdfWriterDeps {
  /** Renders onto `canvas`, the same one for every page of a file. */
  renderSection(section: HTMLElement, pageWidth: number, canvas: HTMLCanvasElement): Promise<HTMLCanvasElement>;
  /**
   * Encodes by way of `flat`, the same one for every page of a file. `canvas`
   * may be drawn on again as soon as the call returns: the browser copies the
   * pixels when an encoding starts.
   */
  encodeImage(canvas: HTMLCanvasElement, flat: HTMLCanvasElement): Promise<Uint8Array>;
  createDocument(format: PdfPageFormat): Promise<PdfDocumentLike>;
  /** Saves `file`, the whole PDF, and may empty it. */
  save(path: string, file: FileLines): Promise<unknown>;
}

/**
 * Starts loading the renderer and the PDF library, so that they arrive while
 * the rows are measured rather than in the first page's time.
 */
export function preloadPdfLibraries(): void {
  void loadRenderer().catch(() => undefined);
  void import('jspdf').catch(() => undefined);
}

export const defaultPdfWriterDeps: PdfWriterDeps = {
  renderSection: (section, pageWidth, canvas) => renderSection(section, pageWidth, canvas),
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
  let canvases: PageCanvases | null = null;
  // The last page given: its image is encoded while the next page renders.
  let placing: Promise<void> = Promise.resolve();
  const place = async (image: Uint8Array) => {
    if (!doc) doc = await deps.createDocument(format);
    else doc.addPage([format.width, format.height], format.orientation);
    placed += 1;
    // A distinct alias per page spares the library hashing every image.
    doc.addImage(image, 'PNG', 0, 0, format.width, format.height, `page-${placed}`, 'FAST');
  };
  return {
    async addSection(section) {
      canvases ??= createPageCanvases(section.ownerDocument);
      const canvas = await deps.renderSection(section, format.width, canvases.drawn);
      if (canvas.width === 0 || canvas.height === 0) return false;
      // One encoding at a time, and the pages in their order; a failed one
      // fails here or in the save.
      await placing;
      placing = deps.encodeImage(canvas, canvases.flat).then(place);
      placing.catch(() => undefined);
      return true;
    },
    async save(path) {
      await placing;
      if (canvases) releasePageCanvases(canvases);
      canvases = null;
      if (!doc || placed === 0) return;
      // The file is taken as its lines, which hold the images themselves
      // rather than a copy of them; the document goes at once, and the lines
      // as the call's text is made of them.
      let file: FileLines | null = doc.lines();
      doc = null;
      const saving = deps.save(path, file);
      file = null;
      try {
        await saving;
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
