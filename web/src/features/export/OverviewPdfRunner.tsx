// Writes the project overview as one landscape PDF: measure the rows, cut
// them into pages, let the pages render, capture them into the chosen file.
import { useEffect, useLayoutEffect, useMemo, useRef } from 'react';
import type { Location, LocationDetail, OverviewScene, OverviewStoryDay } from '../../api/types';
import {
  CaptureContainer,
  ExportStatusOverlay,
  OVERVIEW_FIRST_PAGE_OFFSET,
  OVERVIEW_ROW_BUDGET,
  OverviewPdfPage,
  OverviewRowMeasurer,
  buildOverviewRows,
  expandPieces,
  paginateRows,
  usePdfCapture,
} from '../../print';
import { useCloseAfterCapture } from './useCloseAfterCapture';

export interface OverviewPdfRunnerProps {
  storyDays: readonly OverviewStoryDay[];
  unassignedScenes: readonly OverviewScene[];
  locationsById: ReadonlyMap<number, Location>;
  detailsById: ReadonlyMap<number, LocationDetail>;
  /** The file to write. */
  destination: string;
  title: string;
  projectTitle: string;
  onDone: () => void;
}

export const OVERVIEW_DONE_CLOSE_MS = 1200;
export const OVERVIEW_ERROR_CLOSE_MS = 4000;

export function OverviewPdfRunner({
  storyDays,
  unassignedScenes,
  locationsById,
  detailsById,
  destination,
  title,
  projectTitle,
  onDone,
}: OverviewPdfRunnerProps) {
  const containerRef = useRef<HTMLDivElement>(null);
  const rows = useMemo(
    () => buildOverviewRows(storyDays, unassignedScenes, locationsById, detailsById),
    [storyDays, unassignedScenes, locationsById, detailsById],
  );
  const empty = rows.length === 0;

  const latestDone = useRef(onDone);
  useLayoutEffect(() => {
    latestDone.current = onDone;
  });
  useEffect(() => {
    if (empty) latestDone.current();
  }, [empty]);

  const { phase, status, onMeasured, capturedPage } = usePdfCapture({
    enabled: !empty,
    mode: 'combined',
    charCount: 1,
    destination,
    containerRef,
    orientation: 'landscape',
    paginateChar: (_unit, heights, first, pieces) => {
      const expanded = expandPieces(rows, heights, pieces);
      return paginateRows(expanded.rows, expanded.heights, OVERVIEW_ROW_BUDGET, first, OVERVIEW_FIRST_PAGE_OFFSET);
    },
  });
  useCloseAfterCapture(phase.tag, OVERVIEW_DONE_CLOSE_MS, OVERVIEW_ERROR_CLOSE_MS, onDone);

  const page =
    phase.tag === 'capturing' && capturedPage ? phase.allPages[capturedPage.unit]?.[capturedPage.index] : undefined;
  return (
    <>
      {phase.tag === 'measuring' && <OverviewRowMeasurer key={phase.charIndex} rows={rows} onMeasured={onMeasured} />}
      <CaptureContainer ref={containerRef}>
        {page && (
          <OverviewPdfPage
            key={page.pageNumber}
            rows={page.rows}
            pageNumber={page.pageNumber}
            totalPages={page.totalPages}
            title={title}
            projectTitle={projectTitle}
            isFirstPage={page.pageNumber === 1}
          />
        )}
      </CaptureContainer>
      <ExportStatusOverlay status={status} />
    </>
  );
}
