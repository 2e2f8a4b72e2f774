// Notes fields as high as their whole text. A history mounts a dozen fields
// at once (and more on every scroll): each field collapsed and measured in
// turn would make the engine lay the page out once per field, so the fields of
// one turn are collapsed together, measured together, then given their heights.
import { useLayoutEffect, type RefObject } from 'react';

const waiting = new Set<HTMLTextAreaElement>();
let flushQueued = false;

function fitWaitingFields(): void {
  flushQueued = false;
  const fields = [...waiting].filter((field) => field.isConnected);
  waiting.clear();
  // Collapsed first, so that the text's own height is measured rather than the box's.
  for (const field of fields) field.style.height = 'auto';
  const heights = fields.map((field) => field.scrollHeight + field.offsetHeight - field.clientHeight);
  fields.forEach((field, index) => {
    field.style.height = `${heights[index]}px`;
  });
}

/** Fits `field` with the others of this turn, before the next paint. */
export function fitToTextSoon(field: HTMLTextAreaElement): void {
  waiting.add(field);
  if (flushQueued) return;
  flushQueued = true;
  queueMicrotask(fitWaitingFields);
}

/** The field as high as its whole text, fitted again when the text or the field's width changes. */
export function useFitToText(ref: RefObject<HTMLTextAreaElement | null>, text: string): void {
  useLayoutEffect(() => {
    const field = ref.current;
    if (!field) return;
    fitToTextSoon(field);
    if (typeof ResizeObserver === 'undefined') return;
    // The observer reports the width it saw, so no layout is asked for to learn it;
    // a new height alone (the field's own fitting) needs no fitting.
    let width: number | null = null;
    const observer = new ResizeObserver((entries) => {
      const seen = entries[entries.length - 1]?.contentRect.width;
      if (seen === undefined || seen === width) return;
      const first = width === null;
      width = seen;
      if (!first) fitToTextSoon(field);
    });
    observer.observe(field);
    return () => observer.disconnect();
  }, [ref, text]);
}
