// Drives a PDF export: measure each unit's rows, paginate, then render and
// capture one page at a time into one file (combined) or one per unit
// (separate), reporting how far it is on the way.
import { useCallback, useEffect, useLayoutEffect, useReducer, useRef, useState, type RefObject } from 'react';
import { flushSync } from 'react-dom';
import { useTranslation } from 'react-i18next';
import { errorText } from '../api/errorText';
import type { PdfOrientation } from './pdfDocument';
import { preloadPdfLibraries, startPdf } from './pdfWriter';
import type { RowPieces } from './pieces';

export type PdfExportMode = 'combined' | 'separate';

/** What the capture needs of a page: its number and the file's total. */
export interface NumberedPage {
  pageNumber: number;
  totalPages: number;
}

export type CapturePhase<P> =
  | { tag: 'idle' }
  | { tag: 'measuring'; charIndex: number }
  | { tag: 'paginated'; charIndex: number; allPages: P[][] }
  | { tag: 'capturing'; charIndex: number; allPages: P[][] }
  | { tag: 'done' }
  | { tag: 'error'; message: string };

export type CaptureEvent<P> =
  | { type: 'START' }
  | { type: 'MEASURE_NEXT'; charIndex: number }
  | { type: 'PAGINATED'; charIndex: number; allPages: P[][] }
  | { type: 'PAINTED' }
  | { type: 'ADVANCE'; charIndex: number }
  | { type: 'FINISH' }
  | { type: 'ERROR'; message: string };

/** An event that does not fit the current state leaves it as it is. */
export function captureReducer<P>(state: CapturePhase<P>, event: CaptureEvent<P>): CapturePhase<P> {
  switch (event.type) {
    case 'START':
      return state.tag === 'idle' ? { tag: 'measuring', charIndex: 0 } : state;
    case 'MEASURE_NEXT':
      return state.tag === 'measuring' ? { tag: 'measuring', charIndex: event.charIndex } : state;
    case 'PAGINATED':
      return state.tag === 'measuring'
        ? { tag: 'paginated', charIndex: event.charIndex, allPages: event.allPages }
        : state;
    case 'PAINTED':
      return state.tag === 'paginated'
        ? { tag: 'capturing', charIndex: state.charIndex, allPages: state.allPages }
        : state;
    case 'ADVANCE':
      return state.tag === 'capturing' ? { tag: 'measuring', charIndex: event.charIndex } : state;
    case 'FINISH':
      return { tag: 'done' };
    case 'ERROR':
      return { tag: 'error', message: event.message };
  }
}

/** "Error: " and the message for a raised error; a plain-text failure as it is. */
export function failureText(error: unknown): string {
  if (error instanceof Error) return `Error: ${error.message}`;
  return errorText(error);
}

function withTotal<P extends NumberedPage>(pages: readonly P[], totalPages: number): P[] {
  return pages.map((page) => ({ ...page, totalPages }));
}

function nextFrame(): Promise<void> {
  return new Promise((resolve) => requestAnimationFrame(() => resolve()));
}

export interface PdfCaptureOptions<P extends NumberedPage> {
  enabled: boolean;
  mode: PdfExportMode;
  /** Number of units (characters; the overview is one). */
  charCount: number;
  /** The file (combined) or the folder (separate). */
  destination: string | null | undefined;
  containerRef: RefObject<HTMLElement | null>;
  orientation?: PdfOrientation;
  /** `pieces`: the parts of the unit's rows that are too tall for a page. */
  paginateChar: (index: number, heights: number[], firstPageNumber: number, pieces?: RowPieces) => P[];
  /** The file name of unit `index` in mode separate. */
  getFileName?: (index: number) => string;
}

/** Where a page sits in `allPages`: the list of unit `unit`, at `index`. */
export interface PagePosition {
  unit: number;
  index: number;
}

export interface PdfCaptureResult<P> {
  phase: CapturePhase<P>;
  status: string | undefined;
  onMeasured: (heights: number[], pieces?: RowPieces) => void;
  /**
   * The one page to render into the capture container. Pages are rendered
   * and captured one at a time, so the cost of a capture does not grow with
   * the document.
   */
  capturedPage: PagePosition | undefined;
}

function pagePositions<P>(allPages: readonly (readonly P[])[]): PagePosition[] {
  return allPages.flatMap((list, unit) => list.map((_, index) => ({ unit, index })));
}

