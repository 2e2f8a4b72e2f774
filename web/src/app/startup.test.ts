import { QueryClient } from '@tanstack/react-query';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { queryKeys } from '../api/queryKeys';
import type { AppSettings } from '../api/types';
import {
  installFakeBridge,
  Rejection,
  removeFakeBridge,
  settings,
  type Answer,
  type Handler,
} from '../test/fakeBridge';
import type { AppPhaseAction } from '../lib/appPhase';
import { loadProjectScreens } from './loadProjectScreens';
import { beginStartup, runStartup } from './startup';

vi.mock('./loadProjectScreens', () => ({ loadProjectScreens: vi.fn(() => Promise.resolve({})) }));

afterEach(removeFakeBridge);

const project = { title: 'Pilot', schema_version: '1' };
const reject =
  (value: unknown): Handler =>
  () => {
    throw new Rejection(value);
  };

/** Answers get_app_settings with each entry in turn (the last one repeats). */
function settingsSequence(...answers: (AppSettings | Rejection)[]): Handler {
  let index = 0;
  return () => {
    const answer = answers[Math.min(index, answers.length - 1)];
    index += 1;
    if (answer instanceof Rejection) throw answer;
    return answer;
  };
}

async function start(handlers: Record<string, Answer>) {
  const bridge = installFakeBridge({ 'plugin:webview.set_zoom': null, ...handlers });
  const actions: AppPhaseAction[] = [];
  await runStartup((action) => actions.push(action));
  return { bridge, actions };
}

describe('start-up sequence', () => {
  it.each([null, ''])('goes straight to the dashboard when the last path is %j', async (last) => {
    const stored = settings({
      last_opened_path: last,
      recent_projects: [{ path: '/x.db', title: 'X', last_opened_at: '1' }],
    });
    const { bridge, actions } = await start({ get_app_settings: stored });
    expect(bridge.commands()).toEqual(['get_app_settings', 'plugin:webview.set_zoom']);
    expect(actions).toEqual([{ type: 'SETTINGS_LOADED', settings: stored }]);
  });

  it.each([
    [null, 1],
    [1.5, 1.5],
    [1.25, 1.25],
  ])('applies the stored zoom %j as %j before anything else happens', async (ui_zoom, applied) => {
    const { bridge } = await start({
      get_app_settings: settings({ ui_zoom, last_opened_path: '/p.db' }),
      open_project: project,
    });
    expect(bridge.commands().slice(0, 3)).toEqual(['get_app_settings', 'plugin:webview.set_zoom', 'open_project']);
    expect(bridge.argsOf('plugin:webview.set_zoom')).toEqual([{ value: applied }]);
  });

  it('reopens the last project and enters it with the settings read afterwards', async () => {
    const before = settings({ last_opened_path: '/p.db' });
    const after = settings({
      last_opened_path: '/p.db',
      recent_projects: [{ path: '/p.db', title: 'Pilot', last_opened_at: '2' }],
    });
    const { bridge, actions } = await start({
      get_app_settings: settingsSequence(before, after),
      open_project: project,
    });
    expect(bridge.argsOf('open_project')).toEqual([{ path: '/p.db' }]);
    expect(bridge.commands()).not.toContain('clear_last_opened');
    expect(actions).toEqual([{ type: 'OPEN_SUCCESS', settings: after, meta: project }]);
  });

  describe('when the reopen fails', () => {
    const before = settings({ last_opened_path: '/p.db' });
    const afterClear = settings({ recent_projects: [{ path: '/p.db', title: 'Pilot', last_opened_at: '1' }] });

    it.each([
      ['the project file is gone', reject('File not found: /p.db'), settingsSequence(before, afterClear)],
      [
        'the settings cannot be read after opening',
        project,
        settingsSequence(before, new Rejection('Failed to read settings: x'), afterClear),
      ],
    ])(
      '%s: clears the last path, reads the settings again and shows the dashboard',
      async (_name, openProject, getAppSettings) => {
        const { bridge, actions } = await start({
          get_app_settings: getAppSettings,
          open_project: openProject,
          // Its reply is not what the dashboard gets: the fresh read is.
          clear_last_opened: settings({ last_opened_path: 'stale' }),
        });
        const calls = bridge.commands();
        expect(calls.slice(calls.indexOf('open_project'))).toEqual(
          openProject === project
            ? ['open_project', 'get_app_settings', 'clear_last_opened', 'get_app_settings']
            : ['open_project', 'clear_last_opened', 'get_app_settings'],
        );
        expect(actions).toEqual([{ type: 'OPEN_FAILED', settings: afterClear }]);
      },
    );
  });

  it('ignores a refused zoom', async () => {
    const stored = settings({ ui_zoom: 2 });
    const { actions } = await start({
      get_app_settings: stored,
      'plugin:webview.set_zoom': reject('Command plugin:webview.set_zoom not allowed by ACL'),
    });
    expect(actions).toEqual([{ type: 'SETTINGS_LOADED', settings: stored }]);
  });

  it('rejects with the backend text and dispatches nothing when the settings cannot be read', async () => {
    installFakeBridge({ get_app_settings: reject('Failed to parse settings: expected value') });
    const actions: AppPhaseAction[] = [];
    await expect(runStartup((a) => actions.push(a))).rejects.toBe('Failed to parse settings: expected value');
    expect(actions).toEqual([]);
  });

  it.each([
    ['a project is reopened', '/p.db', true],
    ['the dashboard is next', null, false],
  ])('when %s, the project screens start loading before the host has opened it: %s', async (_name, last, loads) => {
    vi.mocked(loadProjectScreens).mockClear();
    let loadingWhileOpening = false;
    await start({
      get_app_settings: settings({ last_opened_path: last }),
      open_project: () => {
        loadingWhileOpening = vi.mocked(loadProjectScreens).mock.calls.length > 0;
        return project;
      },
    });
    expect(loadingWhileOpening).toBe(loads);
    expect(vi.mocked(loadProjectScreens).mock.calls.length > 0).toBe(loads);
  });

  it("asks for the lists of the project's first screen once the project has opened, while its screens still load", async () => {
    vi.mocked(loadProjectScreens).mockReturnValueOnce(new Promise(() => undefined));
    const lists = {
      list_scenes: [],
      list_story_days: [],
      list_locations: [],
      list_all_location_details: [],
      list_all_characters: [],
      get_project_settings: { hidden_scene_columns: [] },
      get_project_overview: { story_days: [], unassigned_scenes: [] },
    };
    const bridge = installFakeBridge({
      get_app_settings: settings({ last_opened_path: '/p.db' }),
      'plugin:webview.set_zoom': null,
      open_project: project,
      ...lists,
    });
    const client = new QueryClient();
    void beginStartup(client);
    await vi.waitFor(() => expect(client.getQueryData(queryKeys.projectOverview)).toBeDefined());
    const calls = bridge.commands();
    expect(calls.slice(calls.indexOf('open_project') + 1).sort()).toEqual(
      ['get_app_settings', ...Object.keys(lists)].sort(),
    );
  });
});
