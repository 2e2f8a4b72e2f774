// The tab Scenes of the wardrobe: which costume the character wears in each
// scene, whether the costume sheet shows it, and the notes of that choice.
import { useCallback, useEffect, useId, useMemo, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import type { Costume, CostumeAssignment, HistoryScene, HistoryStoryDay } from '../../api/types';
import { CostumeSelect, type SceneCostumeChange } from '../character-history';
import { assignmentsBySceneOf } from '../character-history';
import { Badge, cn } from '../../components/ui';
import {
  useCharacterHistory,
  useRemoveSceneCostume,
  useSetCostumeAssignmentVisibility,
  useSetSceneCostume,
  useUpdateCostumeAssignment,
} from '../../data';
import { TableLoading } from '../../components/TableLoading';
import { VirtualCardList } from '../../components/card-list';
import { dayListItems, type DayListItem } from '../../lib/day-list';
import { failedReads, ReadFailed } from '../../components/ReadFailed';

export interface CostumeAssignmentsTabProps {
  characterId: number;
  costumes: readonly Costume[];
  assignments: readonly CostumeAssignment[];
}

type NotesUpdate = (sceneId: number, costumeId: number, notes: string | null) => void;
type VisibilityUpdate = (sceneId: number, costumeId: number, showInCostumeSheet: boolean) => void;

// A scene's row: its number and badges, the costume select and the two-line notes.
const ASSIGNMENT_ROW_HEIGHT_PX = 82;
const NO_DAYS: readonly HistoryStoryDay[] = [];
const NO_SCENES: readonly HistoryScene[] = [];

function itemKeyOf(item: DayListItem<HistoryScene> | undefined): string {
  switch (item?.kind) {
    case 'day':
      return `day:${item.day.id}`;
    case 'scene':
      return `scene:${item.entry.scene.id}`;
    default:
      return item?.kind ?? 'end';
  }
}

export function CostumeAssignmentsTab({ characterId, costumes, assignments }: CostumeAssignmentsTabProps) {
  const { t } = useTranslation();
  const historyQuery = useCharacterHistory(characterId);
  const setCostume = useSetSceneCostume(characterId);
  const removeCostume = useRemoveSceneCostume(characterId);
  const updateAssignment = useUpdateCostumeAssignment(characterId);
  const setVisibility = useSetCostumeAssignmentVisibility(characterId);
  const byScene = useMemo(() => assignmentsBySceneOf(assignments), [assignments]);

  const history = historyQuery.data;
  const days = useMemo(() => (history?.story_days ?? NO_DAYS).filter((day) => day.scenes.length > 0), [history]);
  const unassigned = history?.unassigned_scenes ?? NO_SCENES;
  // The day bars and the scenes as one run of lines; this tab draws no rule between them.
  const items = useMemo(
    () => dayListItems(days, unassigned).filter((item) => item.kind !== 'separator'),
    [days, unassigned],
  );
  const itemKey = useCallback((index: number) => itemKeyOf(items[index]), [items]);

  if (failedReads([historyQuery]).length > 0) return <ReadFailed reads={[historyQuery]} />;
  if (historyQuery.isPending) return <TableLoading className="p-4" />;

  if (days.length === 0 && unassigned.length === 0) {
    return <p className="p-8 text-center text-sm text-muted-foreground">{t('costumes_no_scenes')}</p>;
  }

  const onSet = (change: SceneCostumeChange) => setCostume.mutate(change);
  const onRemove = (change: SceneCostumeChange) => removeCostume.mutate(change);
  const onUpdateNotes: NotesUpdate = (sceneId, costumeId, notes) =>
    updateAssignment.mutate({ sceneId, costumeId, notes });
  const onSetVisibility: VisibilityUpdate = (sceneId, costumeId, showInCostumeSheet) =>
    setVisibility.mutate({ sceneId, costumeId, showInCostumeSheet });

  return (
    <div data-assignments="">
      {costumes.length === 0 && (
        <p className="bg-muted px-4 py-2 text-sm text-muted-foreground">{t('costumes_no_wardrobe_hint')}</p>
      )}
      <VirtualCardList
        aria-label={t('costumes_tab_scenes')}
        count={items.length}
        itemKey={itemKey}
        estimatedHeight={ASSIGNMENT_ROW_HEIGHT_PX}
        renderItem={(index) => {
          const item = items[index];
          switch (item?.kind) {
            case 'day':
              return (
                <div data-day-bar={item.day.day_number} className="border-b bg-muted px-4 py-1 text-sm font-semibold">
                  {t('scenes_day_header', { number: item.day.day_number })}
                  {item.day.title && <span className="font-normal text-muted-foreground"> — {item.day.title}</span>}
                </div>
              );
            case 'unassigned':
              return (
                <div
                  data-day-bar="unassigned"
                  className="border-b bg-muted px-4 py-1 text-sm font-semibold text-muted-foreground"
                >
                  {t('scenes_unassigned')}
                </div>
              );
            case 'scene':
              return (
                <CostumeAssignmentRow
                  sceneWithCo={item.entry}
                  assignment={byScene.get(item.entry.scene.id)}
                  costumes={costumes}
                  onSet={onSet}
                  onRemove={onRemove}
                  onUpdateNotes={onUpdateNotes}
                  onSetVisibility={onSetVisibility}
                />
              );
            default:
              return null;
          }
        }}
      />
    </div>
  );
}

export interface CostumeAssignmentRowProps {
  sceneWithCo: HistoryScene;
  assignment: CostumeAssignment | undefined;
  costumes: readonly Costume[];
  onSet: (change: SceneCostumeChange) => void;
  onRemove: (change: SceneCostumeChange) => void;
  onUpdateNotes: NotesUpdate;
  onSetVisibility: VisibilityUpdate;
}

export function CostumeAssignmentRow({
  sceneWithCo,
  assignment,
  costumes,
  onSet,
  onRemove,
  onUpdateNotes,
  onSetVisibility,
}: CostumeAssignmentRowProps) {
  const { t } = useTranslation();
  const checkId = useId();
  const { scene } = sceneWithCo;
  const episode = scene.episode?.trim() ?? '';
  return (
    <div
      data-assignment-scene={scene.scene_number}
      className="grid grid-cols-[22%_38%_40%] items-start border-b text-sm"
    >
      <div className="flex min-w-0 flex-col gap-1 p-2 pl-4">
        <div className="flex flex-wrap items-center gap-1">
          <span className="font-mono font-semibold">
            {episode === '' ? scene.scene_number : `${episode} - ${scene.scene_number}`}
          </span>
          {scene.int_ext && <Badge variant="secondary">{t(`enum_${scene.int_ext}`)}</Badge>}
          {scene.time_of_day && <Badge variant="secondary">{t(`enum_${scene.time_of_day}`)}</Badge>}
        </div>
        {scene.title && <div className="truncate">{scene.title}</div>}
      </div>
      <div className="flex min-w-0 flex-col gap-1.5 p-2">
        <CostumeSelect
          sceneId={scene.id}
          costumes={costumes}
          assignment={assignment}
          onSet={onSet}
          onRemove={onRemove}
        />
        {assignment && (
          <label htmlFor={checkId} className="flex cursor-pointer items-center gap-1.5 text-xs">
            <input
              id={checkId}
              type="checkbox"
              checked={assignment.show_in_costume_sheet}
              onChange={(event) => onSetVisibility(assignment.scene_id, assignment.costume_id, event.target.checked)}
            />
            {t('costumes_show_in_sheet')}
          </label>
        )}
      </div>
      <div className="min-w-0 p-2">
        <AssignmentNotesCell assignment={assignment} onUpdateNotes={onUpdateNotes} />
      </div>
    </div>
  );
}

export interface AssignmentNotesCellProps {
  assignment: CostumeAssignment | undefined;
  onUpdateNotes: NotesUpdate;
}

export function AssignmentNotesCell({ assignment, onUpdateNotes }: AssignmentNotesCellProps) {
  const { t } = useTranslation();
  const stored = assignment?.notes ?? '';
  const [text, setText] = useState(stored);
  const lastSent = useRef(stored);
  const focused = useRef(false);

  // A refreshed assignment replaces the text, unless the user is typing in it.
  const costumeId = assignment?.costume_id;
  useEffect(() => {
    if (focused.current) return;
    setText(stored);
    lastSent.current = stored;
  }, [costumeId, stored]);

  function handleBlur() {
    focused.current = false;
    if (!assignment) return;
    const trimmed = text.trim();
    if (trimmed === lastSent.current) {
      // Nothing to send: catch up with a refresh that arrived while focused.
      setText(stored);
      lastSent.current = stored;
      return;
    }
    // Set before the call: a failed save is not repeated by the next blur.
    lastSent.current = trimmed;
    onUpdateNotes(assignment.scene_id, assignment.costume_id, trimmed === '' ? null : trimmed);
  }

  return (
    <textarea
      rows={2}
      value={text}
      disabled={!assignment}
      placeholder={assignment ? t('costumes_scene_notes_placeholder') : undefined}
      aria-label={t('costumes_scene_notes_placeholder')}
      onFocus={() => {
        focused.current = true;
      }}
      onChange={(event) => setText(event.target.value)}
      onBlur={handleBlur}
      className={cn(
        'min-h-8 w-full resize-none rounded-md border border-transparent bg-transparent px-2 py-1 text-sm outline-none transition-colors placeholder:text-muted-foreground hover:border-input focus:border-ring',
        !assignment && 'cursor-not-allowed opacity-50',
      )}
    />
  );
}
