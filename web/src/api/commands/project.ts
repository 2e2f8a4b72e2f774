// Project files, per-user settings, project settings and PDF saving.
import { invoke, invokeWithBase64, type FileLines } from '../bridge';
import { sortEntriesByScene } from '../ordering';
import type { AppSettings, ProjectInfo, ProjectOverview, ProjectSettings } from '../types';

export const createProject = (path: string, title: string) => invoke<ProjectInfo>('create_project', { path, title });

export const openProject = (path: string) => invoke<ProjectInfo>('open_project', { path });

export const closeProject = () => invoke<unknown>('close_project');

export const renameProject = (path: string, newTitle: string) =>
  invoke<ProjectInfo>('rename_project', { path, newTitle });

export const duplicateProjectFile = (srcPath: string, dstPath: string, newTitle: string) =>
  invoke<unknown>('duplicate_project_file', { srcPath, dstPath, newTitle });

export const getAppSettings = () => invoke<AppSettings>('get_app_settings');

export const clearLastOpened = () => invoke<unknown>('clear_last_opened');

export const removeRecentProject = (path: string) => invoke<unknown>('remove_recent_project', { path });

export const setUiZoom = (zoom: number | null) => invoke<unknown>('set_ui_zoom', { zoom });

export const setPdfExportPath = (path: string) => invoke<unknown>('set_pdf_export_path', { path });

/** `file` is the whole PDF file; it goes to the host as `data`, in standard Base64, and is emptied. */
export const savePdfToPath = (path: string, file: FileLines) =>
  invokeWithBase64<unknown>('save_pdf_to_path', { path }, 'data', file);

export const getProjectSettings = () => invoke<ProjectSettings>('get_project_settings');

export const setProjectSettings = (settings: ProjectSettings) => invoke<unknown>('set_project_settings', { settings });

/** The overview with every scene list in display order; story days keep the backend's order. */
export async function getProjectOverview(): Promise<ProjectOverview> {
  const overview = await invoke<ProjectOverview>('get_project_overview');
  return {
    ...overview,
    story_days: overview.story_days.map((day) => ({
      ...day,
      scenes: sortEntriesByScene(day.scenes),
    })),
    unassigned_scenes: sortEntriesByScene(overview.unassigned_scenes),
  };
}
