// The Overview view: every scene by story day, then those without a day,
// narrowed by episode and exported as a landscape PDF.
import { FileTextIcon } from 'lucide-react';
import { useMemo, useState } from 'react';
import { useTranslation } from 'react-i18next';
import type { OverviewScene, OverviewStoryDay } from '../../api/types';
import { Button, cn } from '../../components/ui';
import {
  collectEpisodes,
  filterDayGroupsByEpisode,
  filterEntriesByEpisode,
  useAllLocationDetails,
  useLocations,
  useProjectOverview,
} from '../../data';
import { useOverviewPdfExport } from '../export';
import { EpisodeFilter } from '../../components/grid';
import { PRINT_FRAME_CLASS, SCREEN_ONLY_CLASS } from '../../print';
import { TableLoading } from '../../components/TableLoading';
import { failedReads, ReadFailed } from '../../components/ReadFailed';
import { OverviewTable } from './OverviewTable';

export interface OverviewPageProps {
  projectTitle: string;
}

const noDays: OverviewStoryDay[] = [];
const noScenes: OverviewScene[] = [];
const emptySelection: ReadonlySet<string> = new Set();

function toggled(set: ReadonlySet<string>, value: string): ReadonlySet<string> {
  const next = new Set(set);
  if (next.has(value)) next.delete(value);
  else next.add(value);
  return next;
}

export function OverviewPage({ projectTitle }: OverviewPageProps) {
  const { t } = useTranslation();
  const overviewQuery = useProjectOverview();
  const locationsQuery = useLocations();
  const detailsQuery = useAllLocationDetails();
  const [episodes, setEpisodes] = useState<ReadonlySet<string>>(emptySelection);

  const days = overviewQuery.data?.story_days ?? noDays;
  const unassigned = overviewQuery.data?.unassigned_scenes ?? noScenes;
  const locationsById = useMemo(
    () => new Map((locationsQuery.data ?? []).map((location) => [location.id, location])),
    [locationsQuery.data],
  );
  const detailsById = useMemo(
    () => new Map((detailsQuery.data ?? []).map((detail) => [detail.id, detail])),
    [detailsQuery.data],
  );

  const offeredEpisodes = useMemo(
    () => collectEpisodes([...days.flatMap((day) => day.scenes), ...unassigned].map((entry) => entry.scene)),
    [days, unassigned],
  );
  const shownDays = useMemo(() => filterDayGroupsByEpisode(days, episodes), [days, episodes]);
  const shownUnassigned = useMemo(() => filterEntriesByEpisode(unassigned, episodes), [unassigned, episodes]);

  const exp = useOverviewPdfExport({
    storyDays: shownDays,
    unassignedScenes: shownUnassigned,
    locationsById,
    detailsById,
    projectTitle,
  });

  const reads = [overviewQuery, locationsQuery, detailsQuery];
  if (failedReads(reads).length > 0) return <ReadFailed reads={reads} />;
  if (overviewQuery.data === undefined) return <TableLoading />;

  // While an export runs only its document reaches the paper.
  const screenOnly = exp.running ? SCREEN_ONLY_CLASS : undefined;
  const nothingToShow = shownDays.length === 0 && shownUnassigned.length === 0;
  return (
    <div
      data-page="overview"
      className={cn('flex h-full min-h-0 flex-col print:block print:h-auto', PRINT_FRAME_CLASS)}
    >
      <header className={cn('flex shrink-0 items-center justify-between gap-2 border-b px-4 py-2', screenOnly)}>
        <div className="flex items-center gap-3">
          <h1 className="text-base font-semibold">{t('overview_title')}</h1>
          <EpisodeFilter
            episodes={offeredEpisodes}
            selectedEpisodes={episodes}
            onToggle={(episode) => setEpisodes((current) => toggled(current, episode))}
            onClear={() => setEpisodes(emptySelection)}
          />
        </div>
        <Button variant="outline" size="sm" disabled={!exp.canExport} onClick={exp.startExport}>
          <FileTextIcon />
          {t('overview_export')}
        </Button>
      </header>
      {nothingToShow ? (
        <div className={cn('min-h-0 flex-1 overflow-auto p-4', screenOnly)}>
          <p className="text-sm text-muted-foreground">{t('overview_empty')}</p>
        </div>
      ) : (
        <OverviewTable
          days={shownDays}
          unassigned={shownUnassigned}
          locationsById={locationsById}
          detailsById={detailsById}
          className={screenOnly}
        />
      )}
      {exp.elements}
    </div>
  );
}
