// What runs once at start: read the settings, apply the stored zoom, reopen
// the last project or fall back to the dashboard.
import type { QueryClient } from '@tanstack/react-query';
import { clearLastOpened, getAppSettings, openProject } from '../api/commands';
import { queryKeys } from '../api/queryKeys';
import { setWebviewZoom } from '../api/host';
import type { AppSettings } from '../api/types';
import { askFirstScreenReads } from '../data/startupReads';
import type { AppPhaseAction, AppDispatch } from '../lib/appPhase';
import { loadProjectScreens } from './loadProjectScreens';

/**
 * The action that ends the loading screen, from the settings read at start
 * (`firstRead`). It needs nothing rendered, so the page starts it before its
 * first render; rejects only when the settings cannot be read. `readAgain`
 * reads them after opening, which changes the last-opened path and the recent
 * list; `opened` runs as soon as the host has opened the project.
 */
export async function decideStartup(
  firstRead: Promise<AppSettings> = getAppSettings(),
  readAgain: () => Promise<AppSettings> = getAppSettings,
  opened: () => void = () => undefined,
): Promise<AppPhaseAction> {
  const settings = await firstRead;
  setWebviewZoom(settings.ui_zoom ?? 1);

  const lastPath = settings.last_opened_path;
  if (typeof lastPath !== 'string' || lastPath === '') {
    return { type: 'SETTINGS_LOADED', settings };
  }

  // The project's screens load while the host opens the project.
  const screens = loadProjectScreens();
  try {
    const meta = await openProject(lastPath);
    const settingsAfter = readAgain();
    opened();
    // Entered once its screens are there, the project shows in one step, with
    // no loading frame of its own in between. Screens that cannot load fail
    // where they are drawn.
    const [settings] = await Promise.all([settingsAfter, screens.catch(() => undefined)]);
    return { type: 'OPEN_SUCCESS', settings, meta };
  } catch {
    // The entry stays in the recent list, where the user can retry it.
    await clearLastOpened();
    return { type: 'OPEN_FAILED', settings: await readAgain() };
  }
}

/** Dispatches the decision of a start-up already under way, or of a new one; the caller shows a rejection. */
export async function runStartup(dispatch: AppDispatch, decision: Promise<AppPhaseAction> = decideStartup()) {
  dispatch(await decision);
}

/**
 * Starts the decision before the page's first render, so the host reads the
 * settings (and reopens the last project) while the page sets itself up. That
 * first read is also the settings query's: the query neither asks again nor
 * answers late, when its re-render would fall on the project's first screen.
 */
export function beginStartup(client: QueryClient): Promise<AppPhaseAction> {
  const firstRead = getAppSettings();
  void client.prefetchQuery({ queryKey: queryKeys.appSettings, queryFn: () => firstRead });
  // The read after opening refreshes the query's entry, so nothing shows the settings from before.
  const readAgain = () => client.fetchQuery({ queryKey: queryKeys.appSettings, queryFn: getAppSettings, staleTime: 0 });
  // The lists the project's first screen needs are asked for while its screens load.
  const decision = decideStartup(firstRead, readAgain, () => askFirstScreenReads(client));
  // Shown by the loading screen once it has rendered; not an unhandled rejection before that.
  decision.catch(() => undefined);
  return decision;
}