export function usePdfCapture<P extends NumberedPage>(options: PdfCaptureOptions<P>): PdfCaptureResult<P> {
  const { enabled, mode, charCount, destination, containerRef, orientation = 'portrait' } = options;
  const { t } = useTranslation();
  const [phase, dispatch] = useReducer(captureReducer<P>, { tag: 'idle' });
  const [status, setStatus] = useState<string>();
  const [capturedPage, setCapturedPage] = useState<PagePosition>();

  const latest = useRef(options);
  // The status texts are read through a ref: a language switch must not
  // restart a capture that is under way and write its file twice.
  const translate = useRef(t);
  const phaseRef = useRef<CapturePhase<P>>(phase);
  const accumulated = useRef<P[][]>([]);
  useLayoutEffect(() => {
    latest.current = options;
    translate.current = t;
    phaseRef.current = phase;
  });

  // Keeps the ref ahead of React's render, so a second report for the same
  // unit cannot add its pages twice.
  const send = useCallback((event: CaptureEvent<P>) => {
    phaseRef.current = captureReducer(phaseRef.current, event);
    dispatch(event);
  }, []);

  const fail = useCallback(
    (error: unknown) => {
      console.error('[usePdfCapture] PDF export failed:', error);
      const message = failureText(error);
      setStatus(`Export failed: ${message}`);
      send({ type: 'ERROR', message });
    },
    [send],
  );

  useEffect(() => {
    if (enabled && phase.tag === 'idle') {
      accumulated.current = [];
      preloadPdfLibraries();
      send({ type: 'START' });
    }
  }, [enabled, phase.tag, send]);

  // Measuring a unit can take seconds: say which one from the start.
  const measuredUnit = phase.tag === 'measuring' ? phase.charIndex : undefined;
  useEffect(() => {
    // A unit whose report has already moved the state on (or failed) keeps the newer text.
    const current = phaseRef.current;
    if (measuredUnit === undefined || current.tag !== 'measuring' || current.charIndex !== measuredUnit) return;
    setStatus(translate.current('bulk_export_pdf_generating', { current: measuredUnit + 1, total: charCount }));
  }, [measuredUnit, charCount]);

  const onMeasured = useCallback(
    (heights: number[], pieces?: RowPieces) => {
      const current = phaseRef.current;
      if (current.tag !== 'measuring') return;
      const { mode: unitMode, charCount: units, paginateChar } = latest.current;
      const index = current.charIndex;
      try {
        if (unitMode === 'separate') {
          const pages = paginateChar(index, heights, 1, pieces);
          send({ type: 'PAGINATED', charIndex: index, allPages: [withTotal(pages, pages.length)] });
          return;
        }
        const first = accumulated.current.reduce((sum, list) => sum + list.length, 0) + 1;
        accumulated.current.push(paginateChar(index, heights, first, pieces));
        if (index < units - 1) {
          send({ type: 'MEASURE_NEXT', charIndex: index + 1 });
          return;
        }
        const total = accumulated.current.reduce((sum, list) => sum + list.length, 0);
        const allPages = accumulated.current.map((list) => withTotal(list, total));
        accumulated.current = [];
        send({ type: 'PAGINATED', charIndex: 0, allPages });
      } catch (error) {
        // Heights that do not match the rows would otherwise leave the export
        // hanging in the measuring state with nothing on the screen.
        fail(error);
      }
    },
    [send, fail],
  );

  useEffect(() => {
    if (phase.tag !== 'paginated') return;
    const frame = requestAnimationFrame(() => send({ type: 'PAINTED' }));
    return () => cancelAnimationFrame(frame);
  }, [phase, send]);

  useEffect(() => {
    if (phase.tag !== 'capturing') return;
    const container = containerRef.current;
    if (!container || !destination) return;
    const index = phase.charIndex;
    let stopped = false;
    const fileNameOf = (unit: number): string => {
      const name = latest.current.getFileName;
      if (!name) throw new Error('No file name for a separate PDF');
      return name(unit);
    };
    const run = async () => {
      try {
        const generating = (unit: number) =>
          translate.current('bulk_export_pdf_generating', { current: unit + 1, total: charCount });
        const positions = pagePositions(phase.allPages);
        const pdf = startPdf({ orientation });
        for (const [k, position] of positions.entries()) {
          const unit = mode === 'separate' ? index : position.unit;
          const pageText = translate.current('bulk_export_pdf_page', { current: k + 1, total: positions.length });
          await nextFrame();
          if (stopped) return;
          // Committed at once, so the page box is in the container below.
          flushSync(() => {
            setCapturedPage(position);
            setStatus(`${generating(unit)} ${pageText}`);
          });
          const section = container.querySelector<HTMLElement>('[data-pdf-section]');
          if (!section) throw new Error(`Page ${k + 1} was not rendered for its capture`);
          await pdf.addSection(section);
          if (stopped) return;
        }
        setCapturedPage(undefined);
        const path = mode === 'separate' ? `${destination}/${fileNameOf(index)}` : destination;
        await pdf.save(path);
        if (stopped) return;
        if (mode === 'separate' && index < charCount - 1) {
          accumulated.current = [];
          send({ type: 'ADVANCE', charIndex: index + 1 });
        } else {
          setStatus(translate.current('bulk_export_pdf_done'));
          send({ type: 'FINISH' });
        }
      } catch (error) {
        if (!stopped) fail(error);
      }
    };
    void run();
    return () => {
      stopped = true;
    };
  }, [phase, containerRef, destination, mode, charCount, orientation, send, fail]);

  return { phase, status, onMeasured, capturedPage: phase.tag === 'capturing' ? capturedPage : undefined };
}
