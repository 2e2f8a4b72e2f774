// Renders one page box into an image: fonts first, then the HTML-to-canvas
// renderer on a copy of the document in the light colours, then PNG bytes.
import type { Options as RendererOptions } from 'html2canvas-pro';
import { greyPngOfStrips } from './greyPng';
import { pdfLightStyles } from './pdfLightStyles';

/** Pages are rendered at twice their CSS size. */
export const CAPTURE_SCALE = 2;

export type HtmlRenderer = (element: HTMLElement, options: Partial<RendererOptions>) => Promise<HTMLCanvasElement>;

// Loaded on the first export only: the renderer is large and most sessions
// never export.
export async function loadRenderer(): Promise<HtmlRenderer> {
  const module = await import('html2canvas-pro');
  return module.default;
}

/**
 * Waits until the interface font's faces for the section's text are loaded.
 * `fonts.ready` alone can resolve while a face is still on its way, and a face
 * that arrives mid-render spreads the letters.
 */
export async function loadSectionFonts(section: HTMLElement, doc: Document = document): Promise<void> {
  const fonts = (doc as { fonts?: FontFaceSet }).fonts;
  if (!fonts) return;
  const text = section.textContent ?? '';
  try {
    await fonts.ready;
    if (text.trim() !== '') await fonts.load('16px "Geist Variable"', text);
  } catch {
    // A face that fails to load is drawn in the fallback font; no reason to stop.
  }
}

// A link in the head that is no stylesheet (the icon, the preloads that the
// page's lazily loaded scripts leave) would have the renderer's frame fetch,
// and for a script compile, it again for every page.
function isLinkOtherThanStyles(element: Element): boolean {
  return element.tagName === 'LINK' && !(element as HTMLLinkElement).relList.contains('stylesheet');
}

/** The head but for its links other than stylesheets, the section, what it holds and what holds it. */
export function keptForCapture(element: Element, section: HTMLElement): boolean {
  if (element.contains(section) || section.contains(element)) return true;
  return element.closest('head') !== null && !isLinkOtherThanStyles(element);
}

/**
 * The renderer's options for one section of a page `pageWidth` px wide;
 * `onCopy` is given the renderer's copy of the document as it is made.
 */
export function rendererOptions(
  section: HTMLElement,
  pageWidth: number,
  onCopy?: (copy: Document) => void,
): Partial<RendererOptions> {
  // WebKit spreads letters and columns when its window is narrower than the
  // element's right edge; the box sits off-screen at the left, so this is
  // normally the page width.
  const right = Math.ceil(section.getBoundingClientRect().right + (section.ownerDocument.defaultView?.scrollX ?? 0));
  return {
    scale: CAPTURE_SCALE,
    useCORS: true,
    // A tainted canvas cannot be read back, so the export would fail at the end.
    allowTaint: false,
    backgroundColor: '#ffffff',
    logging: false,
    windowWidth: Math.max(pageWidth, right),
    // The renderer copies the whole document before drawing; only the head
    // and the page box's own branch are needed, and the rest of the window
    // would make every page cost as much as the whole interface.
    ignoreElements: (element: Element) => !keptForCapture(element, section),
    onclone: (copy: Document) => {
      const style = copy.createElement('style');
      style.textContent = pdfLightStyles;
      copy.head.appendChild(style);
      onCopy?.(copy);
    },
  };
}

/**
 * The two canvases the pages of a file are drawn and flattened on, made once:
 * setting up a new canvas of page size costs more than drawing a page on it.
 */
export interface PageCanvases {
  drawn: HTMLCanvasElement;
  flat: HTMLCanvasElement;
}

export function createPageCanvases(doc: Document = document): PageCanvases {
  return { drawn: doc.createElement('canvas'), flat: doc.createElement('canvas') };
}

/** Lets go of the pixels at once rather than at the next collection. */
export function releasePageCanvases(canvases: PageCanvases): void {
  for (const canvas of [canvases.drawn, canvases.flat]) {
    canvas.width = 0;
    canvas.height = 0;
  }
}

/**
 * Takes the content out of the renderer's copy of the document. The renderer
 * takes only its frame out of the window: the copy in it, its style sheets and
 * nodes, stays whole for as long as the script objects of those nodes do,
 * which is until the engine's next full collection, in a long export hundreds
 * of pages later. Emptied, the content goes at once.
 */
function emptyCopy(copy: Document | undefined): void {
  copy?.documentElement?.replaceChildren();
}

/** Renders the section onto `canvas`, sized to the section at the capture scale. */
export async function renderSection(
  section: HTMLElement,
  pageWidth: number,
  canvas: HTMLCanvasElement,
  renderer?: HtmlRenderer,
): Promise<HTMLCanvasElement> {
  await loadSectionFonts(section, section.ownerDocument);
  const render = renderer ?? (await loadRenderer());
  // The renderer leaves the size of a canvas it is given to the caller, with
  // its own rounding; a new size also clears the canvas and its state.
  const box = section.getBoundingClientRect();
  canvas.width = Math.floor(Math.ceil(box.width) * CAPTURE_SCALE);
  canvas.height = Math.floor(Math.ceil(box.height) * CAPTURE_SCALE);
  // The renderer draws on the context made first. One whose pixels are read
  // back is kept in memory, where drawing a page and copying it onto the flat
  // canvas cost about half of what they cost on a GPU surface.
  canvas.getContext('2d', { willReadFrequently: true });
  let copy: Document | undefined;
  try {
    return await render(section, { ...rendererOptions(section, pageWidth, (made) => (copy = made)), canvas });
  } finally {
    emptyCopy(copy);
  }
}

function canvasToPng(canvas: HTMLCanvasElement): Promise<Blob> {
  return new Promise((resolve, reject) => {
    canvas.toBlob(
      (blob) => (blob ? resolve(blob) : reject(new Error('The page image could not be encoded'))),
      'image/png',
    );
  });
}

/**
 * Lossless PNG bytes of a rendered page, copied onto white on `flat` first: a
 * page with no transparent pixel needs no soft mask in the PDF, which would
 * double the image data. A page whose pixels are all grey is written as a grey
 * PNG; any other goes to the browser's encoder, which writes an opaque canvas
 * as RGB. Either PNG's compressed rows the PDF takes as they are.
 */
export async function encodePageImage(canvas: HTMLCanvasElement, flat: HTMLCanvasElement): Promise<Uint8Array> {
  flat.width = canvas.width;
  flat.height = canvas.height;
  // Its pixels are read back for every page, to tell grey pages.
  const context = flat.getContext('2d', { alpha: false, willReadFrequently: true });
  if (!context) throw new Error('No 2D canvas available for the page image');
  context.fillStyle = '#ffffff';
  context.fillRect(0, 0, flat.width, flat.height);
  context.drawImage(canvas, 0, 0);
  const { width, height } = flat;
  const grey = greyPngOfStrips((y, rows) => context.getImageData(0, y, width, rows).data, width, height);
  if (grey) return grey;
  const blob = await canvasToPng(flat);
  return new Uint8Array(await blob.arrayBuffer());
}
