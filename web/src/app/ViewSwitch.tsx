import type { ReactElement } from 'react';
import type { ProjectInfo } from '../api/types';
import type { AppDispatch } from '../lib/appPhase';
import { CharacterHistoryView } from '../features/character-history';
import { CharactersPage } from '../features/characters';
import { CharacterCostumesView } from '../features/costumes';
import { CostumesPage } from '../features/costumes';
import { OverviewPage } from '../features/overview';
import { SettingsPage } from '../features/settings';
import { LocationsPage } from '../features/locations';
import { ScenesPage } from '../features/scenes';
import { StoryDaysPage } from '../features/story-days';
import type { ActiveView, SetActiveView, ViewName } from '../lib/activeView';

export interface ViewSwitchProps {
  activeView: ActiveView;
  setActiveView: SetActiveView;
  projectTitle: string;
  meta: ProjectInfo;
  projectPath: string | null;
  dispatch: AppDispatch;
}

type ViewPage = (props: ViewSwitchProps) => ReactElement;

/** The page of each view; a view without one leaves the main area empty. */
const pages: Partial<Record<ViewName, ViewPage>> = {
  scenes: ScenesPage,
  'story-days': StoryDaysPage,
  characters: CharactersPage,
  'character-history': ({ activeView, setActiveView, projectTitle }) => (
    <CharacterHistoryView
      characterId={activeView.characterId ?? -1}
      setActiveView={setActiveView}
      projectTitle={projectTitle}
    />
  ),
  costumes: ({ setActiveView }) => <CostumesPage setActiveView={setActiveView} />,
  'character-costumes': ({ activeView, setActiveView }) => (
    <CharacterCostumesView characterId={activeView.characterId ?? -1} setActiveView={setActiveView} />
  ),
  locations: LocationsPage,
  overview: OverviewPage,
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
