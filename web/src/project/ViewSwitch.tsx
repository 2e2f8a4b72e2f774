import type { ProjectInfo } from '../api/types';
import type { AppDispatch } from '../app/appPhase';
import type { ActiveView, SetActiveView } from './activeView';

export interface ViewSwitchProps {
  activeView: ActiveView;
  setActiveView: SetActiveView;
  projectTitle: string;
  meta: ProjectInfo;
  projectPath: string | null;
  dispatch: AppDispatch;
}

/**
 * The page of the active view, keyed by view so that choosing the view shown
 * keeps its page. No view has a page yet: the main area stays empty.
 */
export function ViewSwitch({ activeView }: ViewSwitchProps) {
  return <div key={activeView.view} data-view={activeView.view} />;
}
