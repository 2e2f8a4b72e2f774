// Drives a PDF export: measure each unit's rows, paginate, let the pages
// render, capture them and write one file (combined) or one per unit
// (separate), reporting a status text on the way.
import { useCallback, useEffect, useLayoutEffect, useReducer, useRef, useState, type RefObject } from 'react';
import { useTranslation } from 'react-i18next';
import { errorText } from '../api/errorText';
import { writePdf, type PdfOrientation } from './pdfWriter';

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
  paginateChar: (index: number, heights: number[], firstPageNumber: number) => P[];
  /** The file name of unit `index` in mode separate. */
  getFileName?: (index: number) => string;
}

export interface PdfCaptureResult<P> {
  phase: CapturePhase<P>;
  status: string | undefined;
  onMeasured: (heights: number[]) => void;
}

export function usePdfCapture<P extends NumberedPage>(options: PdfCaptureOptions<P>): PdfCaptureResult<P> {
  const { enabled, mode, charCount, destination, containerRef, orientation = 'portrait' } = options;
  const { t } = useTranslation();
  const [phase, dispatch] = useReducer(captureReducer<P>, { tag: 'idle' });
  const [status, setStatus] = useState<string>();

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
      send({ type: 'START' });
    }
  }, [enabled, phase.tag, send]);

  const onMeasured = useCallback(
    (heights: number[]) => {
      const current = phaseRef.current;
      if (current.tag !== 'measuring') return;
      const { mode: unitMode, charCount: units, paginateChar } = latest.current;
      const index = current.charIndex;
      try {
        if (unitMode === 'separate') {
          const pages = paginateChar(index, heights, 1);
          send({ type: 'PAGINATED', charIndex: index, allPages: [withTotal(pages, pages.length)] });
          return;
        }
        const first = accumulated.current.reduce((sum, list) => sum + list.length, 0) + 1;
        accumulated.current.push(paginateChar(index, heights, first));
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
        const current = mode === 'separate' ? index + 1 : 1;
        const total = mode === 'separate' ? charCount : 1;
        setStatus(translate.current('bulk_export_pdf_generating', { current, total }));
        await nextFrame();
        if (stopped) return;
        const path = mode === 'separate' ? `${destination}/${fileNameOf(index)}` : destination;
        await writePdf(container, path, { orientation });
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

  return { phase, status, onMeasured };
}
