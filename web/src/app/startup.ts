// What runs once at start: read the settings, apply the stored zoom, reopen
// the last project or fall back to the dashboard.
import { clearLastOpened, getAppSettings, openProject } from '../api/commands';
import { setWebviewZoom } from '../api/host';
import type { AppPhaseAction, AppDispatch } from '../lib/appPhase';
import { loadProjectScreens } from './loadProjectScreens';

/**
 * The action that ends the loading screen. It needs nothing rendered, so the
 * page starts it before its first render; rejects only when the settings
 * cannot be read.
 */
export async function decideStartup(): Promise<AppPhaseAction> {
  const settings = await getAppSettings();
  setWebviewZoom(settings.ui_zoom ?? 1);

  const lastPath = settings.last_opened_path;
  if (typeof lastPath !== 'string' || lastPath === '') {
    return { type: 'SETTINGS_LOADED', settings };
  }

  // The project's screens load while the host opens the project.
  void loadProjectScreens();
  try {
    const meta = await openProject(lastPath);
    return { type: 'OPEN_SUCCESS', settings: await getAppSettings(), meta };
  } catch {
    // The entry stays in the recent list, where the user can retry it.
    await clearLastOpened();
    return { type: 'OPEN_FAILED', settings: await getAppSettings() };
  }
}

/** Dispatches the decision of a start-up already under way, or of a new one; the caller shows a rejection. */
export async function runStartup(dispatch: AppDispatch, decision: Promise<AppPhaseAction> = decideStartup()) {
  dispatch(await decision);
}
