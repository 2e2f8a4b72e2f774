import { useEffect, useRef, useState, type Key } from 'react';
import { flushSync } from 'react-dom';

/** Light rows made live in one task once the scroll has stopped: about a frame's slack. */
const LIVE_ROWS_PER_TASK = 2;

export interface LightRows {
  /** A new function whenever a row becomes light or live, so that a drawing kept by it is drawn again. */
  isLight: (key: Key) => boolean;
  /** Gives a light row its editors; `now` draws it before returning (a key's handler moving the focus there). */
  makeLive: (key: Key, now?: boolean) => void;
}

/**
 * Rows that come into the drawn range while the grid scrolls are drawn light:
 * their cells' text as plain elements, without editors, pick lists or
 * listeners. A row with its editors costs more to draw than a frame has to
 * spare in WebKit; a light one, a fraction. A light row becomes live when the
 * pointer or the focus comes to it, and once the scroll has stopped the drawn
 * light rows become live a few at a time, those in view first. Rows drawn
 * while the grid is still stay live from the start.
 *
 * `keys` are the drawn rows' keys in display order, `firstInView` the place
 * in them of the first row in view.
 */
export function useLightRows(keys: readonly Key[], firstInView: number, scrolling: boolean): LightRows {
  const light = useRef(new Set<Key>());
  const drawn = useRef(new Set<Key>());
  const changes = useRef(0);
  const [, setVersion] = useState(0);

  // Decided as the rows are drawn; drawing again gives the same answer.
  const nowDrawn = new Set(keys);
  for (const key of keys) {
    if (scrolling && !drawn.current.has(key) && !light.current.has(key)) {
      light.current.add(key);
      changes.current++;
    }
  }
  for (const key of light.current) {
    if (!nowDrawn.has(key) && light.current.delete(key)) changes.current++;
  }
  drawn.current = nowDrawn;

  const [makeLive] = useState(() => {
    const makeLive: LightRows['makeLive'] = (key, now = false) => {
      if (!light.current.delete(key)) return;
      changes.current++;
      if (now) flushSync(() => setVersion((v) => v + 1));
      else setVersion((v) => v + 1);
    };
    return makeLive;
  });
  // Made anew only when the light rows changed: most drawings (scroll events) keep it.
  const asker = useRef<{ at: number; ask: (key: Key) => boolean } | null>(null);
  let isLight = asker.current;
  if (isLight?.at !== changes.current) {
    isLight = { at: changes.current, ask: (key) => light.current.has(key) };
    asker.current = isLight;
  }

  const order = [...keys.slice(firstInView), ...keys.slice(0, firstInView).reverse()];
  const next = scrolling ? [] : order.filter((key) => light.current.has(key)).slice(0, LIVE_ROWS_PER_TASK);
  const nextKey = next.join('\n');
  useEffect(() => {
    if (next.length === 0) return;
    const timer = setTimeout(() => {
      for (const key of next) if (light.current.delete(key)) changes.current++;
      setVersion((v) => v + 1);
    });
    return () => clearTimeout(timer);
    // The rows to make live are named by their joined keys.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [nextKey]);

  return { isLight: isLight.ask, makeLive };
}
