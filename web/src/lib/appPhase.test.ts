import { describe, expect, it } from 'vitest';
import { settings } from '../test/fakeBridge';
import { appPhaseReducer, initialAppPhase, type AppPhaseAction, type AppPhaseState } from './appPhase';

const s1 = settings({ last_opened_path: '/a.db' });
const s2 = settings({ last_opened_path: '/b.db', ui_zoom: 1.2 });
const m1 = { title: 'One', schema_version: '1' };
const m2 = { title: 'Two', schema_version: '1' };

const states: Record<AppPhaseState['phase'], AppPhaseState> = {
  loading: initialAppPhase,
  dashboard: { phase: 'dashboard', settings: s1 },
  'project-setup': { phase: 'project-setup', settings: s1, meta: m1 },
  project: { phase: 'project', settings: s1, meta: m1 },
};

describe('appPhaseReducer', () => {
  const transitions: [AppPhaseAction, AppPhaseState][] = [
    [
      { type: 'SETTINGS_LOADED', settings: s2 },
      { phase: 'dashboard', settings: s2 },
    ],
    [
      { type: 'OPEN_FAILED', settings: s2 },
      { phase: 'dashboard', settings: s2 },
    ],
    [
      { type: 'CLOSE_PROJECT', settings: s2 },
      { phase: 'dashboard', settings: s2 },
    ],
    [
      { type: 'CREATE_SUCCESS', settings: s2, meta: m2 },
      { phase: 'project-setup', settings: s2, meta: m2 },
    ],
    [
      { type: 'OPEN_SUCCESS', settings: s2, meta: m2 },
      { phase: 'project', settings: s2, meta: m2 },
    ],
  ];

  describe.each(Object.values(states))('from $phase', (from) => {
    it.each(transitions)('$type builds the next state from its payload alone', (action, expected) => {
      expect(appPhaseReducer(from, action)).toStrictEqual(expected);
    });
  });

  it('renames only in the project phase, replacing settings and meta', () => {
    const rename: AppPhaseAction = { type: 'PROJECT_RENAMED', settings: s2, meta: m2 };
    expect(appPhaseReducer(states.project, rename)).toStrictEqual({ phase: 'project', settings: s2, meta: m2 });
    for (const phase of ['loading', 'dashboard', 'project-setup'] as const) {
      expect(appPhaseReducer(states[phase], rename)).toBe(states[phase]);
    }
  });

  it('leaves the state unchanged for an unknown action', () => {
    const unknown = { type: 'SOMETHING_ELSE' } as unknown as AppPhaseAction;
    expect(appPhaseReducer(states.project, unknown)).toBe(states.project);
  });

  it('moves from the wizard to the project with what the creation brought', () => {
    const created = appPhaseReducer(states.dashboard, { type: 'CREATE_SUCCESS', settings: s2, meta: m2 });
    if (created.phase !== 'project-setup') throw new Error('expected the wizard phase');
    const finished = appPhaseReducer(created, { type: 'OPEN_SUCCESS', settings: created.settings, meta: created.meta });
    expect(finished).toStrictEqual({ phase: 'project', settings: s2, meta: m2 });
  });
});
