// The Characters page's side of the character export: the dialog, the choice
// of file or folder, the affixes remembered for the next dialog, and the
// runner while an export runs.
import { useMemo, useRef, useState, type ReactNode } from 'react';
import { collectEpisodes, useScenes } from '../../data';
import { BulkExportRunner, type ExportConfig } from './BulkExportRunner';
import { ExportDialog, type ExportAffixes, type ExportDialogProps } from './ExportDialog';
import { exportFileName, type ExportLayout } from './fileNames';
import { useExportDestination } from './useExportDestination';

export interface CharacterExport {
  /** Opens the export dialog of a layout (the page's two export buttons). */
  openExport: (layout: ExportLayout) => void;
  /** An export runs: the page marks its own content screen-only meanwhile. */
  running: boolean;
  /** The dialog and the runner; render them once, anywhere in the page. */
  elements: ReactNode;
}

export function useCharacterExport(projectTitle: string): CharacterExport {
  const [dialogLayout, setDialogLayout] = useState<ExportLayout | null>(null);
  const [affixes, setAffixes] = useState<ExportAffixes>({ prefix: '', suffix: '' });
  const [run, setRun] = useState<{ key: number; config: ExportConfig } | null>(null);
  const runSeq = useRef(0);
  // One file or folder dialog at a time: a second press of Export while one is
  // open must not start a second export.
  const choosing = useRef(false);
  const { chooseFile, chooseFolder } = useExportDestination();
  // Asked only while a dialog is open: the scenes are many, and a view opened
  // from the page (a character's history) would otherwise wait behind them.
  const scenes = useScenes({ enabled: dialogLayout !== null }).data;
  const availableEpisodes = useMemo(() => collectEpisodes(scenes ?? []), [scenes]);

  const startExport = async (
    layout: ExportLayout,
    ...[selectedIds, mode, episodes, target, chosenAffixes]: Parameters<ExportDialogProps['onExport']>
  ) => {
    if (choosing.current) return;
    choosing.current = true;
    try {
      let destination: string | null = null;
      if (target === 'pdf') {
        destination =
          mode === 'combined' ? await chooseFile(exportFileName({ layout, mode: 'combined' })) : await chooseFolder();
        // Cancelled, or the folder could not be stored: the dialog stays open.
        if (!destination) return;
      }
      setDialogLayout(null);
      setAffixes(chosenAffixes);
      runSeq.current += 1;
      setRun({
        key: runSeq.current,
        config: {
          selectedIds: [...selectedIds],
          layoutType: layout,
          mode,
          target,
          episodeFilter: new Set(episodes),
          destination,
          prefix: chosenAffixes.prefix,
          suffix: chosenAffixes.suffix,
        },
      });
    } finally {
      choosing.current = false;
    }
  };

  const runKey = run?.key;
  const elements = (
    <>
      {dialogLayout && (
        <ExportDialog
          layoutType={dialogLayout}
          availableEpisodes={availableEpisodes}
          initialPrefix={affixes.prefix}
          initialSuffix={affixes.suffix}
          onClose={() => setDialogLayout(null)}
          onExport={(...args) => void startExport(dialogLayout, ...args)}
        />
      )}
      {run && (
        <BulkExportRunner
          key={run.key}
          config={run.config}
          projectTitle={projectTitle}
          // A runner that was replaced must not end its successor.
          onDone={() => setRun((current) => (current?.key === runKey ? null : current))}
        />
      )}
    </>
  );

  return { openExport: setDialogLayout, running: run !== null, elements };
}
