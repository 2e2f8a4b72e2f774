// What runs once at start: read the settings, apply the stored zoom, reopen
// the last project or fall back to the dashboard.
import type { QueryClient } from '@tanstack/react-query';
import { clearLastOpened, getAppSettings, openProject } from '../api/commands';
import { setWebviewZoom } from '../api/host';
import { queryKeys } from '../api/queryKeys';
import type { AppSettings, ProjectInfo } from '../api/types';
import type { AppDispatch } from '../lib/appPhase';

/**
 * Rejects only when the settings cannot be read; the caller shows why. The
 * settings are read through the cache's entry, so the zoom's reader, asking
 * at the same moment, shares the first read, and the read after opening
 * refreshes it.
 */
export async function runStartup(dispatch: AppDispatch, client: QueryClient): Promise<void> {
  const readSettings = () => client.fetchQuery({ queryKey: queryKeys.appSettings, queryFn: getAppSettings });
  const settings = await readSettings();
  setWebviewZoom(settings.ui_zoom ?? 1);

  const lastPath = settings.last_opened_path;
  if (typeof lastPath !== 'string' || lastPath === '') {
    dispatch({ type: 'SETTINGS_LOADED', settings });
    return;
  }

  let reopened: { meta: ProjectInfo; settings: AppSettings };
  try {
    const meta = await openProject(lastPath);
    reopened = { meta, settings: await readSettings() };
  } catch {
    // The entry stays in the recent list, where the user can retry it.
    await clearLastOpened();
    dispatch({ type: 'OPEN_FAILED', settings: await readSettings() });
    return;
  }
  dispatch({ type: 'OPEN_SUCCESS', settings: reopened.settings, meta: reopened.meta });
}
