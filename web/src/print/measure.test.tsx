import { act, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setupI18n } from '../i18n/setup';
import { OverviewRowMeasurer, RowMeasurer, measureRenderedHeight } from './measure';
import { PrintRows } from './cells';
import type { MeasuredPiece } from './pieces';
import { buildListRows, buildOverviewRows, type PrintRow, type SceneRowData } from './rows';
import { context, day, entry, overviewEntry } from './testFixtures';

setupI18n();

let frames: Map<number, FrameRequestCallback>;
let fontsDone: () => void;

beforeEach(() => {
  frames = new Map();
  let nextId = 1;
  vi.stubGlobal('requestAnimationFrame', (cb: FrameRequestCallback) => {
    const id = nextId++;
    frames.set(id, cb);
    return id;
  });
  vi.stubGlobal('cancelAnimationFrame', (id: number) => frames.delete(id));
  const ready = new Promise<void>((resolve) => {
    fontsDone = resolve;
  });
  Object.defineProperty(document, 'fonts', { configurable: true, value: { ready } });
});

afterEach(() => {
  vi.unstubAllGlobals();
  delete (document as { fonts?: unknown }).fonts;
});

async function runFrames() {
  await act(async () => {
    const pending = [...frames.values()];
    frames.clear();
    pending.forEach((cb) => cb(0));
    await Promise.resolve();
  });
}

async function loadFonts() {
  await act(async () => {
    fontsDone();
    await new Promise((resolve) => setTimeout(resolve, 0));
  });
}

const rows: PrintRow[] = buildListRows(
  [{ story_day: day(1), scenes: [entry(1, {}, { scene_number: '1' }), entry(2, {}, { scene_number: '22' })] }],
  [],
  context(),
);

/** A stand-in layout: each block is as high as its text is long. */
const byText = (block: HTMLElement) => block.textContent!.length;

