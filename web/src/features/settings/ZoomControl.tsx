// The interface zoom in steps of 10 %, stored first and applied once stored.
import { useId } from 'react';
import { useTranslation } from 'react-i18next';
import { setWebviewZoom } from '../../api/host';
import { cn, focusRing } from '../../components/ui/cn';
import { useAppSettings, useSetUiZoom } from '../../data/appSettings';
import { MAX_ZOOM, MIN_ZOOM, ZOOM_STEP, clampZoom, storedZoom } from '../../lib/zoom/zoomRules';

const stepButton = cn(
  'inline-flex size-7 items-center justify-center rounded-md border border-input text-sm transition-colors hover:bg-accent/50',
  'disabled:cursor-not-allowed disabled:opacity-40 disabled:hover:bg-transparent',
  focusRing,
);

export function ZoomControl() {
  const { t } = useTranslation();
  const captionId = useId();
  const shown = useAppSettings().data?.ui_zoom ?? 1;
  const { mutateAsync: storeZoom } = useSetUiZoom();

  // Each press starts from the zoom shown, which moves only once the settings
  // are read again: presses in between repeat the same value.
  function zoomTo(requested: number) {
    const zoom = clampZoom(requested);
    storeZoom(storedZoom(zoom)).then(
      () => setWebviewZoom(zoom),
      // A refused zoom changes nothing and says nothing.
      () => undefined,
    );
  }

  return (
    <div role="group" aria-labelledby={captionId} className="flex flex-col gap-2">
      <span id={captionId} className="text-sm font-medium">
        {t('settings_zoom_label')}
      </span>
      <div className="flex items-center gap-2">
        <button
          type="button"
          aria-label={t('zoom_out')}
          disabled={shown <= MIN_ZOOM}
          onClick={() => zoomTo(shown - ZOOM_STEP)}
          className={stepButton}
        >
          −
        </button>
        <span data-zoom-percent className="w-12 text-center text-sm tabular-nums">
          {`${Math.round(shown * 100)}%`}
        </span>
        <button
          type="button"
          aria-label={t('zoom_in')}
          disabled={shown >= MAX_ZOOM}
          onClick={() => zoomTo(shown + ZOOM_STEP)}
          className={stepButton}
        >
          +
        </button>
        {shown !== 1 && (
          <button
            type="button"
            onClick={() => zoomTo(1)}
            className={cn(
              'rounded-md border border-input px-2 py-0.5 text-xs transition-colors hover:bg-accent/50',
              focusRing,
            )}
          >
            {t('zoom_reset')}
          </button>
        )}
      </div>
    </div>
  );
}
