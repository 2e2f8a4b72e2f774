// Exports of several characters' documents and of the project overview.
export {
  sanitizeFilePart,
  todayStamp,
  layoutFileToken,
  exportFileName,
  exportPrintTitle,
  overviewFileName,
  distinctFileNames,
  folderOf,
  defaultSavePath,
  type ExportLayout,
  type ExportMode,
  type ExportTarget,
  type ExportFileNameInput,
} from './fileNames';
export { ExportDialog, type ExportDialogProps, type ExportAffixes } from './ExportDialog';
export {
  BulkExportRunner,
  EXPORT_DONE_CLOSE_MS,
  EXPORT_ERROR_CLOSE_MS,
  type BulkExportRunnerProps,
  type ExportConfig,
} from './BulkExportRunner';
export {
  OverviewPdfRunner,
  OVERVIEW_DONE_CLOSE_MS,
  OVERVIEW_ERROR_CLOSE_MS,
  type OverviewPdfRunnerProps,
} from './OverviewPdfRunner';
export { useExportDestination, type ExportDestination } from './useExportDestination';
export { useCharacterExport, type CharacterExport } from './useCharacterExport';
export { useOverviewPdfExport, type OverviewPdfExport, type OverviewExportInput } from './useOverviewPdfExport';
