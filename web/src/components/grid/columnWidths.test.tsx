import { render, screen } from '@testing-library/react';
import { useRef } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  measureHeaderFit,
  parseCssWidth,
  resolveColumnWidths,
  shareSurplusWidth,
  tableMinWidthOf,
} from './columnWidths';
import { useColumnWidths, type ColumnWidthsInput } from './useColumnWidths';

describe('parseCssWidth', () => {
  it.each([
    ['3.5rem', 56],
    ['6.5REM ', 104],
    ['12px', 12],
    ['12.5px', 13],
    ['40', 40],
    [' 8rem', 128],
    ['auto', 0],
    ['', 0],
    [null, 0],
    ['-12px', 0],
    ['1e3px', 1],
  ])('%j → %d px', (text, px) => {
    expect(parseCssWidth(text)).toBe(px);
  });
});

describe('resolveColumnWidths', () => {
  it('widens to the header fit except content-sized and collapsed columns; hidden ones have none', () => {
    const resolved = resolveColumnWidths({
      columnCount: 6,
      columnWidths: ['50px', '50px', '12px', '50px', undefined, 'auto'],
      headerFitPx: [80, 80, 80, 80, 0, 30],
      contentSizedColumns: new Set([1]),
      collapsedColumns: new Set([2]),
      hiddenColumns: new Set([3]),
    });
    expect(resolved).toEqual([80, 50, 12, null, null, 30]);
    expect(tableMinWidthOf(resolved)).toBe(80 + 50 + 12 + 30 + 16);
  });

  it('a collapsed column without a given width is drawn automatically', () => {
    expect(resolveColumnWidths({ columnCount: 1, headerFitPx: [90], collapsedColumns: new Set([0]) })).toEqual([null]);
  });
});

describe('shareSurplusWidth', () => {
  const resolved = [128, 224, 224];

  it('shares the surplus by width, the last flexible column taking the remainder', () => {
    expect(tableMinWidthOf(resolved)).toBe(592);
    expect(shareSurplusWidth({ resolved, availableWidth: 1016 - 16 })).toEqual([222, 388, 390]);
  });

  it('leaves the widths alone when the container is not wider than the columns', () => {
    expect(shareSurplusWidth({ resolved, availableWidth: 500 - 16 })).toEqual(resolved);
    expect(shareSurplusWidth({ resolved, availableWidth: 576 })).toEqual(resolved);
  });

  it('fixed, collapsed and automatic columns take no share', () => {
    const widths = shareSurplusWidth({
      resolved: [100, 12, null, 50, 100],
      availableWidth: 362,
      collapsedColumns: new Set([1]),
      fixedColumns: new Set([3]),
    });
    expect(widths).toEqual([150, 12, null, 50, 150]);
  });

  it('with every width fixed or collapsed no column grows', () => {
    expect(
      shareSurplusWidth({
        resolved: [100, 12],
        availableWidth: 2000,
        collapsedColumns: new Set([1]),
        fixedColumns: new Set([0]),
      }),
    ).toEqual([100, 12]);
  });
});

/** A canvas context whose text is 7 px per character. */
function stubCanvas() {
  const context = { font: '', measureText: (text: string) => ({ width: text.length * 7 + 0.2 }) };
  return vi
    .spyOn(HTMLCanvasElement.prototype, 'getContext')
    .mockImplementation(() => context as unknown as CanvasRenderingContext2D);
}

describe('measureHeaderFit', () => {
  it('adds the padding, and room for the icon on the sort column, measuring at weight 600', () => {
    const getContext = stubCanvas();
    const head = document.createElement('div');
    head.style.fontSize = '14px';
    head.style.fontFamily = 'Geist';
    expect(measureHeaderFit(head, ['Scene', 'Scene'], (column) => column === 1)).toEqual([58, 76]);
    const context = getContext.mock.results[0]?.value as { font: string };
    expect(context.font).toBe('600 14px Geist');
  });

  it('gives 0 for every header without a 2D context', () => {
    vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue(null);
    expect(measureHeaderFit(document.createElement('div'), ['A', 'B'], () => false)).toEqual([0, 0]);
  });
});

describe('useColumnWidths', () => {
  let width = 1016;
  let observed: (() => void) | null = null;

  beforeEach(() => {
    stubCanvas();
    width = 1016;
    vi.spyOn(HTMLElement.prototype, 'clientWidth', 'get').mockImplementation(() => width);
    vi.stubGlobal(
      'ResizeObserver',
      class {
        constructor(callback: () => void) {
          observed = callback;
        }
        observe() {}
        disconnect() {
          observed = null;
        }
      },
    );
  });
  afterEach(() => vi.unstubAllGlobals());

  function Probe(props: Omit<ColumnWidthsInput, 'headerRef' | 'scrollContainerRef'>) {
    const headerRef = useRef<HTMLTableSectionElement>(null);
    const scrollContainerRef = useRef<HTMLDivElement>(null);
    const { tableMinWidth, displayWidths } = useColumnWidths({ headerRef, scrollContainerRef, ...props });
    return (
      <div ref={scrollContainerRef}>
        <table>
          <thead ref={headerRef} />
        </table>
        <output>{`${tableMinWidth}:${displayWidths.join(',')}`}</output>
      </div>
    );
  }

  const headers = ['Role', 'Character', 'Actor'];
  const widths = ['8rem', '14rem', '14rem'];

  it('fills the container and follows its size changes', () => {
    const { rerender } = render(<Probe headers={headers} columnWidths={widths} />);
    expect(screen.getByRole('status').textContent).toBe('592:222,388,390');
    width = 500;
    observed?.();
    rerender(<Probe headers={headers} columnWidths={widths} />);
    expect(screen.getByRole('status').textContent).toBe('592:128,224,224');
  });

  it('grows a column to its measured header, more for the sort column', () => {
    width = 0; // no surplus, so the resolved widths show
    const long = ['Role', 'A very long character heading', 'Actor'];
    const { rerender } = render(<Probe headers={long} columnWidths={widths} sortedColumn={null} />);
    // 29 characters × 7 px + 0.2, rounded up, + 22 px of padding.
    expect(screen.getByRole('status').textContent).toBe(`${128 + 226 + 224 + 16}:128,226,224`);
    rerender(<Probe headers={long} columnWidths={widths} sortedColumn={1} />);
    expect(screen.getByRole('status').textContent).toBe(`${128 + 244 + 224 + 16}:128,244,224`);
  });
});
