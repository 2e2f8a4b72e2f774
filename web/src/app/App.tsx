import { useQueryClient } from '@tanstack/react-query';
import { lazy, Suspense, useEffect, useReducer, useRef, useState } from 'react';
import { errorText } from '../api/errorText';
import { Dashboard } from '../features/dashboard';
import { useUiZoom } from '../lib/zoom/useUiZoom';
import { appPhaseReducer, initialAppPhase } from '../lib/appPhase';
import { LoadingScreen } from './LoadingScreen';
import { runStartup } from './startup';

// The project's screens are most of the script. They load beside start-up's
// first commands, so the loading screen and the dashboard do not wait for them
// to be parsed, and a reopened project finds them loaded.
const projectScreens = import('./projectScreens');
const ProjectShell = lazy(() => projectScreens.then((m) => ({ default: m.ProjectShell })));
const SetupWizard = lazy(() => projectScreens.then((m) => ({ default: m.SetupWizard })));

export function App() {
  return (
    <Suspense fallback={<LoadingScreen />}>
      <AppPhases />
    </Suspense>
  );
}

function AppPhases() {
  const [state, dispatch] = useReducer(appPhaseReducer, initialAppPhase);
  const [startupError, setStartupError] = useState<string | null>(null);
  const started = useRef(false);
  const client = useQueryClient();

  useEffect(() => {
    // Once per page life; strict mode's second effect run must not repeat it.
    if (started.current) return;
    started.current = true;
    runStartup(dispatch, client).catch((error: unknown) => setStartupError(errorText(error)));
  }, [client]);

  // Zoom keys and wheel work in every phase, the loading screen included. Its
  // settings reader starts after start-up's read (effects run in this order)
  // and shares it, so a settings file that cannot be read fails at once.
  useUiZoom();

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
