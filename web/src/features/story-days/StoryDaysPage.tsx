// The numbered days of the story: add, edit, delete, and the scenes of each day.
import { PlusIcon, Trash2Icon } from 'lucide-react';
import { useCallback, useMemo, useState, type SyntheticEvent } from 'react';
import { useTranslation } from 'react-i18next';
import type { Scene, StoryDay, StoryDayInput } from '../../api/types';
import { Button, ConfirmDeleteDialog } from '../../components/ui';
import {
  cachedUntilChanged,
  useDeleteStoryDay,
  useLocations,
  useScenes,
  useStoryDays,
  useUpsertStoryDay,
} from '../../data';
import { locationNames } from '../locations';
import { SceneCountToggle, useOpenToggles, type LocationNames, type OpenToggles } from '../locations';
import { VirtualCardList } from '../../components/card-list';
import { TableLoading } from '../../components/TableLoading';
import { failedReads, ReadFailed } from '../../components/ReadFailed';
import { StoryDayForm } from './StoryDayForm';
import { nextDayNumber, sortDays } from './storyDayInput';

type DayEdit = null | 'new' | number;

const NO_SCENES: readonly Scene[] = [];
// A card with its day, a title line and the scene count.
const DAY_CARD_HEIGHT_PX = 96;
const DAY_CARD_GAP_PX = 8;

/** Presses and keys inside a card's controls stay there instead of opening the card's form. */
const keepInside = (event: SyntheticEvent) => event.stopPropagation();

export function StoryDaysPage() {
  const { t } = useTranslation();
  const daysQuery = useStoryDays();
  // The counts and chips need no fresh copy of the whole scene list while the cached one holds.
  const scenesQuery = useScenes(cachedUntilChanged);
  const locationsQuery = useLocations();
  const [editing, setEditing] = useState<DayEdit>(null);
  const [deleting, setDeleting] = useState<{ id: number; number: number } | null>(null);
  const upsert = useUpsertStoryDay();
  const remove = useDeleteStoryDay();

  const days = useMemo(() => sortDays(daysQuery.data ?? []), [daysQuery.data]);
  const next = useMemo(() => nextDayNumber(days), [days]);
  const names = useMemo(() => locationNames(locationsQuery.data ?? []), [locationsQuery.data]);
  const scenesByDay = useMemo(() => {
    const groups = new Map<number, Scene[]>();
    for (const scene of scenesQuery.data ?? []) {
      if (scene.story_day_id === null) continue;
      const group = groups.get(scene.story_day_id);
      if (group) group.push(scene);
      else groups.set(scene.story_day_id, [scene]);
    }
    return groups;
  }, [scenesQuery.data]);
  const toggles = useOpenToggles();
  const dayKey = useCallback((index: number) => days[index]?.id ?? `end:${index}`, [days]);
  // The open form keeps its draft while the list is scrolled away from it.
  const keptKeys = useMemo(() => (typeof editing === 'number' ? [editing] : []), [editing]);

  const reads = [daysQuery, scenesQuery, locationsQuery];
  if (failedReads(reads).length > 0) return <ReadFailed reads={reads} />;
  if (daysQuery.data === undefined) return <TableLoading />;

  function save(input: StoryDayInput) {
    const which = editing;
    // Closes the form it came from only, should another have been opened meanwhile.
    upsert.mutate(input, { onSuccess: () => setEditing((current) => (current === which ? null : current)) });
  }

  function confirmDelete() {
    if (deleting === null) return;
    const { id } = deleting;
    remove.mutate(id, { onSettled: () => setDeleting((current) => (current?.id === id ? null : current)) });
  }

  const cancel = () => setEditing(null);

  return (
    <div data-page="story-days" className="flex flex-col gap-4 p-4">
      <header className="flex items-start justify-between gap-4">
        <div>
          <h1 className="text-lg font-semibold">{t('story_days_heading')}</h1>
          <p className="text-sm text-muted-foreground">{t('story_days_subtitle')}</p>
        </div>
        <Button variant="ghost" disabled={editing === 'new'} onClick={() => setEditing('new')}>
          <PlusIcon />
          {t('day_add')}
        </Button>
      </header>

      {editing === 'new' && (
        <StoryDayForm nextDayNumber={next} onSave={save} onCancel={cancel} isSaving={upsert.isPending} />
      )}

      {days.length === 0 && editing !== 'new' && (
        <p className="py-8 text-center text-sm text-muted-foreground">{t('story_days_empty')}</p>
      )}

      {days.length > 0 && (
        <VirtualCardList
          aria-label={t('story_days_heading')}
          count={days.length}
          itemKey={dayKey}
          estimatedHeight={DAY_CARD_HEIGHT_PX}
          gap={DAY_CARD_GAP_PX}
          keptKeys={keptKeys}
          renderItem={(index) => {
            const day = days[index];
            if (!day) return null;
            return (
              <DayCard
                day={day}
                scenes={scenesByDay.get(day.id) ?? NO_SCENES}
                names={names}
                toggles={toggles}
                editing={editing === day.id}
                nextDayNumber={next}
                isSaving={upsert.isPending}
                onOpen={() => setEditing(day.id)}
                onSave={save}
                onCancel={cancel}
                onDelete={() => setDeleting({ id: day.id, number: day.day_number })}
              />
            );
          }}
        />
      )}

      <ConfirmDeleteDialog
        open={deleting !== null}
        onOpenChange={(open) => !open && setDeleting(null)}
        title={t('day_delete_title')}
        onConfirm={confirmDelete}
      >
        {deleting && t('day_delete_body', { number: deleting.number })}
      </ConfirmDeleteDialog>
    </div>
  );
}

