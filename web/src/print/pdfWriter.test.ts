import { describe, expect, it, vi } from 'vitest';
import type { PdfDocumentLike, PdfPageFormat } from './pdfDocument';
import { pdfSections, writePdf, type PdfWriterDeps } from './pdfWriter';

function container(html: string): HTMLElement {
  const element = document.createElement('div');
  element.innerHTML = html;
  document.body.appendChild(element);
  return element;
}

const OUTPUT = ['%PDF-1.3', String.fromCharCode(1, 2, 250), '%%EOF'];

/** A writer whose renderer gives each section's `data-size` ("w x h") as the image size. */
function fakes(saveResult: () => Promise<unknown> = () => Promise.resolve(null)) {
  const calls: string[] = [];
  const created: PdfPageFormat[] = [];
  const doc: PdfDocumentLike = {
    addPage: vi.fn((format: number[], orientation: string) => {
      calls.push(`page ${format.join('x')} ${orientation}`);
    }),
    addImage: vi.fn((data: Uint8Array, format: string, x: number, y: number, w: number, h: number) => {
      calls.push(`image ${data[0]} ${format} ${x},${y} ${w}x${h}`);
    }),
    lines: vi.fn(() => OUTPUT),
  };
  const rendered: HTMLElement[] = [];
  const deps: PdfWriterDeps = {
    renderSection: vi.fn(async (section: HTMLElement, pageWidth: number, canvas: HTMLCanvasElement) => {
      rendered.push(section);
      calls.push(`render ${section.dataset.pdfSection ?? 'container'} at ${pageWidth}`);
      const [w, h] = (section.dataset.size ?? '10x10').split('x').map(Number);
      canvas.width = w!;
      canvas.height = h!;
      return canvas;
    }),
    encodeImage: vi.fn(async () => new Uint8Array([rendered.length])),
    createDocument: vi.fn(async (format: PdfPageFormat) => {
      created.push(format);
      return doc;
    }),
    save: vi.fn(saveResult),
  };
  return { deps, doc, calls, created, rendered };
}

describe('page boxes of a container', () => {
  it('takes the marked boxes in document order, nested ones included', () => {
    const root = container(
      '<div data-pdf-section="a"></div><div><div data-pdf-section="b"></div></div><p data-pdf-section="c"></p>',
    );
    expect(pdfSections(root).map((s) => s.dataset.pdfSection)).toEqual(['a', 'b', 'c']);
  });

  it('takes the container itself when nothing is marked, and nothing when it is empty', () => {
    const plain = container('<span>text</span>');
    expect(pdfSections(plain)).toEqual([plain]);
    expect(pdfSections(container('  '))).toEqual([]);
  });
});

