import type { AppSettings, ProjectInfo } from '../api/types';
import type { AppDispatch } from '../app/appPhase';

export interface SetupWizardProps {
  meta: ProjectInfo;
  settings: AppSettings;
  dispatch: AppDispatch;
}

// Placeholder until the setup wizard is built.
export function SetupWizard({ meta }: SetupWizardProps) {
  return (
    <main data-screen="project-setup" className="min-h-screen bg-background p-6">
      <h1 className="text-lg font-semibold">{meta.title}</h1>
    </main>
  );
}
