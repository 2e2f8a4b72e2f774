import type { AppSettings } from '../api/types';
import type { AppDispatch } from '../app/appPhase';

export interface DashboardProps {
  settings: AppSettings;
  dispatch: AppDispatch;
}

// Placeholder until the dashboard is built.
export function Dashboard(_props: DashboardProps) {
  return <main data-screen="dashboard" className="min-h-screen bg-background" />;
}
