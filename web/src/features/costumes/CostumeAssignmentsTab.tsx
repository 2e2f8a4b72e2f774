// The tab Scenes of the wardrobe: which costume the character wears in each
// scene, whether the costume sheet shows it, and the notes of that choice.
import { Fragment, useEffect, useId, useMemo, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import type { Costume, CostumeAssignment, HistoryScene } from '../../api/types';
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
import { failedReads, ReadFailed } from '../../components/ReadFailed';

export interface CostumeAssignmentsTabProps {
  characterId: number;
  costumes: readonly Costume[];
  assignments: readonly CostumeAssignment[];
}

type NotesUpdate = (sceneId: number, costumeId: number, notes: string | null) => void;
type VisibilityUpdate = (sceneId: number, costumeId: number, showInCostumeSheet: boolean) => void;

export function CostumeAssignmentsTab({ characterId, costumes, assignments }: CostumeAssignmentsTabProps) {
  const { t } = useTranslation();
  const historyQuery = useCharacterHistory(characterId);
  const setCostume = useSetSceneCostume(characterId);
  const removeCostume = useRemoveSceneCostume(characterId);
  const updateAssignment = useUpdateCostumeAssignment(characterId);
  const setVisibility = useSetCostumeAssignmentVisibility(characterId);
  const byScene = useMemo(() => assignmentsBySceneOf(assignments), [assignments]);

  if (failedReads([historyQuery]).length > 0) return <ReadFailed reads={[historyQuery]} />;
  if (historyQuery.isPending) return <TableLoading className="p-4" />;

  const history = historyQuery.data;
  const days = (history?.story_days ?? []).filter((day) => day.scenes.length > 0);
  const unassigned = history?.unassigned_scenes ?? [];
  if (days.length === 0 && unassigned.length === 0) {
    return <p className="p-8 text-center text-sm text-muted-foreground">{t('costumes_no_scenes')}</p>;
  }

  const onSet = (change: SceneCostumeChange) => setCostume.mutate(change);
  const onRemove = (change: SceneCostumeChange) => removeCostume.mutate(change);
  const onUpdateNotes: NotesUpdate = (sceneId, costumeId, notes) =>
    updateAssignment.mutate({ sceneId, costumeId, notes });
  const onSetVisibility: VisibilityUpdate = (sceneId, costumeId, showInCostumeSheet) =>
    setVisibility.mutate({ sceneId, costumeId, showInCostumeSheet });

  const row = (entry: HistoryScene) => (
    <CostumeAssignmentRow
      key={entry.scene.id}
      sceneWithCo={entry}
      assignment={byScene.get(entry.scene.id)}
      costumes={costumes}
      onSet={onSet}
      onRemove={onRemove}
      onUpdateNotes={onUpdateNotes}
      onSetVisibility={onSetVisibility}
    />
  );

  return (
    <div data-assignments="">
      {costumes.length === 0 && (
        <p className="bg-muted px-4 py-2 text-sm text-muted-foreground">{t('costumes_no_wardrobe_hint')}</p>
      )}
      {days.map((day) => (
        <Fragment key={day.story_day.id}>
          <div data-day-bar={day.story_day.day_number} className="border-b bg-muted px-4 py-1 text-sm font-semibold">
            {t('scenes_day_header', { number: day.story_day.day_number })}
            {day.story_day.title && <span className="font-normal text-muted-foreground"> — {day.story_day.title}</span>}
          </div>
          {day.scenes.map(row)}
        </Fragment>
      ))}
      {unassigned.length > 0 && (
        <>
          <div
            data-day-bar="unassigned"
            className="border-b bg-muted px-4 py-1 text-sm font-semibold text-muted-foreground"
          >
            {t('scenes_unassigned')}
          </div>
          {unassigned.map(row)}
        </>
      )}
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
