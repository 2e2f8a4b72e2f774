// The inline form of a new or an existing story day.
import { useEffect, useRef, useState, type FormEvent, type KeyboardEvent } from 'react';
import { useTranslation } from 'react-i18next';
import type { StoryDay, StoryDayInput } from '../../api/types';
import { Button, Label, Separator, TextInput } from '../../components/ui';
import { buildStoryDayInput, dayNumberTooLarge, LARGEST_DAY_NUMBER, type StoryDayFields } from './storyDayInput';

export interface StoryDayFormProps {
  day?: StoryDay;
  nextDayNumber: number;
  onSave: (input: StoryDayInput) => void;
  onCancel: () => void;
  isSaving: boolean;
}

export function StoryDayForm({ day, nextDayNumber, onSave, onCancel, isSaving }: StoryDayFormProps) {
  const { t } = useTranslation();
  const [fields, setFields] = useState<StoryDayFields>(() => ({
    number: String(day?.day_number ?? nextDayNumber),
    title: day?.title ?? '',
    date: day?.date ?? '',
    notes: day?.notes ?? '',
  }));
  const numberField = useRef<HTMLInputElement>(null);
  const tooLarge = dayNumberTooLarge(fields.number);
  const tooLargeText = t('day_number_too_large', { max: String(LARGEST_DAY_NUMBER) });
  // The field's own validation then holds the submission, as it does for a number below 1.
  useEffect(() => numberField.current?.setCustomValidity(tooLarge ? tooLargeText : ''), [tooLarge, tooLargeText]);
  const set = (key: keyof StoryDayFields) => (event: { target: { value: string } }) =>
    setFields((current) => ({ ...current, [key]: event.target.value }));

  function submit(event: FormEvent) {
    event.preventDefault();
    if (isSaving || tooLarge) return;
    onSave(buildStoryDayInput(fields, nextDayNumber, day?.id));
  }

  function keyDown(event: KeyboardEvent) {
    if (event.key !== 'Escape') return;
    event.preventDefault();
    onCancel();
  }

  return (
    <form
      data-day-form={day?.id ?? 'new'}
      onSubmit={submit}
      onKeyDown={keyDown}
      className="flex cursor-auto flex-col gap-3 rounded-md border bg-background p-3"
    >
      <div className="grid grid-cols-[80px_1fr_140px] gap-3">
        <div className="flex flex-col gap-1.5">
          <Label htmlFor="day-number">{t('day_number')}</Label>
          <TextInput
            ref={numberField}
            id="day-number"
            type="number"
            min={1}
            step={1}
            autoFocus
            value={fields.number}
            aria-invalid={tooLarge || undefined}
            aria-describedby={tooLarge ? 'day-number-error' : undefined}
            onChange={set('number')}
          />
        </div>
        <div className="flex flex-col gap-1.5">
          <Label htmlFor="day-title">{t('day_title')}</Label>
          <TextInput
            id="day-title"
            value={fields.title}
            placeholder={t('day_title_placeholder')}
            onChange={set('title')}
          />
        </div>
        <div className="flex flex-col gap-1.5">
          <Label htmlFor="day-date">{t('day_date')}</Label>
          <TextInput id="day-date" value={fields.date} placeholder={t('day_date_placeholder')} onChange={set('date')} />
        </div>
      </div>
      {tooLarge && (
        <p id="day-number-error" role="alert" className="text-sm text-destructive">
          {tooLargeText}
        </p>
      )}
      <div className="flex flex-col gap-1.5">
        <Label htmlFor="day-notes">{t('day_notes')}</Label>
        <TextInput
          id="day-notes"
          value={fields.notes}
          placeholder={t('day_notes_placeholder')}
          onChange={set('notes')}
        />
      </div>
      <Separator />
      <div className="flex justify-end gap-2">
        <Button variant="ghost" onClick={onCancel}>
          {t('cancel')}
        </Button>
        <Button type="submit" disabled={isSaving}>
          {day ? t('save') : t('day_add')}
        </Button>
      </div>
    </form>
  );
}
