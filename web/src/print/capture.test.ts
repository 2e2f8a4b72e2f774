import { decode } from 'fast-png';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { encodePageImage, rendererOptions, renderSection, type HtmlRenderer } from './capture';
import { STRIP_ROWS } from './greyPng';
import { pdfLightStyles } from './pdfLightStyles';

afterEach(() => {
  delete (document as { fonts?: unknown }).fonts;
});

function section(right = -9999 + 794): HTMLElement {
  const element = document.createElement('div');
  element.textContent = 'Anna Müller';
  element.getBoundingClientRect = () => ({ right, width: 794, height: 1121.6 }) as DOMRect;
  document.body.appendChild(element);
  return element;
}

describe('renderer options', () => {
  it('renders at scale 2 on white, loading other origins by CORS and never tainting', () => {
    const options = rendererOptions(section(), 794);
    expect(options).toMatchObject({ scale: 2, useCORS: true, allowTaint: false, backgroundColor: '#ffffff' });
  });

  it.each([
    ['an off-screen box', -9999 + 1122, 1122, 1122],
    ['a box reaching past the page width', 1300.2, 1122, 1301],
  ])('makes the window at least the page width and the right edge for %s', (_, right, page, expected) => {
    expect(rendererOptions(section(right), page).windowWidth).toBe(expected);
  });

  it("copies only the head's styles and the page box branch of the document", () => {
    // The page's lazily loaded scripts leave preload links in the head; a copy
    // of them makes the renderer's frame fetch and compile them for every page.
    document.head.innerHTML =
      '<meta id="charset" charset="UTF-8"><link id="icon" rel="icon" href="/favicon.svg">' +
      '<link id="sheet" rel="stylesheet" href="/assets/index.css"><style id="theme"></style>' +
      '<link id="preload" rel="modulepreload" href="/assets/jspdf.js">';
    document.body.innerHTML =
      '<main id="app"><p id="row">grid</p></main><div id="frame"><div id="page"><b id="cell">x</b></div></div>';
    const page = document.getElementById('page')!;
    const ignore = rendererOptions(page, 794).ignoreElements!;
    const ids = ['charset', 'icon', 'sheet', 'theme', 'preload', 'app', 'row', 'frame', 'page', 'cell'];
    expect(ignore(document.head)).toBe(false);
    expect(ids.filter((id) => ignore(document.getElementById(id)!))).toEqual(['icon', 'preload', 'app', 'row']);
  });

  it('adds the light colours last to the head of the copy', () => {
    const copy = document.implementation.createHTMLDocument('copy');
    copy.head.appendChild(copy.createElement('style')).textContent = '.dark { --background: black; }';
    rendererOptions(section(), 794).onclone!(copy, copy.body);
    const styles = copy.head.querySelectorAll('style');
    expect(styles).toHaveLength(2);
    expect(styles[1]!.textContent).toBe(pdfLightStyles);
    expect(pdfLightStyles).toContain('--foreground: #171717;');
    expect(pdfLightStyles).toContain('--surface: rgba(245,245,245,0.3);');
    expect(pdfLightStyles).toMatch(/body \{ margin: 0; padding: 0; \}/);
  });
});

describe('renderSection', () => {
  beforeEach(() => {
    vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue(null);
  });

  it('waits for the interface font of the section text before rendering', async () => {
    const order: string[] = [];
    let finishLoad!: () => void;
    const load = vi.fn(
      () =>
        new Promise<void>((resolve) => {
          finishLoad = () => {
            order.push('font loaded');
            resolve();
          };
        }),
    );
    Object.defineProperty(document, 'fonts', { configurable: true, value: { ready: Promise.resolve(), load } });
    const canvas = document.createElement('canvas');
    const renderer: HtmlRenderer = vi.fn(async () => {
      order.push('rendered');
      return canvas;
    });
    const box = section();
    const result = renderSection(box, 794, canvas, renderer);
    await vi.waitFor(() => expect(load).toHaveBeenCalledWith('16px "Geist Variable"', 'Anna Müller'));
    expect(order).toEqual([]);
    finishLoad();
    await expect(result).resolves.toBe(canvas);
    expect(order).toEqual(['font loaded', 'rendered']);
    expect(renderer).toHaveBeenCalledWith(box, expect.objectContaining({ scale: 2, windowWidth: 794, canvas }));
  });

  it('sizes the given canvas to the section at twice its size, rounded as the renderer rounds', async () => {
    const canvas = document.createElement('canvas');
    canvas.width = 5;
    await renderSection(section(), 794, canvas, async (_, options) => options.canvas!);
    expect([canvas.width, canvas.height]).toEqual([1588, 2244]);
    expect(HTMLCanvasElement.prototype.getContext).toHaveBeenCalledWith('2d', { willReadFrequently: true });
  });

  it('renders in the fallback font when a face fails to load', async () => {
    Object.defineProperty(document, 'fonts', {
      configurable: true,
      value: { ready: Promise.resolve(), load: () => Promise.reject(new Error('network')) },
    });
    const canvas = document.createElement('canvas');
    await expect(renderSection(section(), 794, canvas, async () => canvas)).resolves.toBe(canvas);
  });

  it.each([
    ['drawn', null],
    ['failed', new Error('render')],
  ])("empties the renderer's copy of the document once the page is %s", async (_, failure) => {
    const copy = document.implementation.createHTMLDocument('copy');
    copy.head.innerHTML = '<link rel="stylesheet" href="/assets/index.css"><style>p { color: red; }</style>';
    copy.body.innerHTML = '<div data-pdf-section><p>Anna Müller</p></div>';
    const canvas = document.createElement('canvas');
    // The renderer hands over its copy as it is made, before it draws.
    const renderer: HtmlRenderer = async (_element, options) => {
      await options.onclone!(copy, copy.body.firstElementChild as HTMLElement);
      expect(copy.querySelector('p')?.textContent).toBe('Anna Müller');
      if (failure) throw failure;
      return canvas;
    };
    const result = renderSection(section(), 794, canvas, renderer);
    await (failure ? expect(result).rejects.toBe(failure) : expect(result).resolves.toBe(canvas));
    expect(copy.documentElement.childNodes).toHaveLength(0);
    expect(copy.styleSheets).toHaveLength(0);
  });
});

