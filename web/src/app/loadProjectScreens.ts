// The project's screens are most of the script. They load apart from the
// start-up script, once, when start-up knows a project will open, or after
// the dashboard has painted, so neither the loading screen nor the dashboard
// waits for them to be parsed.
let screens: Promise<typeof import('./projectScreens')> | undefined;

export function loadProjectScreens(): Promise<typeof import('./projectScreens')> {
  screens ??= import('./projectScreens');
  return screens;
}

/** Starts loading them once the frame being drawn now is on screen. */
export function loadProjectScreensAfterPaint(): void {
  requestAnimationFrame(() => setTimeout(() => void loadProjectScreens(), 0));
}
