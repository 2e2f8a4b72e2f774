// What runs once at start: read the settings, apply the stored zoom, reopen
// the last project or fall back to the dashboard.
import { clearLastOpened, getAppSettings, openProject } from '../api/commands';
import { setWebviewZoom } from '../api/host';
import type { AppSettings, ProjectInfo } from '../api/types';
import type { AppDispatch } from '../lib/appPhase';

/** Rejects only when the settings cannot be read; the caller shows why. */
export async function runStartup(dispatch: AppDispatch): Promise<void> {
  const settings = await getAppSettings();
  setWebviewZoom(settings.ui_zoom ?? 1);

  const lastPath = settings.last_opened_path;
  if (typeof lastPath !== 'string' || lastPath === '') {
    dispatch({ type: 'SETTINGS_LOADED', settings });
    return;
  }

  let reopened: { meta: ProjectInfo; settings: AppSettings };
  try {
    const meta = await openProject(lastPath);
    reopened = { meta, settings: await getAppSettings() };
  } catch {
    // The entry stays in the recent list, where the user can retry it.
    await clearLastOpened();
    dispatch({ type: 'OPEN_FAILED', settings: await getAppSettings() });
    return;
  }
  dispatch({ type: 'OPEN_SUCCESS', settings: reopened.settings, meta: reopened.meta });
}
