// Off-screen measuring of rows: every row is drawn once, in its own table at
// the page's content width, and its height read after layout and fonts.
import { useEffect, useRef, type ReactNode, type RefObject } from 'react';
import { OverviewRows, PrintRows, type PrintVariant } from './cells';
import {
  LANDSCAPE_CONTENT_WIDTH,
  LIST_COLUMN_WIDTHS,
  LIST_MIN_ROW_ROOM,
  OVERVIEW_COLUMN_WIDTHS,
  OVERVIEW_MIN_ROW_ROOM,
  PORTRAIT_CONTENT_WIDTH,
  SHEET_COLUMN_WIDTHS,
  SHEET_MIN_ROW_ROOM,
} from './geometry';
import {
  CHARACTER_DOCUMENT_CELLS,
  OVERVIEW_CELLS,
  splitTallRows,
  tallRowPieces,
  type SceneCells,
} from './measurePieces';
import type { MeasuredPiece, RowPieces } from './pieces';
import { PRINT_FONT, printStyles } from './printStyles';
import type { OverviewRow, PrintRow } from './rows';
import { ColumnGroup } from './tables';

/** Reads the height of one row's block, in whole px. */
export type MeasureBlock = (block: HTMLElement) => number;

/**
 * Rounded up: a row counted a fraction short could, summed over a page, push
 * the last row past the page's foot, where it would be cut off.
 */
export const measureRenderedHeight: MeasureBlock = (block) => Math.ceil(block.getBoundingClientRect().height);

/**
 * Resolves once the faces the container's text is drawn in are loaded. A face
 * starts loading only when the text that needs it is laid out, and the fonts'
 * `ready` taken before that has nothing to wait for: the rows would be
 * measured in the fallback font, a px or so a line off what the pages draw,
 * and two exports of the same list could be cut differently. So the rows are
 * laid out first, and the wait repeats while a face is still on its way.
 */
export async function fontsSettled(container: HTMLElement): Promise<void> {
  const fonts = (document as { fonts?: FontFaceSet }).fonts;
  if (!fonts) return;
  void container.getBoundingClientRect();
  // A few rounds at most: a face that arrives may bring the next into use.
  for (let round = 0; round < 4; round += 1) {
    try {
      await fonts.ready;
    } catch {
      // A failed face must not stop the export; the fallback font is measured then.
    }
    void container.getBoundingClientRect();
    if (fonts.status !== 'loading') return;
  }
}

/** What a measurer reports: one height per row, and the pieces of rows too tall for a page. */
export type OnMeasured = (heights: number[], pieces: RowPieces) => void;

export interface Splitting {
  rows: readonly (PrintRow | OverviewRow)[];
  cells: SceneCells;
  /**
   * The room for a row's later pieces, and for its first unless `firstRoom`
   * gives another; the PDF pages use the least room any of their pages has.
   */
  minCapacity: number;
  /** The room for the first piece of the row at an index, where it differs. */
  firstRoom?: (index: number) => number;
}

/** The heights of the container's row blocks, and the pieces of the rows too tall for a page. */
export function measureRowBlocks(
  container: HTMLElement,
  measure: MeasureBlock,
  split: Splitting,
): { heights: number[]; pieces: RowPieces } {
  const blocks = Array.from(container.querySelectorAll<HTMLElement>(':scope > [data-measure-block]'));
  const heights = blocks.map(measure);
  return {
    heights,
    pieces: splitTallRows(blocks, heights, split.rows, split.cells, split.minCapacity, measure, split.firstRoom),
  };
}

// Laying out and reading blocks goes on for this long before the window gets
// a turn to paint and answer input.
const SLICE_MS = 30;
// Blocks laid out at once: few enough that a slice ends near its time.
const BLOCKS_AT_ONCE = 20;

/** A turn for the window between slices of work. */
export function nextSlice(): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, 0));
}

export interface SlicedMeasuring {
  /** The part of the blocks measured, from 0 to 1. */
  onProgress: (done: number) => void;
  /** The work is no longer wanted: stop at the next slice. */
  isStopped: () => boolean;
}

/**
 * As `measureRowBlocks`, for blocks drawn hidden (`display: none`): a few at
 * a time are laid out, read and hidden again, so no layout takes long, and
 * the window has a turn between slices. Null when stopped.
 */
export async function measureRowBlocksInSlices(
  container: HTMLElement,
  measure: MeasureBlock,
  split: Splitting,
  { onProgress, isStopped }: SlicedMeasuring,
): Promise<{ heights: number[]; pieces: RowPieces } | null> {
  const blocks = Array.from(container.querySelectorAll<HTMLElement>(':scope > [data-measure-block]'));
  const heights: number[] = [];
  const pieces = new Map<number, MeasuredPiece[]>();
  let sliceStart = performance.now();
  for (let from = 0; from < blocks.length; from += BLOCKS_AT_ONCE) {
    const shown = blocks.slice(from, from + BLOCKS_AT_ONCE);
    for (const block of shown) block.style.display = '';
    // The faces the rows need start loading once the first rows are laid out.
    if (from === 0) {
      await fontsSettled(container);
      if (isStopped()) return null;
    }
    shown.forEach((block, k) => {
      const i = from + k;
      heights[i] = measure(block);
      const own = tallRowPieces(
        blocks,
        heights,
        split.rows,
        i,
        split.cells,
        split.minCapacity,
        measure,
        split.firstRoom,
      );
      if (own) pieces.set(i, own);
    });
    for (const block of shown) block.style.display = 'none';
    onProgress((from + shown.length) / blocks.length);
    if (performance.now() - sliceStart >= SLICE_MS) {
      await nextSlice();
      if (isStopped()) return null;
      sliceStart = performance.now();
    }
  }
  return { heights, pieces };
}

