// Choosing where a PDF export goes: the save dialog for one file, the folder
// dialog for one file per character, both starting in the stored export
// folder; the choice becomes the stored export folder before anything starts.
import { useQueryClient } from '@tanstack/react-query';
import { useCallback } from 'react';
import { useTranslation } from 'react-i18next';
import { getAppSettings } from '../../api/commands';
import { openDialog, saveDialog } from '../../api/host';
import { queryKeys } from '../../api/queryKeys';
import { useSetPdfExportPath } from '../../data';
import { defaultSavePath, folderOf } from './fileNames';

const pdfFilter = [{ name: 'PDF', extensions: ['pdf'] }];

/** A dialog the host could not show starts nothing, like a cancelled one. */
async function askHost(dialog: () => Promise<string | null>): Promise<string | null> {
  try {
    return await dialog();
  } catch (error) {
    console.error('[export] file dialog failed:', error);
    return null;
  }
}

export interface ExportDestination {
  /** The chosen file, or null when cancelled or its folder could not be stored. */
  chooseFile: (fileName: string) => Promise<string | null>;
  /** The chosen folder, or null when cancelled or it could not be stored. */
  chooseFolder: () => Promise<string | null>;
}

export function useExportDestination(): ExportDestination {
  const { t } = useTranslation();
  const client = useQueryClient();
  const { mutateAsync: storeFolder } = useSetPdfExportPath();

  const exportFolder = useCallback(async (): Promise<string | null> => {
    try {
      const settings = await client.ensureQueryData({ queryKey: queryKeys.appSettings, queryFn: getAppSettings });
      return settings.pdf_export_path ?? null;
    } catch {
      // Unreadable settings only cost the proposed folder.
      return null;
    }
  }, [client]);

  const store = useCallback(
    async (folder: string): Promise<boolean> => {
      try {
        await storeFolder(folder);
        return true;
      } catch {
        // The export does not start; the dialog that asked stays open.
        return false;
      }
    },
    [storeFolder],
  );

  const chooseFile = useCallback(
    async (fileName: string) => {
      const defaultPath = defaultSavePath(await exportFolder(), fileName);
      const path = await askHost(() =>
        saveDialog({ title: t('bulk_export_pdf_save_title'), defaultPath, filters: pdfFilter }),
      );
      if (!path) return null;
      const folder = folderOf(path);
      if (folder !== '' && !(await store(folder))) return null;
      return path;
    },
    [t, exportFolder, store],
  );

  const chooseFolder = useCallback(async () => {
    const stored = await exportFolder();
    const folder = await askHost(() =>
      openDialog({
        title: t('bulk_export_pdf_folder_title'),
        directory: true,
        ...(stored ? { defaultPath: stored } : {}),
      }),
    );
    if (!folder) return null;
    return (await store(folder)) ? folder : null;
  }, [t, exportFolder, store]);

  return { chooseFile, chooseFolder };
}
