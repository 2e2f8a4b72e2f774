import { Suspense, use, useEffect, useReducer, useRef, useState, type ComponentProps } from 'react';
import { errorText } from '../api/errorText';
import { Dashboard } from '../features/dashboard';
import { useUiZoom } from '../lib/zoom/useUiZoom';
import { appPhaseReducer, initialAppPhase, type AppPhaseAction } from '../lib/appPhase';
import { LoadingScreen } from './LoadingScreen';
import { loadedProjectScreens, loadProjectScreens, loadProjectScreensAfterPaint } from './loadProjectScreens';
import type * as Screens from './projectScreens';
import { runStartup } from './startup';

// Drawn straight from the loaded module where it is there: a suspended first
// render would show the loading screen once more, and React holds back the
// content that replaces a fallback for a while.
const useProjectScreens = () => loadedProjectScreens() ?? use(loadProjectScreens());

function ProjectShell(props: ComponentProps<typeof Screens.ProjectShell>) {
  const screens = useProjectScreens();
  return <screens.ProjectShell {...props} />;
}

function SetupWizard(props: ComponentProps<typeof Screens.SetupWizard>) {
  const screens = useProjectScreens();
  return <screens.SetupWizard {...props} />;
}

/** `startup`: the start-up decision, when the page began it before rendering. */
export function App({ startup }: { startup?: Promise<AppPhaseAction> }) {
  return (
    <Suspense fallback={<LoadingScreen />}>
      <AppPhases startup={startup} />
    </Suspense>
  );
}

function AppPhases({ startup }: { startup?: Promise<AppPhaseAction> }) {
  const [state, dispatch] = useReducer(appPhaseReducer, initialAppPhase);
  const [startupError, setStartupError] = useState<string | null>(null);
  const started = useRef(false);

  // Zoom keys and wheel work in every phase, the loading screen included.
  useUiZoom();

  useEffect(() => {
    // Once per page life; strict mode's second effect run must not repeat it.
    if (started.current) return;
    started.current = true;
    runStartup(dispatch, startup).catch((error: unknown) => setStartupError(errorText(error)));
  }, [startup]);

  // Opening a project from the dashboard then finds its screens loaded.
  const onDashboard = state.phase === 'dashboard';
  useEffect(() => {
    if (onDashboard) loadProjectScreensAfterPaint();
  }, [onDashboard]);

  switch (state.phase) {
    case 'loading':
      return <LoadingScreen error={startupError} />;
    case 'dashboard':
      return <Dashboard settings={state.settings} dispatch={dispatch} />;
    case 'project-setup':
      return <SetupWizard meta={state.meta} settings={state.settings} dispatch={dispatch} />;
    case 'project':
      return <ProjectShell meta={state.meta} projectPath={state.settings.last_opened_path} dispatch={dispatch} />;
  }
}
