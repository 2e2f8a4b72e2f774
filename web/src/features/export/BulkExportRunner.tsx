// Runs one character export: loads the chosen characters' data and prints
// their documents (one job, or one per character) or drives the PDF capture
// (one file, or one per character in the chosen folder).
import { useQueries, type UseQueryResult } from '@tanstack/react-query';
import { useEffect, useLayoutEffect, useMemo, useRef, useState, type CSSProperties } from 'react';
import { getCharacterHistory, listCharacterCostumes, listCharacterSceneCostumes } from '../../api/commands';
import { queryKeys } from '../../api/queryKeys';
import type {
  CharacterHistory,
  Costume,
  CostumeAssignment,
  Location,
  LocationDetail,
  PrintMode,
} from '../../api/types';
import {
  filterDayGroupsByEpisode,
  filterEntriesByEpisode,
  useAllLocationDetails,
  useCostumeSheetPrintMode,
  useLocations,
  useProjectSettings,
  useHistoryPrintMode,
} from '../../data';
import {
  CaptureContainer,
  CostumeSheetPrint,
  ExportStatusOverlay,
  ListPdfPage,
  HistoryListPrint,
  PrintContainer,
  RowMeasurer,
  SheetPdfPage,
  listRowsOf,
  paginateList,
  paginateSheet,
  sheetRowsOf,
  usePdfCapture,
  usePrint,
  type CharacterPrintSource,
  type PrintPage,
  type PrintRow,
  type SheetPage,
} from '../../print';
import {
  distinctFileNames,
  exportFileName,
  exportPrintTitle,
  type ExportLayout,
  type ExportMode,
  type ExportTarget,
} from './fileNames';
import { useCloseAfterCapture } from './useCloseAfterCapture';

export interface ExportConfig {
  /** In the order of selection, which is the order of the export. */
  selectedIds: readonly number[];
  layoutType: ExportLayout;
  mode: ExportMode;
  target: ExportTarget;
  /** Empty: no filter. */
  episodeFilter: ReadonlySet<string>;
  /** The file (pdf, combined) or the folder (pdf, separate); none for print. */
  destination?: string | null;
  prefix: string;
  suffix: string;
}

export interface BulkExportRunnerProps {
  config: ExportConfig;
  projectTitle: string;
  onDone: () => void;
}

/** How long the last status stays before the runner closes. */
export const EXPORT_DONE_CLOSE_MS = 1500;
export const EXPORT_ERROR_CLOSE_MS = 4000;

const newPrintedPage: CSSProperties = { breakBefore: 'page', pageBreakBefore: 'always' };

interface Loaded<T> {
  data: (T | undefined)[];
  allLoaded: boolean;
}

// Module-level, so the combined result keeps its identity while no query changes.
function combineLoaded<T>(results: UseQueryResult<T>[]): Loaded<T> {
  return {
    data: results.map((result) => result.data),
    allLoaded: results.every((result) => result.data !== undefined),
  };
}

function byId<T extends { id: number }>(list: readonly T[] | undefined): ReadonlyMap<number, T> {
  return new Map((list ?? []).map((item) => [item.id, item]));
}

function byScene(list: readonly CostumeAssignment[] | undefined): ReadonlyMap<number, CostumeAssignment> {
  return new Map((list ?? []).map((assignment) => [assignment.scene_id, assignment]));
}

function filteredHistory(history: CharacterHistory, episodes: ReadonlySet<string>): CharacterHistory {
  if (episodes.size === 0) return history;
  return {
    ...history,
    story_days: filterDayGroupsByEpisode(history.story_days, episodes),
    unassigned_scenes: filterEntriesByEpisode(history.unassigned_scenes, episodes),
  };
}

function hasContent(source: CharacterPrintSource | null | undefined): source is CharacterPrintSource {
  return !!source && (source.story_days.length > 0 || source.unassigned_scenes.length > 0);
}

interface ExportData {
  /** Per selected id, in selection order; null while that history is not loaded. */
  sources: (CharacterPrintSource | null)[];
  /** Every costume and assignment list, and the lookups, have arrived. */
  listsLoaded: boolean;
  historiesLoaded: boolean;
}

