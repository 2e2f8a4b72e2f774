import { afterEach, describe, expect, it, vi } from 'vitest';
import { encodePageImage, rendererOptions, renderSection, type HtmlRenderer } from './capture';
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
  });

  it('renders in the fallback font when a face fails to load', async () => {
    Object.defineProperty(document, 'fonts', {
      configurable: true,
      value: { ready: Promise.resolve(), load: () => Promise.reject(new Error('network')) },
    });
    const canvas = document.createElement('canvas');
    await expect(renderSection(section(), 794, canvas, async () => canvas)).resolves.toBe(canvas);
  });
});

describe('encodePageImage', () => {
  it('flattens the image onto white and encodes it as lossless PNG', async () => {
    const drawn: string[] = [];
    const context = {
      set fillStyle(value: string) {
        drawn.push(`fill ${value}`);
      },
      fillRect: (x: number, y: number, w: number, h: number) => drawn.push(`rect ${x},${y} ${w}x${h}`),
      drawImage: (_: unknown, x: number, y: number) => drawn.push(`draw ${x},${y}`),
    };
    const getContext = vi
      .spyOn(HTMLCanvasElement.prototype, 'getContext')
      .mockReturnValue(context as unknown as CanvasRenderingContext2D);
    const toBlob = vi
      .spyOn(HTMLCanvasElement.prototype, 'toBlob')
      .mockImplementation((callback) => callback(new Blob([new Uint8Array([0x89, 0x50, 0x4e])])));
    const source = document.createElement('canvas');
    source.width = 1588;
    source.height = 2244;

    const flat = document.createElement('canvas');

    const bytes = await encodePageImage(source, flat);

    expect(getContext).toHaveBeenCalledWith('2d', { alpha: false });
    expect(drawn).toEqual(['fill #ffffff', 'rect 0,0 1588x2244', 'draw 0,0']);
    expect([flat.width, flat.height]).toEqual([1588, 2244]);
    expect(toBlob.mock.contexts).toEqual([flat]);
    expect(toBlob).toHaveBeenCalledWith(expect.any(Function), 'image/png');
    expect(Array.from(bytes)).toEqual([0x89, 0x50, 0x4e]);
  });

  it('fails when the image cannot be encoded', async () => {
    vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue({
      fillRect() {},
      drawImage() {},
    } as unknown as CanvasRenderingContext2D);
    vi.spyOn(HTMLCanvasElement.prototype, 'toBlob').mockImplementation((callback) => callback(null));
    const [source, flat] = [document.createElement('canvas'), document.createElement('canvas')];
    await expect(encodePageImage(source, flat)).rejects.toThrow('could not be encoded');
  });
});