/** A 2D context that records what is drawn and reads back `pixels` (RGBA). */
function fakeContext(pixels: Uint8ClampedArray) {
  const drawn: string[] = [];
  const context = {
    set fillStyle(value: string) {
      drawn.push(`fill ${value}`);
    },
    fillRect: (x: number, y: number, w: number, h: number) => drawn.push(`rect ${x},${y} ${w}x${h}`),
    drawImage: (_: unknown, x: number, y: number) => drawn.push(`draw ${x},${y}`),
    getImageData: (x: number, y: number, w: number, h: number) => {
      drawn.push(`read ${x},${y} ${w}x${h}`);
      return { data: pixels.slice(y * w * 4, (y + h) * w * 4), width: w, height: h };
    },
  };
  const getContext = vi
    .spyOn(HTMLCanvasElement.prototype, 'getContext')
    .mockReturnValue(context as unknown as CanvasRenderingContext2D);
  return { drawn, getContext };
}

function pixelsOf(width: number, height: number, rgbOf: (k: number) => number[]): Uint8ClampedArray {
  const pixels = new Uint8ClampedArray(width * height * 4);
  for (let k = 0; k < width * height; k += 1) pixels.set([...rgbOf(k), 255], k * 4);
  return pixels;
}

function canvasOf(width: number, height: number): HTMLCanvasElement {
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  return canvas;
}

describe('encodePageImage', () => {
  it('flattens the image onto white and writes a page of grey pixels as a grey PNG of the same pixels', async () => {
    const [width, height] = [6, 4];
    const { drawn, getContext } = fakeContext(pixelsOf(width, height, (k) => [k * 9, k * 9, k * 9]));
    const toBlob = vi
      .spyOn(HTMLCanvasElement.prototype, 'toBlob')
      .mockImplementation((callback) => callback(new Blob([new Uint8Array([0x89, 0x50, 0x4e])])));
    const flat = document.createElement('canvas');

    const decoded = decode(await encodePageImage(canvasOf(width, height), flat));

    expect(getContext).toHaveBeenCalledWith('2d', { alpha: false, willReadFrequently: true });
    expect(drawn).toEqual(['fill #ffffff', 'rect 0,0 6x4', 'draw 0,0', 'read 0,0 6x4']);
    expect([flat.width, flat.height]).toEqual([width, height]);
    expect(toBlob).not.toHaveBeenCalled();
    expect(decoded.channels).toBe(1);
    expect(Array.from(decoded.data)).toEqual(Array.from({ length: width * height }, (_, k) => k * 9));
  });

  it('reads a page back a strip of rows at a time, never as one page-sized copy', async () => {
    const [width, height] = [3, STRIP_ROWS + 2];
    const { drawn } = fakeContext(pixelsOf(width, height, (k) => [k % 256, k % 256, k % 256]));
    const decoded = decode(await encodePageImage(canvasOf(width, height), document.createElement('canvas')));

    expect(drawn.filter((step) => step.startsWith('read'))).toEqual([
      `read 0,0 3x${STRIP_ROWS}`,
      `read 0,${STRIP_ROWS} 3x2`,
    ]);
    expect(Array.from(decoded.data)).toEqual(Array.from({ length: width * height }, (_, k) => k % 256));
  });

  it("leaves a page with colour to the browser's lossless PNG encoder", async () => {
    fakeContext(pixelsOf(5, 3, (k) => (k === 14 ? [220, 38, 38] : [255, 255, 255])));
    const toBlob = vi
      .spyOn(HTMLCanvasElement.prototype, 'toBlob')
      .mockImplementation((callback) => callback(new Blob([new Uint8Array([0x89, 0x50, 0x4e])])));
    const flat = document.createElement('canvas');

    const bytes = await encodePageImage(canvasOf(5, 3), flat);

    expect(toBlob.mock.contexts).toEqual([flat]);
    expect(toBlob).toHaveBeenCalledWith(expect.any(Function), 'image/png');
    expect(Array.from(bytes)).toEqual([0x89, 0x50, 0x4e]);
  });

  it('fails when the image cannot be encoded', async () => {
    fakeContext(pixelsOf(1, 1, () => [0, 0, 255]));
    vi.spyOn(HTMLCanvasElement.prototype, 'toBlob').mockImplementation((callback) => callback(null));
    await expect(encodePageImage(canvasOf(1, 1), document.createElement('canvas'))).rejects.toThrow(
      'could not be encoded',
    );
  });
});
