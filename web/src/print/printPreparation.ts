// The print documents prepare their pages a slice at a time (measuring the
// rows, then drawing the pages), giving the window a frame between slices so
// it stays responsive and can show how far the work is. A print waits until
// every document in preparation is ready; one status line shows the progress.
import { useSyncExternalStore } from 'react';

interface Job {
  /** The part of the work behind, from 0 to 1. */
  done: number;
}

export interface PrintPreparation {
  /** `done` (from 0 to 1) of the document's work is behind. */
  progress: (done: number) => void;
  /** The document's pages are all drawn. */
  finish: () => void;
  /** The document went away unprepared. */
  withdraw: () => void;
}

const jobs = new Set<Job>();
const listeners = new Set<() => void>();
let waiting: { resolve: (printable: boolean) => void; withdrawn: boolean }[] = [];
let percent: number | null = null;

function changed() {
  let done = 0;
  for (const job of jobs) done += job.done;
  const next = jobs.size === 0 ? null : Math.floor((100 * done) / jobs.size);
  if (next !== percent) {
    percent = next;
    listeners.forEach((listener) => listener());
  }
  if (jobs.size > 0) return;
  const settled = waiting;
  waiting = [];
  settled.forEach(({ resolve, withdrawn }) => resolve(!withdrawn));
}

/** Registers a document whose pages are being prepared for printing. */
export function startPrintPreparation(): PrintPreparation {
  const job: Job = { done: 0 };
  jobs.add(job);
  changed();
  const end = (withdrawn: boolean) => {
    if (!jobs.delete(job)) return;
    if (withdrawn) waiting.forEach((waiter) => (waiter.withdrawn = true));
    changed();
  };
  return {
    progress: (done) => {
      if (!jobs.has(job)) return;
      job.done = Math.min(1, Math.max(0, done));
      changed();
    },
    finish: () => end(false),
    withdraw: () => end(true),
  };
}

export function isPreparingPrint(): boolean {
  return jobs.size > 0;
}

/**
 * Resolves once no document is being prepared: true when they are all ready
 * to print, false when one went away unprepared meanwhile (the view closed).
 */
export function printDocumentsPrepared(): Promise<boolean> {
  if (jobs.size === 0) return Promise.resolve(true);
  return new Promise((resolve) => waiting.push({ resolve, withdrawn: false }));
}

function subscribe(listener: () => void) {
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
  };
}

/** How far the documents in preparation are, in per cent; null when none is. */
export function usePrintPreparationPercent(): number | null {
  return useSyncExternalStore(
    subscribe,
    () => percent,
    () => null,
  );
}
