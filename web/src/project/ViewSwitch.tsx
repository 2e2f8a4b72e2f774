import type { ReactElement } from 'react';
import type { ProjectInfo } from '../api/types';
import type { AppDispatch } from '../app/appPhase';
import { SettingsPage } from '../settings/SettingsPage';
import { LocationsPage } from '../locations/LocationsPage';
import { ColumnsMenu } from '../scenes/ColumnsMenu';
import { SceneTableTab } from '../scenes/SceneTableTab';
import { StoryDaysPage } from '../storyDays/StoryDaysPage';
import type { ActiveView, SetActiveView, ViewName } from './activeView';

export interface ViewSwitchProps {
  activeView: ActiveView;
  setActiveView: SetActiveView;
  projectTitle: string;
  meta: ProjectInfo;
  projectPath: string | null;
  dispatch: AppDispatch;
}

type ViewPage = (props: ViewSwitchProps) => ReactElement;

/** The scene table alone, until the Scenes page with its tabs takes its place. */
function SceneTableView() {
  return (
    <div className="flex h-full min-h-0 flex-col">
      <div className="flex justify-end border-b px-6 py-2">
        <ColumnsMenu />
      </div>
      <div className="min-h-0 flex-1">
        <SceneTableTab />
      </div>
    </div>
  );
}

/** The page of each view; a view without one leaves the main area empty. */
const pages: Partial<Record<ViewName, ViewPage>> = {
  scenes: SceneTableView,
  'story-days': StoryDaysPage,
  locations: LocationsPage,
  settings: SettingsPage,
};

/**
 * The page of the active view, keyed by view so that choosing the view shown
 * keeps its page.
 */
export function ViewSwitch(props: ViewSwitchProps) {
  const { activeView } = props;
  const Page = pages[activeView.view];
  return (
    <div key={activeView.view} data-view={activeView.view} className="h-full min-h-0">
      {Page ? <Page {...props} /> : null}
    </div>
  );
}
