// The screens of an open project, loaded apart from the start-up script.
export { ProjectShell } from './ProjectShell';
export { SetupWizard } from '../features/wizard';
