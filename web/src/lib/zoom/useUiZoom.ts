// Ctrl/Meta with "+", "=", "-", "0" or the wheel zooms the whole webview.
// Each step applies at once; only the last step of a burst is stored.
import { useEffect, useRef } from 'react';
import { setWebviewZoom } from '../../api/host';
import { useAppSettings, useSetUiZoom } from '../../data/appSettings';
import { askedByScreen } from '../../data/readOptions';
import { ZOOM_STEP, ZOOM_STORE_DELAY_MS, clampZoom, storedZoom } from './zoomRules';

function keyTarget(key: string, current: number): number | null {
  switch (key) {
    case '=':
    case '+':
      return current + ZOOM_STEP;
    case '-':
      return current - ZOOM_STEP;
    case '0':
      return 1;
    default:
      return null;
  }
}

export function useUiZoom(): void {
  // Start-up has read the settings already; a zoom step's store refreshes them.
  const stored = useAppSettings(askedByScreen).data?.ui_zoom ?? 1;
  const { mutate: store } = useSetUiZoom();

  const current = useRef(stored);
  const storeRef = useRef(store);

  useEffect(() => {
    storeRef.current = store;
  }, [store]);

  // The next step starts from the stored zoom whenever that changes.
  useEffect(() => {
    current.current = stored;
  }, [stored]);

  useEffect(() => {
    let timer: ReturnType<typeof setTimeout> | undefined;

    const step = (requested: number) => {
      const zoom = clampZoom(requested);
      current.current = zoom;
      setWebviewZoom(zoom);
      clearTimeout(timer);
      timer = setTimeout(() => {
        timer = undefined;
        storeRef.current(storedZoom(zoom));
      }, ZOOM_STORE_DELAY_MS);
    };

    const onKeyDown = (event: KeyboardEvent) => {
      if (!event.ctrlKey && !event.metaKey) return;
      const target = keyTarget(event.key, current.current);
      if (target === null) return;
      event.preventDefault();
      step(target);
    };

    const onWheel = (event: WheelEvent) => {
      if (!event.ctrlKey && !event.metaKey) return;
      event.preventDefault();
      step(current.current + (event.deltaY < 0 ? ZOOM_STEP : -ZOOM_STEP));
    };

    window.addEventListener('keydown', onKeyDown);
    window.addEventListener('wheel', onWheel, { passive: false });
    return () => {
      window.removeEventListener('keydown', onKeyDown);
      window.removeEventListener('wheel', onWheel);
      // A pending store is dropped unsent.
      clearTimeout(timer);
    };
  }, []);
}
