// The frame of an open project: sidebar and the active view's page.
import { useQueryClient } from '@tanstack/react-query';
import { useEffect, useState } from 'react';
import { closeProject, getAppSettings } from '../api/commands';
import { flushPendingSaves } from '../components/grid/pendingSaves';
import type { ProjectInfo } from '../api/types';
import { releaseFirstScreenReads } from '../data/startupReads';
import type { AppDispatch } from '../lib/appPhase';
import type { ActiveView } from '../lib/activeView';
import { Sidebar } from './Sidebar';
import { ViewSwitch } from './ViewSwitch';

export interface ProjectShellProps {
  meta: ProjectInfo;
  projectPath: string | null;
  dispatch: AppDispatch;
}

export function ProjectShell({ meta, projectPath, dispatch }: ProjectShellProps) {
  const queryClient = useQueryClient();
  // Every opened project starts on Scenes; the view is never stored.
  const [activeView, setActiveView] = useState<ActiveView>({ view: 'scenes' });
  // By the time this runs, the first screen's readers (mounted with this shell,
  // their effects before this one) have taken what start-up asked for. A timer,
  // so that strict mode's second mount of them still finds it.
  useEffect(() => {
    const timer = setTimeout(releaseFirstScreenReads);
    return () => clearTimeout(timer);
  }, []);

  async function handleClose() {
    try {
      // The tables' pending saves go to this project's file before it closes.
      await flushPendingSaves();
      await closeProject();
      // Nothing of the closed project may remain: queries and mutations alike.
      queryClient.clear();
      dispatch({ type: 'CLOSE_PROJECT', settings: await getAppSettings() });
    } catch {
      // Not reported; the user stays in the shell.
    }
  }

  return (
    <div data-screen="project" className="flex h-screen w-full bg-background print:block print:h-auto">
      <Sidebar
        projectTitle={meta.title}
        activeView={activeView}
        setActiveView={setActiveView}
        onClose={() => void handleClose()}
      />
      <main className="min-w-0 flex-1 overflow-auto print:overflow-visible">
        <ViewSwitch
          activeView={activeView}
          setActiveView={setActiveView}
          projectTitle={meta.title}
          meta={meta}
          projectPath={projectPath}
          dispatch={dispatch}
        />
      </main>
    </div>
  );
}
