// The screens of an open project, loaded apart from the start-up script.
export { ProjectShell } from '../project/ProjectShell';
export { SetupWizard } from '../wizard/SetupWizard';
