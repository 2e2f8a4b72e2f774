// A runner closes itself a little after its capture ends, so the last status
// ("Done" or the failure) can be read first.
import { useEffect, useLayoutEffect, useRef } from 'react';
import type { CapturePhase } from '../../print';

export function useCloseAfterCapture(
  tag: CapturePhase<unknown>['tag'],
  doneDelayMs: number,
  errorDelayMs: number,
  onDone: () => void,
): void {
  const latest = useRef(onDone);
  useLayoutEffect(() => {
    latest.current = onDone;
  });
  useEffect(() => {
    if (tag !== 'done' && tag !== 'error') return;
    const timer = setTimeout(() => latest.current(), tag === 'done' ? doneDelayMs : errorDelayMs);
    return () => clearTimeout(timer);
  }, [tag, doneDelayMs, errorDelayMs]);
}
