import type { ProjectInfo } from '../api/types';
import type { AppDispatch } from '../app/appPhase';

export interface ProjectShellProps {
  meta: ProjectInfo;
  projectPath: string | null;
  dispatch: AppDispatch;
}

// Placeholder until the project shell is built.
export function ProjectShell({ meta }: ProjectShellProps) {
  return (
    <main data-screen="project" className="min-h-screen bg-background p-6">
      <h1 className="text-lg font-semibold">{meta.title}</h1>
    </main>
  );
}
