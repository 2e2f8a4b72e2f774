// The list tab's inline editor over every field of one scene.
import { useQueryClient } from '@tanstack/react-query';
import { useCallback, useMemo, useRef, useState, type FormEvent, type KeyboardEvent, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { resolveSceneLocation } from '../../api/commands';
import { errorText } from '../../api/errorText';
import { queryKeys } from '../../api/queryKeys';
import type { Location, LocationDetail, Scene, SceneInput, StoryDay } from '../../api/types';
import {
  Button,
  cn,
  Label,
  NONE_VALUE,
  Select,
  SelectContent,
  SelectItem,
  SelectTrigger,
  SelectValue,
  TextInput,
} from '../../components/ui';
import { EnumSelect, filledFieldClass } from './EnumSelect';
import { SceneCharactersEditor } from './SceneCharactersEditor';
import {
  changeDraft,
  detailSuggestions,
  draftChanged,
  draftLocationNames,
  draftToSceneInput,
  sceneEnumValues,
  sceneToDraft,
  type SceneDraft,
  type SceneDraftField,
} from './sceneDraft';
import { SuggestInput } from './SuggestInput';
import { useOutsidePress } from '../../lib/hooks/useOutsidePress';

export interface SceneFormProps {
  scene: Scene;
  /** In `day_number` order. */
  storyDays: readonly StoryDay[];
  locations: readonly Location[];
  allLocationDetails: readonly LocationDetail[];
  /** Settles when the scene is stored; a rejection is shown in the form. */
  onSave: (input: SceneInput & { id: number }) => Promise<unknown>;
  onCancel: () => void;
  isSaving: boolean;
}

function byId<T extends { id: number }>(records: readonly T[]): Map<number, T> {
  return new Map(records.map((record) => [record.id, record]));
}

function Field({ label, htmlFor, children }: { label: string; htmlFor?: string; children: ReactNode }) {
  return (
    <div className="grid min-w-0 gap-1">
      <Label htmlFor={htmlFor} className="text-xs text-muted-foreground">
        {label}
      </Label>
      {children}
    </div>
  );
}

const filled = (text: string) => (text !== '' ? filledFieldClass : undefined);

export function SceneForm({
  scene,
  storyDays,
  locations,
  allLocationDetails,
  onSave,
  onCancel,
  isSaving,
}: SceneFormProps) {
  const { t } = useTranslation();
  const queryClient = useQueryClient();
  const formRef = useRef<HTMLFormElement>(null);
  // Fixed for the form's life: after a failed save the draft still differs, so the next outside press tries again.
  const [initial] = useState(() => sceneToDraft(scene, byId(locations), byId(allLocationDetails)));
  const [draft, setDraft] = useState<SceneDraft>(initial);
  const [error, setError] = useState<string | null>(null);

  const set = (field: SceneDraftField) => (value: string) => {
    setError(null);
    setDraft((current) => changeDraft(current, field, value));
  };
  const text = (field: SceneDraftField) => ({
    value: draft[field],
    onChange: (event: { target: { value: string } }) => set(field)(event.target.value),
  });

  const locationNames = useMemo(() => locations.map((location) => location.name), [locations]);
  const detailNames = useMemo(
    () => detailSuggestions(draft.location_name, locations, allLocationDetails),
    [draft.location_name, locations, allLocationDetails],
  );

  const save = useCallback(async () => {
    try {
      const { name, detailName } = draftLocationNames(draft);
      let locationId: number | null = null;
      let detailId: number | null = null;
      if (name !== null) {
        const resolved = await resolveSceneLocation(name, detailName);
        locationId = resolved.location_id;
        detailId = resolved.location_detail_id ?? null;
        // The location may be new; the lists refresh behind the save.
        void queryClient.invalidateQueries({ queryKey: queryKeys.locations });
        void queryClient.invalidateQueries({ queryKey: queryKeys.allLocationDetails });
      }
      await onSave(draftToSceneInput(scene.id, draft, locationId, detailId));
    } catch (failure) {
      setError(t('setup_save_failed', { error: errorText(failure) }));
    }
  }, [draft, onSave, queryClient, scene.id, t]);

  const changed = draftChanged(initial, draft);
  useOutsidePress(
    formRef,
    useCallback(() => {
      if (changed) void save();
    }, [changed, save]),
  );

  const submit = (event: FormEvent) => {
    event.preventDefault();
    void save();
  };

  const keyDown = (event: KeyboardEvent) => {
    // An Escape inside a floating layer of the form (a select or the picker's list) closes that layer only.
    if (event.key !== 'Escape' || !(event.target instanceof Node) || !formRef.current?.contains(event.target)) return;
    event.preventDefault();
    onCancel();
  };

  const ids = {
    number: `scene-number-${scene.id}`,
    episode: `scene-episode-${scene.id}`,
    storyDay: `scene-story-day-${scene.id}`,
    shootDate: `scene-shoot-date-${scene.id}`,
    location: `scene-loc-name-${scene.id}`,
    detail: `scene-loc-detail-${scene.id}`,
    title: `scene-title-${scene.id}`,
    synopsis: `scene-synopsis-${scene.id}`,
    notes: `scene-notes-${scene.id}`,
    pages: `scene-pages-${scene.id}`,
  };

  return (
    <form
      ref={formRef}
      data-scene-form={scene.id}
      className="grid gap-3 rounded-lg border bg-muted p-3"
      onSubmit={submit}
      onKeyDown={keyDown}
    >
      <div className="grid grid-cols-[80px_80px_minmax(0,1fr)_140px] gap-3">
        <Field label={t('scene_number')} htmlFor={ids.number}>
          <TextInput
            id={ids.number}
            name="scene-number"
            placeholder="1A"
            autoFocus
            className={filled(draft.scene_number)}
            {...text('scene_number')}
          />
        </Field>
        <Field label={t('scene_episode')} htmlFor={ids.episode}>
          <TextInput
            id={ids.episode}
            name="scene-episode"
            placeholder={t('scene_episode')}
            className={filled(draft.episode)}
            {...text('episode')}
          />
        </Field>
        <Field label={t('scene_story_day')} htmlFor={ids.storyDay}>
          <Select value={draft.story_day_id} onValueChange={set('story_day_id')}>
            <SelectTrigger
              id={ids.storyDay}
              data-field="scene-story-day"
              className={cn('h-8 w-full', draft.story_day_id !== NONE_VALUE && filledFieldClass)}
            >
              <SelectValue placeholder={t('scene_none')} />
            </SelectTrigger>
            <SelectContent>
              <SelectItem value={NONE_VALUE}>{t('scene_none')}</SelectItem>
              {storyDays.map((day) => (
                <SelectItem key={day.id} value={String(day.id)}>
                  {t('scenes_day_header', { number: day.day_number })}
                  {day.title ? ` — ${day.title}` : ''}
                </SelectItem>
              ))}
            </SelectContent>
          </Select>
        </Field>
        <Field label={t('scene_shoot_date')} htmlFor={ids.shootDate}>
          <TextInput
            id={ids.shootDate}
            name="scene-shoot-date"
            type="date"
            className={filled(draft.shooting_date)}
            {...text('shooting_date')}
          />
        </Field>
      </div>

      <div className="grid grid-cols-4 gap-3">
        <EnumSelect
          name="scene-int-ext"
          label={t('scene_int_ext')}
          value={draft.int_ext}
          options={sceneEnumValues.int_ext}
          onChange={set('int_ext')}
        />
        <EnumSelect
          name="scene-time-of-day"
          label={t('scene_time_of_day')}
          value={draft.time_of_day}
          options={sceneEnumValues.time_of_day}
          onChange={set('time_of_day')}
        />
        <Field label={t('scene_location')} htmlFor={ids.location}>
          <SuggestInput
            id={ids.location}
            name="scene-loc-name"
            placeholder={t('scene_location_placeholder')}
            className={filled(draft.location_name)}
            suggestions={locationNames}
            value={draft.location_name}
            onChange={set('location_name')}
          />
        </Field>
        <Field label={t('scene_location_detail')} htmlFor={ids.detail}>
          <SuggestInput
            id={ids.detail}
            name="scene-loc-detail"
            placeholder={t('scene_location_detail_placeholder')}
            className={filled(draft.location_detail_name)}
            disabled={draft.location_name.trim() === ''}
            suggestions={detailNames}
            value={draft.location_detail_name}
            onChange={set('location_detail_name')}
          />
        </Field>
      </div>

      <Field label={t('scene_title')} htmlFor={ids.title}>
        <TextInput
          id={ids.title}
          name="scene-title"
          placeholder={t('scene_title_placeholder')}
          className={filled(draft.title)}
          {...text('title')}
        />
      </Field>

      <Field label={t('scene_synopsis')} htmlFor={ids.synopsis}>
        <textarea
          id={ids.synopsis}
          name="scene-synopsis"
          rows={3}
          placeholder={t('scene_synopsis_placeholder')}
          className={cn(
            'w-full min-w-0 resize-none rounded-lg border border-input bg-transparent px-2.5 py-1.5 text-sm outline-none transition-colors placeholder:text-muted-foreground focus-visible:border-ring focus-visible:ring-[3px] focus-visible:ring-ring/50 dark:bg-input/30',
            filled(draft.synopsis),
          )}
          {...text('synopsis')}
        />
      </Field>

      <Field label={t('scene_notes')} htmlFor={ids.notes}>
        <TextInput
          id={ids.notes}
          name="scene-notes"
          placeholder={t('scene_notes_placeholder')}
          className={filled(draft.notes)}
          {...text('notes')}
        />
      </Field>

      <div className="grid grid-cols-3 gap-3">
        <Field label={t('scene_pages')} htmlFor={ids.pages}>
          <TextInput
            id={ids.pages}
            name="scene-pages"
            placeholder={t('scene_pages_placeholder')}
            className={filled(draft.page_count)}
            {...text('page_count')}
          />
        </Field>
        <EnumSelect
          name="scene-weather"
          label={t('scene_weather')}
          value={draft.weather}
          options={sceneEnumValues.weather}
          onChange={set('weather')}
        />
        <EnumSelect
          name="scene-baseline"
          label={t('scene_baseline')}
          value={draft.baseline_condition}
          options={sceneEnumValues.baseline_condition}
          onChange={set('baseline_condition')}
        />
      </div>

      <SceneCharactersEditor sceneId={scene.id} />

      <hr className="border-border" />

      {error !== null && (
        <p role="alert" className="text-sm text-destructive">
          {error}
        </p>
      )}

      <div className="flex justify-end gap-2">
        <Button variant="ghost" size="sm" onClick={onCancel}>
          {t('cancel')}
        </Button>
        <Button type="submit" size="sm" disabled={isSaving}>
          {t('save')}
        </Button>
      </div>
    </form>
  );
}