/** Measures the container's blocks once, one frame after mounting and once their fonts are in. */
function useMeasureOnce(
  containerRef: RefObject<HTMLDivElement | null>,
  onMeasured: OnMeasured,
  measureBlock: MeasureBlock,
  splitting: Splitting,
) {
  const latest = useRef({ onMeasured, measureBlock, splitting });
  useEffect(() => {
    latest.current = { onMeasured, measureBlock, splitting };
  });
  useEffect(() => {
    let cancelled = false;
    const frame = requestAnimationFrame(() => {
      const laidOut = containerRef.current;
      if (!laidOut) return;
      void fontsSettled(laidOut).then(() => {
        const container = containerRef.current;
        if (cancelled || !container) return;
        const { onMeasured: report, measureBlock: measure, splitting: split } = latest.current;
        const { heights, pieces } = measureRowBlocks(container, measure, split);
        report(heights, pieces);
      });
    });
    return () => {
      cancelled = true;
      cancelAnimationFrame(frame);
    };
  }, [containerRef]);
}

/** The hidden element that rows are drawn in to be measured, at the page's content width. */
export function MeasureFrame({
  width,
  children,
  containerRef,
}: {
  width: number;
  children: ReactNode;
  containerRef: RefObject<HTMLDivElement | null>;
}) {
  return (
    <div
      ref={containerRef}
      aria-hidden="true"
      style={{
        visibility: 'hidden',
        position: 'absolute',
        left: -9999,
        top: 0,
        width,
        fontFamily: PRINT_FONT,
        fontSize: '8.5pt',
      }}
    >
      {children}
    </div>
  );
}

export interface RowMeasurerProps {
  rows: readonly PrintRow[];
  onMeasured: OnMeasured;
  variant?: PrintVariant;
  /** How a block's height is read; the rendered height unless a test says otherwise. */
  measureBlock?: MeasureBlock;
}

/**
 * Hidden rows of a character document; calls `onMeasured` once with one height
 * per row. A new measurement needs a new instance (key it by character).
 */
export function RowMeasurer({
  rows,
  onMeasured,
  variant = 'list',
  measureBlock = measureRenderedHeight,
}: RowMeasurerProps) {
  const containerRef = useRef<HTMLDivElement>(null);
  useMeasureOnce(containerRef, onMeasured, measureBlock, {
    rows,
    cells: CHARACTER_DOCUMENT_CELLS,
    minCapacity: variant === 'costume' ? SHEET_MIN_ROW_ROOM : LIST_MIN_ROW_ROOM,
  });
  return (
    <MeasureFrame width={PORTRAIT_CONTENT_WIDTH} containerRef={containerRef}>
      <RowBlocks rows={rows} variant={variant} />
    </MeasureFrame>
  );
}

/**
 * One block per row of a character document, each row in a table of its own;
 * `hidden` ones wait undrawn for `measureRowBlocksInSlices`.
 */
export function RowBlocks({
  rows,
  variant,
  hidden = false,
}: {
  rows: readonly PrintRow[];
  variant: PrintVariant;
  hidden?: boolean;
}) {
  const widths = variant === 'costume' ? SHEET_COLUMN_WIDTHS : LIST_COLUMN_WIDTHS;
  return (
    <>
      {rows.map((row, index) => (
        <div key={index} data-measure-block="" style={hidden ? { display: 'none' } : undefined}>
          <table style={printStyles.table}>
            <ColumnGroup widths={widths} />
            <tbody>
              <PrintRows rows={[row]} variant={variant} />
            </tbody>
          </table>
        </div>
      ))}
    </>
  );
}

export interface OverviewRowMeasurerProps {
  rows: readonly OverviewRow[];
  onMeasured: OnMeasured;
  measureBlock?: MeasureBlock;
}

export function OverviewRowMeasurer({
  rows,
  onMeasured,
  measureBlock = measureRenderedHeight,
}: OverviewRowMeasurerProps) {
  const containerRef = useRef<HTMLDivElement>(null);
  useMeasureOnce(containerRef, onMeasured, measureBlock, {
    rows,
    cells: OVERVIEW_CELLS,
    minCapacity: OVERVIEW_MIN_ROW_ROOM,
  });
  return (
    <MeasureFrame width={LANDSCAPE_CONTENT_WIDTH} containerRef={containerRef}>
      {rows.map((row, index) => (
        <div key={index} data-measure-block="">
          <table style={printStyles.table}>
            <ColumnGroup widths={OVERVIEW_COLUMN_WIDTHS} />
            <tbody>
              <OverviewRows rows={[row]} />
            </tbody>
          </table>
        </div>
      ))}
    </MeasureFrame>
  );
}
