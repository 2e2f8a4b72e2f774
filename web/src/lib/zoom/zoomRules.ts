export const MIN_ZOOM = 0.5;
export const MAX_ZOOM = 2;
export const ZOOM_STEP = 0.1;
export const ZOOM_STORE_DELAY_MS = 300;

/** Rounds to one decimal (halves upward) so repeated steps never drift, then bounds it. */
export function clampZoom(zoom: number): number {
  const rounded = Math.round(zoom * 10) / 10;
  return Math.min(MAX_ZOOM, Math.max(MIN_ZOOM, rounded));
}

/** The settings keep null for 100 %. */
export function storedZoom(zoom: number): number | null {
  return zoom === 1 ? null : zoom;
}
