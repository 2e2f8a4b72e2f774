import { useInsertionEffect, useRef, useState } from 'react';

/**
 * A function whose identity is fixed for the component's life and that always
 * runs the latest code handed to it, so callbacks passed down never cause
 * redraws of memoised children.
 */
export function useStableCallback<A extends unknown[], R>(callback: (...args: A) => R): (...args: A) => R {
  const latest = useRef(callback);
  // Insertion effects run before any layout effect, so a child's layout
  // effect that calls back already reaches this render's code.
  useInsertionEffect(() => {
    latest.current = callback;
  });
  const [stable] = useState(
    () =>
      (...args: A) =>
        latest.current(...args),
  );
  return stable;
}
