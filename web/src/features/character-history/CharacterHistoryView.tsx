// One character's scene history: every scene by story day, the costume worn
// and the actor notes, edited in place; and the printing of the character's
// Quillamore list and costume sheet.
import { ArrowLeftIcon, FileTextIcon, LayersIcon } from 'lucide-react';
import { useMemo, useState } from 'react';
import { useTranslation } from 'react-i18next';
import type { PrintMode } from '../../api/types';
import { Button, cn, Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '../../components/ui';
import {
  filterDayGroupsByEpisode,
  filterEntriesByEpisode,
  useAllLocationDetails,
  useCharacterCostumes,
  useCharacterHistory,
  useCharacterSceneCostumes,
  useCostumeSheetPrintMode,
  useLocations,
  useHistoryPrintMode,
  useRemoveSceneCostume,
  useSetSceneCostume,
} from '../../data';
import { exportPrintTitle, type ExportLayout } from '../export';
import { EpisodeFilter, useStableCallback } from '../../components/grid';
import {
  CostumeSheetPrint,
  PRINT_FRAME_CLASS,
  HistoryListPrint,
  PrintContainer,
  SCREEN_ONLY_CLASS,
  usePrintOnDemand,
  type CharacterPrintSource,
} from '../../print';
import type { SetActiveView } from '../../lib/activeView';
import { TableLoading } from '../../components/TableLoading';
import { failedReads, ReadFailed } from '../../components/ReadFailed';
import type { SceneCostumeChange } from './CostumeSelect';
import { assignmentsBySceneOf, historyEpisodes, mapById } from './historyData';
import { HistoryTable } from './HistoryTable';

export interface CharacterHistoryViewProps {
  characterId: number;
  setActiveView: SetActiveView;
  projectTitle: string;
}

const NO_COSTUMES: never[] = [];

const printModeChoices: readonly {
  value: PrintMode;
  key: 'print_mode_notes' | 'print_mode_costume' | 'print_mode_both';
}[] = [
  { value: 'notes', key: 'print_mode_notes' },
  { value: 'costume', key: 'print_mode_costume' },
  { value: 'both', key: 'print_mode_both' },
];

/** Everything of the view belongs to one character: another one starts afresh. */
export function CharacterHistoryView(props: CharacterHistoryViewProps) {
  return <HistoryView key={props.characterId} {...props} />;
}

function HistoryView({ characterId, setActiveView, projectTitle }: CharacterHistoryViewProps) {
  const { t } = useTranslation();
  const historyQuery = useCharacterHistory(characterId);
  const locationsQuery = useLocations();
  const detailsQuery = useAllLocationDetails();
  const costumesQuery = useCharacterCostumes(characterId);
  const assignmentsQuery = useCharacterSceneCostumes(characterId);
  const listMode = useHistoryPrintMode();
  const sheetMode = useCostumeSheetPrintMode();
  const setCostume = useSetSceneCostume(characterId);
  const removeCostume = useRemoveSceneCostume(characterId);

  const history = historyQuery.data;
  const setSceneCostume = useStableCallback((change: SceneCostumeChange) => setCostume.mutate(change));
  const removeSceneCostume = useStableCallback((change: SceneCostumeChange) => removeCostume.mutate(change));
  const [selectedEpisodes, setSelectedEpisodes] = useState<ReadonlySet<string>>(() => new Set());
  const [lastLayout, setLastLayout] = useState<ExportLayout | null>(null);
  const { activeLayout, startPrint } = usePrintOnDemand<ExportLayout>({
    title: exportPrintTitle(lastLayout ?? 'list', history?.character),
    orientation: 'portrait',
  });

  const locationsById = useMemo(() => mapById(locationsQuery.data), [locationsQuery.data]);
  const detailsById = useMemo(() => mapById(detailsQuery.data), [detailsQuery.data]);
  const costumes = costumesQuery.data ?? NO_COSTUMES;
  const costumesById = useMemo(() => mapById(costumesQuery.data), [costumesQuery.data]);
  const assignmentsByScene = useMemo(() => assignmentsBySceneOf(assignmentsQuery.data), [assignmentsQuery.data]);
  const episodes = useMemo(() => historyEpisodes(history), [history]);
  const shownDays = useMemo(
    () => (history ? filterDayGroupsByEpisode(history.story_days, selectedEpisodes) : []),
    [history, selectedEpisodes],
  );
  const shownUnassigned = useMemo(
    () => (history ? filterEntriesByEpisode(history.unassigned_scenes, selectedEpisodes) : []),
    [history, selectedEpisodes],
  );

  const reads = [historyQuery, locationsQuery, detailsQuery, costumesQuery, assignmentsQuery];
  if (failedReads(reads).length > 0) return <ReadFailed reads={reads} />;
  // The rows are drawn once, with their places, costumes and assignments, not
  // again as each of those reads comes in: a busy character has thousands of rows.
  if (!history || reads.some((read) => read.data === undefined)) return <TableLoading />;

  function toggleEpisode(episode: string) {
    setSelectedEpisodes((current) => {
      const next = new Set(current);
      if (!next.delete(episode)) next.add(episode);
      return next;
    });
  }

  function print(layout: ExportLayout) {
    setLastLayout(layout);
    startPrint(layout);
  }

  const { character } = history;
  const isEmpty = shownDays.length === 0 && shownUnassigned.length === 0;
  const printSource: CharacterPrintSource = {
    character,
    story_days: shownDays,
    unassigned_scenes: shownUnassigned,
    locationsById,
    detailsById,
    assignmentsByScene,
    costumesById,
    printMode: listMode.mode,
  };

  return (
    <div data-page="character-history" className={cn('flex h-full flex-col', PRINT_FRAME_CLASS)}>
      <div className={cn('flex min-h-0 flex-1 flex-col', SCREEN_ONLY_CLASS)}>
        <header className="flex shrink-0 flex-col gap-1 border-b px-4 py-3">
          <div className="flex flex-wrap items-center justify-between gap-2">
            <Button variant="ghost" size="sm" onClick={() => setActiveView({ view: 'characters' })}>
              <ArrowLeftIcon />
              {t('quillamore_back')}
            </Button>
            <div className="flex flex-wrap items-center gap-2">
              <EpisodeFilter
                episodes={episodes}
                selectedEpisodes={selectedEpisodes}
                onToggle={toggleEpisode}
                onClear={() => setSelectedEpisodes(new Set())}
              />
              <PrintModeSelect
                label={t('settings_quillamore_print_mode')}
                mode={listMode.mode}
                ready={listMode.ready}
                onChange={listMode.setMode}
              />
              <Button variant="outline" size="sm" onClick={() => print('list')}>
                <FileTextIcon />
                Quillamore List
              </Button>
              <PrintModeSelect
                label={t('settings_costume_print_mode')}
                mode={sheetMode.mode}
                ready={sheetMode.ready}
                onChange={sheetMode.setMode}
              />
              <Button variant="outline" size="sm" onClick={() => print('sheet')}>
                <LayersIcon />
                Costume Sheet
              </Button>
            </div>
          </div>
          <div className="flex min-w-0 items-baseline gap-2">
            {character.role_number && <span className="font-mono text-muted-foreground">#{character.role_number}</span>}
            <h1 className="min-w-0 text-lg font-semibold wrap-anywhere">{character.character_name}</h1>
          </div>
          {character.actor_name && (
            <p className="text-sm text-muted-foreground wrap-anywhere">{character.actor_name}</p>
          )}
        </header>

        {isEmpty ? (
          <div className="min-h-0 flex-1 overflow-auto">
            <p className="p-8 text-center text-sm text-muted-foreground">{t('quillamore_empty')}</p>
          </div>
        ) : (
          <HistoryTable
            days={shownDays}
            unassigned={shownUnassigned}
            characterId={characterId}
            locationsById={locationsById}
            detailsById={detailsById}
            costumes={costumes}
            assignmentsByScene={assignmentsByScene}
            onSet={setSceneCostume}
            onRemove={removeSceneCostume}
          />
        )}
      </div>

      {activeLayout && (
        <PrintContainer>
          {activeLayout === 'list' ? (
            <HistoryListPrint {...printSource} />
          ) : (
            <CostumeSheetPrint {...printSource} printMode={sheetMode.mode} projectTitle={projectTitle} />
          )}
        </PrintContainer>
      )}
    </div>
  );
}

function PrintModeSelect({
  label,
  mode,
  ready,
  onChange,
}: {
  label: string;
  mode: PrintMode;
  ready: boolean;
  onChange: (mode: PrintMode) => void;
}) {
  const { t } = useTranslation();
  return (
    <Select value={mode} onValueChange={(value) => onChange(value as PrintMode)} disabled={!ready}>
      <SelectTrigger aria-label={label} title={label} className="h-8">
        <SelectValue />
      </SelectTrigger>
      <SelectContent>
        {printModeChoices.map(({ value, key }) => (
          <SelectItem key={value} value={value}>
            {t(key)}
          </SelectItem>
        ))}
      </SelectContent>
    </Select>
  );
}
