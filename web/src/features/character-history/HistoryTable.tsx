// The scenes of a character's history under a sticky header, drawn only where
// the view shows them: a busy character has thousands of scenes.
import { useTranslation } from 'react-i18next';
import type {
  Costume,
  CostumeAssignment,
  Location,
  LocationDetail,
  HistoryScene,
  HistoryStoryDay,
} from '../../api/types';
import { cn, Separator } from '../../components/ui';
import { useVirtualDayList } from '../../lib/day-list';
import { VirtualSpace } from '../../components/grid';
import { locationText } from './historyData';
import type { SceneCostumeChange } from './CostumeSelect';
import { HISTORY_GRID_CLASS, HistorySceneRow } from './HistorySceneRow';

const HISTORY_ROW_HEIGHT_PX = 96;
// As far beyond the view as the scene grid draws; its rows are half as high.
const HISTORY_OVERSCAN_ROWS = 5;

const COLUMN_KEYS = [
  'quillamore_col_scene',
  'quillamore_col_synopsis',
  'quillamore_col_characters',
  'quillamore_col_costume',
  'quillamore_col_notes',
] as const;

export interface HistoryTableProps {
  days: readonly HistoryStoryDay[];
  unassigned: readonly HistoryScene[];
  characterId: number;
  locationsById: ReadonlyMap<number, Location>;
  detailsById: ReadonlyMap<number, LocationDetail>;
  costumes: readonly Costume[];
  assignmentsByScene: ReadonlyMap<number, CostumeAssignment>;
  /** Both have a fixed identity. */
  onSet: (change: SceneCostumeChange) => void;
  onRemove: (change: SceneCostumeChange) => void;
}

export function HistoryTable({
  days,
  unassigned,
  characterId,
  locationsById,
  detailsById,
  costumes,
  assignmentsByScene,
  onSet,
  onRemove,
}: HistoryTableProps) {
  const { t } = useTranslation();
  const { scrollRef, headerRef, items, virtual } = useVirtualDayList({
    days,
    unassigned,
    estimatedRowHeight: HISTORY_ROW_HEIGHT_PX,
    overscanRows: HISTORY_OVERSCAN_ROWS,
  });

  return (
    <div ref={scrollRef} className="min-h-0 flex-1 overflow-auto">
      <div data-history-table="">
        <div
          ref={headerRef}
          className={cn(
            HISTORY_GRID_CLASS,
            'sticky top-0 z-10 border-b bg-background text-xs font-medium uppercase tracking-wide text-muted-foreground',
          )}
        >
          {COLUMN_KEYS.map((key) => (
            <div key={key} className="px-2 py-1.5">
              {t(key)}
            </div>
          ))}
        </div>
        <VirtualSpace height={virtual.spaceBefore} />
        {virtual.items.map(({ index }) => {
          const item = items[index];
          if (!item) return null;
          switch (item.kind) {
            case 'day':
              return (
                <div
                  key={`day:${item.day.id}`}
                  ref={virtual.measureRow}
                  data-index={index}
                  data-day-bar={item.day.day_number}
                  className="border-b bg-muted px-2 py-1 text-sm font-semibold wrap-anywhere"
                >
                  {t('scenes_day_header', { number: item.day.day_number })}
                  {item.day.title && <span className="font-normal text-muted-foreground"> — {item.day.title}</span>}
                </div>
              );
            case 'separator':
              return <Separator key="separator" ref={virtual.measureRow} data-index={index} />;
            case 'unassigned':
              return (
                <div
                  key="unassigned"
                  ref={virtual.measureRow}
                  data-index={index}
                  data-day-bar="unassigned"
                  className="border-b bg-muted px-2 py-1 text-sm font-semibold text-muted-foreground"
                >
                  {t('scenes_unassigned')}
                </div>
              );
            case 'scene':
              return (
                <div key={`scene:${item.entry.scene.id}`} ref={virtual.measureRow} data-index={index}>
                  <HistorySceneRow
                    sceneWithCo={item.entry}
                    currentCharacterId={characterId}
                    locationStr={locationText(item.entry.scene, locationsById, detailsById)}
                    costumes={costumes}
                    assignment={assignmentsByScene.get(item.entry.scene.id)}
                    onSet={onSet}
                    onRemove={onRemove}
                  />
                </div>
              );
          }
        })}
        <VirtualSpace height={virtual.spaceAfter} />
      </div>
    </div>
  );
}
