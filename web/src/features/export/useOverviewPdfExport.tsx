// The Overview page's side of the overview PDF export: the save dialog, the
// export folder stored, and the runner while the file is written.
import { useRef, useState, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import type { OverviewPdfRunnerProps } from './OverviewPdfRunner';
import { OverviewPdfRunner } from './OverviewPdfRunner';
import { overviewFileName } from './fileNames';
import { useExportDestination } from './useExportDestination';

export type OverviewExportInput = Pick<
  OverviewPdfRunnerProps,
  'storyDays' | 'unassignedScenes' | 'locationsById' | 'detailsById' | 'projectTitle'
>;

export interface OverviewPdfExport {
  /** Asks for the file and starts the export with the overview shown at that moment. */
  startExport: () => void;
  /** The shown overview has something to export (the button is disabled otherwise). */
  canExport: boolean;
  running: boolean;
  /** The runner; render it once, anywhere in the page. */
  elements: ReactNode;
}

/** `input` is what the page shows: its day groups and unassigned scenes after its episode filter. */
export function useOverviewPdfExport(input: OverviewExportInput): OverviewPdfExport {
  const { t } = useTranslation();
  const { chooseFile } = useExportDestination();
  const [run, setRun] = useState<{ key: number; props: Omit<OverviewPdfRunnerProps, 'onDone'> } | null>(null);
  const runSeq = useRef(0);
  const choosing = useRef(false);
  const canExport = input.storyDays.length > 0 || input.unassignedScenes.length > 0;

  const startExport = () => {
    if (choosing.current || !canExport) return;
    choosing.current = true;
    // What is exported is what was shown when the button was pressed.
    const snapshot = { ...input, title: t('overview_title') };
    void (async () => {
      try {
        const destination = await chooseFile(overviewFileName());
        if (!destination) return;
        runSeq.current += 1;
        setRun({ key: runSeq.current, props: { ...snapshot, destination } });
      } finally {
        choosing.current = false;
      }
    })();
  };

  const runKey = run?.key;
  const elements = run && (
    <OverviewPdfRunner
      key={run.key}
      {...run.props}
      onDone={() => setRun((current) => (current?.key === runKey ? null : current))}
    />
  );

  return { startExport, canExport, running: run !== null, elements };
}
