// Printing through the web view's print dialog: a page style for the time of
// the print, the light theme, the document title as the job's name, and one
// restore step when printing ends (or a timer, for a view that never says so).
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'react';
import './print.css';
import { isPreparingPrint, printDocumentsPrepared } from './printPreparation';

export type PrintOrientation = 'portrait' | 'landscape';

export const PRINT_STYLE_ID = 'print-export-styles';
/** Class of the container that holds the print documents. */
export const PRINT_LAYOUT_CLASS = 'print-layout';
/** Marks content left out of the print. */
export const SCREEN_ONLY_CLASS = 'screen-only';
/** Marks content shown only in the print. */
export const PRINT_ONLY_CLASS = 'print-only';
/** Marks a frame that grows to its content and stops clipping in the print. */
export const PRINT_FRAME_CLASS = 'print-frame';
const LANDSCAPE_CLASS = 'print-landscape';

/** How long a print may go without an after-print event before the page restores itself. */
export const PRINT_RESTORE_TIMEOUT_MS = 5000;

export function printPageStyle(orientation: PrintOrientation): string {
  return `@media print { @page { size: ${orientation}; margin: 0.5in; } }`;
}

export interface PrintOptions {
  orientation?: PrintOrientation;
  forceLightMode?: boolean;
  title?: string;
  onAfterPrint?: () => void;
}

/**
 * Prints once the print documents have their pages drawn: at once when they
 * have, otherwise when the last is ready. When one goes away unprepared (its
 * view closed) nothing is printed and `onAfterPrint` runs as after a print.
 */
export function printDocument(options: PrintOptions = {}): void {
  if (!isPreparingPrint()) {
    printPreparedDocument(options);
    return;
  }
  void printDocumentsPrepared().then((printable) => {
    if (printable) printPreparedDocument(options);
    else options.onAfterPrint?.();
  });
}

/** Prepares the document, opens the print dialog and arranges the restore step. */
function printPreparedDocument({
  orientation = 'landscape',
  forceLightMode = true,
  title,
  onAfterPrint,
}: PrintOptions = {}): void {
  const root = document.documentElement;
  const previousTitle = document.title;
  if (title !== undefined) document.title = title;

  document.getElementById(PRINT_STYLE_ID)?.remove();
  const style = document.createElement('style');
  style.id = PRINT_STYLE_ID;
  style.textContent = printPageStyle(orientation);
  document.head.appendChild(style);

  const switchedTheme = forceLightMode && root.classList.contains('dark');
  if (switchedTheme) {
    root.classList.remove('dark');
    root.classList.add('light');
  }
  const landscape = orientation === 'landscape';
  if (landscape) root.classList.add(LANDSCAPE_CLASS);

  let restored = false;
  let timer: ReturnType<typeof setTimeout> | undefined;
  const restore = () => {
    if (restored) return;
    restored = true;
    clearTimeout(timer);
    document.title = previousTitle;
    style.remove();
    if (switchedTheme) {
      root.classList.remove('light');
      root.classList.add('dark');
    }
    if (landscape) root.classList.remove(LANDSCAPE_CLASS);
    window.removeEventListener('afterprint', restore);
    onAfterPrint?.();
  };
  window.addEventListener('afterprint', restore);
  timer = setTimeout(restore, PRINT_RESTORE_TIMEOUT_MS);

  // The print documents were just rendered; lay them out before the dialog
  // takes its snapshot.
  void root.getBoundingClientRect();
  try {
    window.print();
  } catch (error) {
    // No dialog will come; waiting for the timer would only hold the page.
    console.error('[usePrint] print failed:', error);
    restore();
  }
}

export interface UsePrintOptions {
  orientation?: PrintOrientation;
  forceLightMode?: boolean;
  title?: string;
  onAfterPrint?: () => void;
}

/**
 * A print function that uses the latest `title` and `onAfterPrint`; it changes
 * only with the orientation or the light-mode choice.
 */
export function usePrint({
  orientation = 'landscape',
  forceLightMode = true,
  title,
  onAfterPrint,
}: UsePrintOptions = {}): () => void {
  const latest = useRef({ title, onAfterPrint });
  useLayoutEffect(() => {
    latest.current = { title, onAfterPrint };
  });
  return useCallback(() => {
    const { title: currentTitle, onAfterPrint: afterPrint } = latest.current;
    printDocument({ orientation, forceLightMode, title: currentTitle, onAfterPrint: afterPrint });
  }, [orientation, forceLightMode]);
}

export interface PrintOnDemand<L> {
  activeLayout: L | null;
  startPrint: (layout: L) => void;
}

/**
 * Prints a layout on request: the caller renders the layout's document while
 * `activeLayout` is set; the print follows two frames later, and the document
 * goes when printing ends.
 */
export function usePrintOnDemand<L>({
  title,
  orientation,
}: {
  title?: string;
  orientation?: PrintOrientation;
}): PrintOnDemand<L> {
  // The request counter lets a repeated start of the same layout print again.
  const [request, setRequest] = useState<{ layout: L; seq: number } | null>(null);
  const seq = useRef(0);
  const shownSeq = request?.seq;

  const print = usePrint({
    orientation,
    title,
    onAfterPrint: () => {
      // The print function takes the callback of the render that printed, so
      // this is the printed request; an old print ending late must not remove
      // a newer request's document.
      setRequest((current) => (current && current.seq === shownSeq ? null : current));
    },
  });

  useEffect(() => {
    if (!request) return;
    let second = 0;
    const first = requestAnimationFrame(() => {
      second = requestAnimationFrame(() => print());
    });
    return () => {
      cancelAnimationFrame(first);
      cancelAnimationFrame(second);
    };
  }, [request, print]);

  const startPrint = useCallback((layout: L) => {
    seq.current += 1;
    setRequest({ layout, seq: seq.current });
  }, []);

  return { activeLayout: request?.layout ?? null, startPrint };
}
