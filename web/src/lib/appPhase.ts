// The application phase and the only transitions between phases.
import type { AppSettings, ProjectInfo } from '../api/types';

export type AppPhaseState =
  | { phase: 'loading' }
  | { phase: 'dashboard'; settings: AppSettings }
  | { phase: 'project-setup'; settings: AppSettings; meta: ProjectInfo }
  | { phase: 'project'; settings: AppSettings; meta: ProjectInfo };

export type AppPhaseAction =
  | { type: 'SETTINGS_LOADED'; settings: AppSettings }
  | { type: 'CREATE_SUCCESS'; settings: AppSettings; meta: ProjectInfo }
  | { type: 'OPEN_SUCCESS'; settings: AppSettings; meta: ProjectInfo }
  | { type: 'OPEN_FAILED'; settings: AppSettings }
  | { type: 'CLOSE_PROJECT'; settings: AppSettings }
  | { type: 'PROJECT_RENAMED'; settings: AppSettings; meta: ProjectInfo };

export type AppDispatch = (action: AppPhaseAction) => void;

export const initialAppPhase: AppPhaseState = { phase: 'loading' };

/** Each state is built from the action's payload alone, except for a rename. */
export function appPhaseReducer(state: AppPhaseState, action: AppPhaseAction): AppPhaseState {
  switch (action.type) {
    case 'SETTINGS_LOADED':
    case 'OPEN_FAILED':
    case 'CLOSE_PROJECT':
      return { phase: 'dashboard', settings: action.settings };
    case 'CREATE_SUCCESS':
      return { phase: 'project-setup', settings: action.settings, meta: action.meta };
    case 'OPEN_SUCCESS':
      return { phase: 'project', settings: action.settings, meta: action.meta };
    case 'PROJECT_RENAMED':
      // A rename keeps the project screen mounted; elsewhere it means nothing.
      return state.phase === 'project' ? { ...state, settings: action.settings, meta: action.meta } : state;
    default:
      return state;
  }
}