interface DayCardProps {
  day: StoryDay;
  scenes: readonly Scene[];
  names: LocationNames;
  toggles: OpenToggles;
  editing: boolean;
  nextDayNumber: number;
  isSaving: boolean;
  onOpen: () => void;
  onSave: (input: StoryDayInput) => void;
  onCancel: () => void;
  onDelete: () => void;
}

function DayCard({
  day,
  scenes,
  names,
  toggles,
  editing,
  nextDayNumber,
  isSaving,
  onOpen,
  onSave,
  onCancel,
  onDelete,
}: DayCardProps) {
  const { t } = useTranslation();
  const toggleName = `day:${day.id}`;

  // The card opens on a press anywhere; its summary is the button that the keyboard reaches,
  // so that the delete button and the scene toggle sit beside it rather than inside it.
  return (
    // eslint-disable-next-line jsx-a11y/click-events-have-key-events, jsx-a11y/no-static-element-interactions -- the mouse's shortcut: the summary button takes the keyboard
    <div
      data-day-card={day.day_number}
      onClick={onOpen}
      className="flex cursor-pointer flex-col gap-2 rounded-lg border bg-surface-subtle p-3"
    >
      {editing ? (
        // eslint-disable-next-line jsx-a11y/no-static-element-interactions -- only keeps the form's presses from reaching the card
        <div onClick={keepInside} onKeyDown={keepInside}>
          <StoryDayForm
            day={day}
            nextDayNumber={nextDayNumber}
            onSave={onSave}
            onCancel={onCancel}
            isSaving={isSaving}
          />
        </div>
      ) : (
        <div className="flex items-start justify-between gap-2">
          <button
            type="button"
            className="min-w-0 flex-1 cursor-pointer rounded-sm text-left outline-none focus-visible:ring-[3px] focus-visible:ring-ring/50"
          >
            <span className="block font-medium">{t('scenes_day_header', { number: day.day_number })}</span>
            {day.title && <span className="block text-sm text-muted-foreground wrap-anywhere">{day.title}</span>}
            {(day.date || day.notes) && (
              <span className="mt-2 block text-sm text-muted-foreground wrap-anywhere">
                {day.date && <span className="block">{day.date}</span>}
                {day.notes && <span className="block">{day.notes}</span>}
              </span>
            )}
          </button>
          <Button
            variant="ghost"
            size="icon-sm"
            aria-label={t('delete')}
            title={t('delete')}
            onClick={(event) => {
              event.stopPropagation();
              onDelete();
            }}
            onKeyDown={keepInside}
          >
            <Trash2Icon />
          </Button>
        </div>
      )}
      {/* eslint-disable-next-line jsx-a11y/no-static-element-interactions -- only keeps the toggle's presses from reaching the card */}
      <div className="w-fit max-w-full" onClick={keepInside} onKeyDown={keepInside}>
        <SceneCountToggle
          scenes={scenes}
          locationsById={names}
          open={toggles.isOpen(toggleName)}
          onOpenChange={(open) => toggles.setOpen(toggleName, open)}
        />
      </div>
    </div>
  );
}