function useExportData(config: ExportConfig): ExportData {
  const { selectedIds, layoutType, episodeFilter } = config;
  const locations = useLocations();
  const details = useAllLocationDetails();
  const settings = useProjectSettings();
  const histories = useQueries({
    queries: selectedIds.map((id) => ({
      queryKey: queryKeys.characterHistory(id),
      queryFn: () => getCharacterHistory(id),
    })),
    combine: combineLoaded<CharacterHistory>,
  });
  const costumes = useQueries({
    queries: selectedIds.map((id) => ({
      queryKey: queryKeys.characterCostumes(id),
      queryFn: () => listCharacterCostumes(id),
    })),
    combine: combineLoaded<Costume[]>,
  });
  const assignments = useQueries({
    queries: selectedIds.map((id) => ({
      queryKey: queryKeys.characterSceneCostumes(id),
      queryFn: () => listCharacterSceneCostumes(id),
    })),
    combine: combineLoaded<CostumeAssignment[]>,
  });

  const locationsById = useMemo<ReadonlyMap<number, Location>>(() => byId(locations.data), [locations.data]);
  const detailsById = useMemo<ReadonlyMap<number, LocationDetail>>(() => byId(details.data), [details.data]);
  const listMode = useHistoryPrintMode().mode;
  const sheetMode = useCostumeSheetPrintMode().mode;
  const printMode: PrintMode = layoutType === 'list' ? listMode : sheetMode;

  const sources = useMemo(
    () =>
      histories.data.map((history, i): CharacterPrintSource | null => {
        if (!history) return null;
        const shown = filteredHistory(history, episodeFilter);
        return {
          character: shown.character,
          story_days: shown.story_days,
          unassigned_scenes: shown.unassigned_scenes,
          locationsById,
          detailsById,
          assignmentsByScene: byScene(assignments.data[i]),
          costumesById: byId(costumes.data[i]),
          printMode,
        };
      }),
    [histories.data, assignments.data, costumes.data, episodeFilter, locationsById, detailsById, printMode],
  );

  // Rows are measured once; lookups or a print mode arriving after that would
  // draw rows taller than measured. A lookup that failed is drawn without.
  const lookupsSettled = !locations.isPending && !details.isPending && !settings.isPending;
  return {
    sources,
    listsLoaded: costumes.allLoaded && assignments.allLoaded && lookupsSettled,
    historiesLoaded: histories.allLoaded,
  };
}

export function BulkExportRunner({ config, projectTitle, onDone }: BulkExportRunnerProps) {
  const data = useExportData(config);
  if (config.target === 'print') {
    return <PrintRun config={config} data={data} projectTitle={projectTitle} onDone={onDone} />;
  }
  return <PdfRun config={config} data={data} projectTitle={projectTitle} onDone={onDone} />;
}

interface RunProps {
  config: ExportConfig;
  data: ExportData;
  projectTitle: string;
  onDone: () => void;
}

function PrintRun({ config, data, projectTitle, onDone }: RunProps) {
  const { layoutType, mode } = config;
  const { sources } = data;
  const [index, setIndex] = useState(0);
  const combined = mode === 'combined';
  const current = sources[index];
  const ready = data.listsLoaded && (combined ? data.historiesLoaded : !!current);
  const documents = combined ? sources.filter(hasContent) : [current].filter(hasContent);
  const isLast = combined || index >= config.selectedIds.length - 1;

  const next = () => {
    if (isLast) onDone();
    else setIndex(index + 1);
  };
  const print = usePrint({
    orientation: 'portrait',
    title: combined ? exportPrintTitle(layoutType) : exportPrintTitle(layoutType, current?.character),
    onAfterPrint: next,
  });

  const latest = useRef({ next, print, empty: documents.length === 0 });
  useLayoutEffect(() => {
    latest.current = { next, print, empty: documents.length === 0 };
  });
  // Each character (or the one combined job) is handled once, however often
  // its data is refreshed while the dialog is open.
  const handled = useRef(-1);
  useEffect(() => {
    if (!ready || handled.current === index) return;
    if (latest.current.empty) {
      handled.current = index;
      latest.current.next();
      return;
    }
    // One frame, so the documents just rendered are laid out.
    const frame = requestAnimationFrame(() => {
      if (handled.current === index) return;
      handled.current = index;
      latest.current.print();
    });
    return () => cancelAnimationFrame(frame);
  }, [ready, index]);

  if (!ready) return null;
  return (
    <PrintContainer>
      {documents.map((source, k) => (
        <div key={source.character.id} data-export-document="" style={k > 0 ? newPrintedPage : undefined}>
          {layoutType === 'list' ? (
            <HistoryListPrint {...source} />
          ) : (
            <CostumeSheetPrint {...source} projectTitle={projectTitle} />
          )}
        </div>
      ))}
    </PrintContainer>
  );
}

