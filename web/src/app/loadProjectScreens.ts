// The project's screens are most of the script. Fetched with the document,
// they are run apart from the start-up script, once, when start-up knows a
// project will open, or after the dashboard has painted, so neither the
// loading screen nor the dashboard waits for them to be parsed.
type ProjectScreens = typeof import('./projectScreens');

let screens: Promise<ProjectScreens> | undefined;
let loaded: ProjectScreens | undefined;

export function loadProjectScreens(): Promise<ProjectScreens> {
  screens ??= import('./projectScreens').then((module) => (loaded = module));
  return screens;
}

/** The screens once loaded: drawn from here, they need no suspended render first. */
export function loadedProjectScreens(): ProjectScreens | undefined {
  return loaded;
}

/** Starts loading them once the frame being drawn now is on screen. */
export function loadProjectScreensAfterPaint(): void {
  requestAnimationFrame(() => setTimeout(() => void loadProjectScreens(), 0));
}