describe('writePdf', () => {
  it('places one full-page image per box, adds a page for every image after the first, and saves the file', async () => {
    const { deps, calls, created } = fakes();
    const root = container(
      '<div data-pdf-section="p1" data-size="1588x2244"></div><div data-pdf-section="p2" data-size="1588x2244"></div>',
    );
    await writePdf(root, '/out/file.pdf', { orientation: 'portrait' }, deps);
    expect(created).toEqual([{ width: 794, height: 1122, orientation: 'portrait' }]);
    expect(calls.filter((c) => c.startsWith('render'))).toEqual(['render p1 at 794', 'render p2 at 794']);
    expect(calls.filter((c) => !c.startsWith('render'))).toEqual([
      'image 1 PNG 0,0 794x1122',
      'page 794x1122 portrait',
      'image 2 PNG 0,0 794x1122',
    ]);
    expect(deps.save).toHaveBeenCalledWith('/out/file.pdf', OUTPUT);
  });

  it('draws and flattens every page of a file on the same two canvases, and lets go of their pixels once it is saved', async () => {
    const { deps } = fakes();
    const root = container(
      '<div data-pdf-section="a" data-size="1588x2244"></div><div data-pdf-section="b" data-size="1588x2244"></div>',
    );
    await writePdf(root, '/out/file.pdf', {}, deps);
    const drawn = vi.mocked(deps.renderSection).mock.calls.map((call) => call[2]);
    const encoded = vi.mocked(deps.encodeImage).mock.calls;
    expect(new Set(drawn).size).toBe(1);
    expect(encoded.map(([canvas]) => canvas)).toEqual(drawn);
    expect(new Set(encoded.map(([, flat]) => flat)).size).toBe(1);
    expect(encoded[0]![1]).not.toBe(drawn[0]);
    for (const canvas of [drawn[0]!, encoded[0]![1]]) expect([canvas.width, canvas.height]).toEqual([0, 0]);
  });

  it('encodes a page while the next one renders, one encoding at a time, and places the pages in order', async () => {
    const { deps, calls } = fakes();
    const held: (() => void)[] = [];
    let page = 0;
    deps.encodeImage = vi.fn(() => {
      page += 1;
      const bytes = new Uint8Array([page]);
      calls.push(`encode ${page}`);
      return new Promise<Uint8Array>((resolve) => held.push(() => resolve(bytes)));
    });
    const root = container(
      '<div data-pdf-section="p1"></div><div data-pdf-section="p2"></div><div data-pdf-section="p3"></div>',
    );
    const written = writePdf(root, '/out/file.pdf', {}, deps);
    await vi.waitFor(() => expect(calls).toEqual(['render p1 at 794', 'encode 1', 'render p2 at 794']));
    held.shift()!();
    await vi.waitFor(() =>
      expect(calls.slice(3)).toEqual(['image 1 PNG 0,0 794x1122', 'encode 2', 'render p3 at 794']),
    );
    held.shift()!();
    await vi.waitFor(() => expect(held).toHaveLength(1));
    expect(deps.save).not.toHaveBeenCalled();
    held.shift()!();
    await written;
    expect(calls.filter((c) => c.startsWith('image'))).toEqual([
      'image 1 PNG 0,0 794x1122',
      'image 2 PNG 0,0 794x1122',
      'image 3 PNG 0,0 794x1122',
    ]);
    expect(deps.save).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['the last page', 2],
    ['a page before the last', 1],
  ])('fails the file, unsaved, when the image of %s cannot be encoded', async (_, failing) => {
    const { deps } = fakes();
    let page = 0;
    deps.encodeImage = vi.fn(async () => {
      page += 1;
      if (page === failing) throw new Error('The page image could not be encoded');
      return new Uint8Array([page]);
    });
    const root = container('<div data-pdf-section="a"></div><div data-pdf-section="b"></div>');
    await expect(writePdf(root, '/o.pdf', {}, deps)).rejects.toThrow('could not be encoded');
    expect(deps.save).not.toHaveBeenCalled();
  });

  it('gives every page of a landscape file the landscape size', async () => {
    const { deps, calls, created } = fakes();
    const root = container('<div data-pdf-section="a"></div><div data-pdf-section="b"></div>');
    await writePdf(root, '/o.pdf', { orientation: 'landscape' }, deps);
    expect(created).toEqual([{ width: 1122, height: 794, orientation: 'landscape' }]);
    expect(calls.filter((c) => !c.startsWith('render'))).toEqual([
      'image 1 PNG 0,0 1122x794',
      'page 1122x794 landscape',
      'image 2 PNG 0,0 1122x794',
    ]);
  });

  it('skips a box whose image is empty without leaving a blank page', async () => {
    const { deps, calls } = fakes();
    const root = container('<div data-pdf-section="a" data-size="0x10"></div><div data-pdf-section="b"></div>');
    await writePdf(root, '/o.pdf', {}, deps);
    expect(calls.filter((c) => !c.startsWith('render'))).toEqual(['image 2 PNG 0,0 794x1122']);
    expect(deps.save).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['an empty container', ''],
    ['boxes that all give empty images', '<div data-pdf-section="a" data-size="10x0"></div>'],
  ])('writes no file and raises nothing for %s', async (_, html) => {
    const { deps } = fakes();
    await expect(writePdf(container(html), '/o.pdf', {}, deps)).resolves.toBeUndefined();
    expect(deps.createDocument).not.toHaveBeenCalled();
    expect(deps.save).not.toHaveBeenCalled();
  });

  it.each([
    ['a text rejection', 'Failed to write PDF: disk full', 'Failed to write PDF: disk full'],
    [
      'a rejection with a message',
      { code: 'x', message: 'Invalid base64 PDF data: bad' },
      'Invalid base64 PDF data: bad',
    ],
  ])('names the path and the command error for %s', async (_, rejection, text) => {
    const { deps } = fakes(() => Promise.reject(rejection));
    const root = container('<div data-pdf-section="a"></div>');
    await expect(writePdf(root, '/o/x.pdf', {}, deps)).rejects.toThrow(
      new Error(`Failed to save PDF to /o/x.pdf: ${text}`),
    );
  });

  it('passes a renderer failure on as it is', async () => {
    const { deps } = fakes();
    deps.renderSection = () => Promise.reject(new Error('render broke'));
    const root = container('<div data-pdf-section="a"></div>');
    await expect(writePdf(root, '/o.pdf', {}, deps)).rejects.toThrow('render broke');
    expect(deps.save).not.toHaveBeenCalled();
  });
});