type CharacterPdfPage = PrintPage<PrintRow> | SheetPage;

function isSheetPage(page: CharacterPdfPage): page is SheetPage {
  return 'showPhotoBox' in page;
}

function PdfRun({ config, data, projectTitle, onDone }: RunProps) {
  const { layoutType, mode, destination, prefix, suffix } = config;
  const { sources } = data;
  const containerRef = useRef<HTMLDivElement>(null);
  const sourceAt = (i: number): CharacterPrintSource => {
    const source = sources[i];
    if (!source) throw new Error(`No data for character ${config.selectedIds[i]}`);
    return source;
  };

  const { phase, status, onMeasured, capturedPage } = usePdfCapture<CharacterPdfPage>({
    enabled: data.listsLoaded && data.historiesLoaded,
    mode,
    charCount: config.selectedIds.length,
    destination,
    containerRef,
    orientation: 'portrait',
    paginateChar: (i, heights, first, pieces) =>
      layoutType === 'list'
        ? paginateList(sourceAt(i), heights, first, pieces)
        : paginateSheet(sourceAt(i), heights, first, pieces),
    getFileName: (i) =>
      distinctFileNames(
        sources.map((source) =>
          exportFileName({
            layout: layoutType,
            mode: 'separate',
            characterName: source?.character.character_name ?? '',
            roleNumber: source?.character.role_number,
            prefix,
            suffix,
          }),
        ),
      )[i]!,
  });
  useCloseAfterCapture(phase.tag, EXPORT_DONE_CLOSE_MS, EXPORT_ERROR_CLOSE_MS, onDone);

  const measured = phase.tag === 'measuring' ? sources[phase.charIndex] : null;
  const captured = (() => {
    if (phase.tag !== 'capturing' || !capturedPage) return null;
    const page = phase.allPages[capturedPage.unit]?.[capturedPage.index];
    // One list per character in a combined file; the current one's alone otherwise.
    const source = sources[mode === 'combined' ? capturedPage.unit : phase.charIndex];
    // A page box of its own per page: nothing of the page before carries over.
    const key = `${capturedPage.unit}-${capturedPage.index}`;
    return page && source ? { page, source, key, isFirstOfCharacter: capturedPage.index === 0 } : null;
  })();

  return (
    <>
      {measured && (
        <RowMeasurer
          key={phase.tag === 'measuring' ? phase.charIndex : -1}
          rows={layoutType === 'list' ? listRowsOf(measured) : sheetRowsOf(measured)}
          variant={layoutType === 'list' ? 'list' : 'costume'}
          onMeasured={onMeasured}
        />
      )}
      <CaptureContainer ref={containerRef}>
        {captured &&
          (isSheetPage(captured.page) ? (
            <SheetPdfPage
              key={captured.key}
              page={captured.page}
              character={captured.source.character}
              projectTitle={projectTitle}
              printMode={captured.source.printMode}
            />
          ) : (
            <ListPdfPage
              key={captured.key}
              rows={captured.page.rows}
              pageNumber={captured.page.pageNumber}
              totalPages={captured.page.totalPages}
              character={captured.source.character}
              projectTitle={projectTitle}
              isFirstPage={captured.isFirstOfCharacter}
              printMode={captured.source.printMode}
            />
          ))}
      </CaptureContainer>
      <ExportStatusOverlay status={status} />
    </>
  );
}