describe('RowMeasurer', () => {
  it('reports one height per row, in row order, after a frame and the fonts', async () => {
    const onMeasured = vi.fn();
    const { container } = render(<RowMeasurer rows={rows} onMeasured={onMeasured} measureBlock={byText} />);
    await runFrames();
    expect(onMeasured).not.toHaveBeenCalled();
    await loadFonts();
    expect(onMeasured).toHaveBeenCalledTimes(1);
    expect(onMeasured).toHaveBeenCalledWith(['Day 1'.length, '1'.length, '22'.length], new Map());

    const frame = container.firstElementChild as HTMLElement;
    expect(frame.getAttribute('aria-hidden')).toBe('true');
    expect([frame.style.visibility, frame.style.position, frame.style.left, frame.style.width]).toEqual([
      'hidden',
      'absolute',
      '-9999px',
      '694px',
    ]);
    // Each block is a table of its own with the list's columns.
    expect(frame.querySelectorAll('table')).toHaveLength(3);
    expect(Array.from(frame.querySelector('colgroup')!.children).map((c) => (c as HTMLElement).style.width)).toEqual([
      '21%',
      '22%',
      '32%',
      '25%',
    ]);
  });

  it('waits for the faces that laying the rows out sets loading, and measures them in their own font', async () => {
    // The fonts have nothing to load until the rows are laid out; then a face
    // for their text loads, and the lines grow by one px each once it is in.
    let loaded = false;
    let faceLoaded = () => {};
    const fonts = { status: 'loaded', ready: Promise.resolve() as Promise<unknown> };
    Object.defineProperty(document, 'fonts', { configurable: true, value: fonts });
    vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockImplementation(() => {
      if (!loaded && fonts.status === 'loaded') {
        fonts.status = 'loading';
        fonts.ready = new Promise((resolve) => {
          faceLoaded = () => {
            loaded = true;
            fonts.status = 'loaded';
            resolve(undefined);
          };
        });
      }
      return new DOMRect(0, 0, 694, 0);
    });
    const onMeasured = vi.fn();
    const inItsFont = (block: HTMLElement) => byText(block) + (loaded ? 1 : 0);
    render(<RowMeasurer rows={rows} onMeasured={onMeasured} measureBlock={inItsFont} />);
    await runFrames();
    await act(async () => {
      await new Promise((resolve) => setTimeout(resolve, 0));
    });
    expect(onMeasured).not.toHaveBeenCalled();
    await act(async () => {
      faceLoaded();
      await new Promise((resolve) => setTimeout(resolve, 0));
    });
    expect(onMeasured).toHaveBeenCalledWith(['Day 1'.length + 1, '1'.length + 1, '22'.length + 1], new Map());
    vi.restoreAllMocks();
  });

  it('cuts a row too tall for any page into pieces that fit and together show all its text', async () => {
    // 2,000 characters of synopsis and 1,200 of actor notes against 926 px of
    // room (less the day header before the first piece); a cell is one px
    // high per character, a row as high as its highest cell.
    const synopsis = Array.from({ length: 400 }, (_, k) => `w${k % 10}ör`).join(' ');
    const notes = Array.from({ length: 240 }, (_, k) => `n${k % 10}xy`).join(' ');
    const tall = buildListRows(
      [{ story_day: day(1), scenes: [entry(7, { actor_notes: notes }, { scene_number: '7', synopsis })] }],
      [],
      context({ printMode: 'notes' }),
    );
    const onMeasured = vi.fn();
    const byTallestCell = (block: HTMLElement) =>
      Math.max(...Array.from(block.querySelectorAll('td'), (cell) => cell.textContent!.length));
    render(<RowMeasurer rows={tall} onMeasured={onMeasured} measureBlock={byTallestCell} />);
    await runFrames();
    await loadFonts();
    const [heights, pieces] = onMeasured.mock.calls[0]! as [number[], Map<number, MeasuredPiece[]>];
    expect([...pieces.keys()]).toEqual([1]);
    const own = pieces.get(1)!;
    expect(own.length).toBeGreaterThan(1);
    expect(own[0]!.height).toBeLessThanOrEqual(926 - heights[0]!);
    for (const piece of own) expect(piece.height).toBeLessThanOrEqual(926);
    expect(own.map((piece) => piece.continued)).toEqual(own.map((_, k) => k > 0));
    // Drawn one after another, the pieces give back every word, each once.
    const drawn = own.map((piece) => {
      const { container } = render(
        <table>
          <tbody>
            <PrintRows rows={[{ ...(tall[1] as SceneRowData), part: piece }]} variant="list" />
          </tbody>
        </table>,
      );
      const cells = container.querySelectorAll('td');
      return { label: cells[0]!.textContent, synopsis: cells[2]!.textContent!, notes: cells[3]!.textContent! };
    });
    expect(drawn.map((d) => d.label)).toEqual(own.map(() => '7'));
    expect(
      drawn
        .map((d) => d.synopsis)
        .filter(Boolean)
        .join(' '),
    ).toBe(synopsis);
    expect(
      drawn
        .map((d) => d.notes)
        .filter(Boolean)
        .join(' '),
    ).toBe(notes);
  });

  it('uses the sheet columns in the costume variant', () => {
    const { container } = render(
      <RowMeasurer rows={rows} onMeasured={() => {}} variant="costume" measureBlock={byText} />,
    );
    const col = container.querySelector('col') as HTMLElement;
    expect(col.style.width).toBe('20%');
  });

  it('measures only once, whatever renders follow', async () => {
    const onMeasured = vi.fn();
    const { rerender } = render(<RowMeasurer rows={rows} onMeasured={onMeasured} measureBlock={byText} />);
    await runFrames();
    await loadFonts();
    rerender(<RowMeasurer rows={rows.slice(0, 1)} onMeasured={onMeasured} measureBlock={byText} />);
    await runFrames();
    await loadFonts();
    expect(onMeasured).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['before the frame', false],
    ['while the fonts load', true],
  ])('reports nothing when unmounted %s', async (_when, frameRan) => {
    const onMeasured = vi.fn();
    const { unmount } = render(<RowMeasurer rows={rows} onMeasured={onMeasured} measureBlock={byText} />);
    if (frameRan) await runFrames();
    unmount();
    expect(frames.size).toBe(0);
    await runFrames();
    await loadFonts();
    expect(onMeasured).not.toHaveBeenCalled();
  });

  it('reports an empty list for no rows', async () => {
    const onMeasured = vi.fn();
    render(<RowMeasurer rows={[]} onMeasured={onMeasured} measureBlock={byText} />);
    await runFrames();
    await loadFonts();
    expect(onMeasured).toHaveBeenCalledWith([], new Map());
  });
});

describe('OverviewRowMeasurer', () => {
  it('measures at the landscape width with header rows across three columns', async () => {
    const onMeasured = vi.fn();
    const overviewRows = buildOverviewRows(
      [{ story_day: day(4), scenes: [overviewEntry(1)] }],
      [],
      new Map(),
      new Map(),
    );
    const { container } = render(
      <OverviewRowMeasurer rows={overviewRows} onMeasured={onMeasured} measureBlock={byText} />,
    );
    await runFrames();
    await loadFonts();
    expect(onMeasured).toHaveBeenCalledWith(['Day 4'.length, '1'.length], new Map());
    expect((container.firstElementChild as HTMLElement).style.width).toBe('1022px');
    expect(container.querySelector('td')!.getAttribute('colspan')).toBe('3');
  });
});

describe('measureRenderedHeight', () => {
  it('rounds a fractional height up to whole pixels', () => {
    const block = { getBoundingClientRect: () => ({ height: 20.2 }) } as unknown as HTMLElement;
    expect(measureRenderedHeight(block)).toBe(21);
  });
});
