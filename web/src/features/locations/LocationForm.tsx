// The inline forms of a location and of a location detail.
import { useId, useState, type FormEvent, type KeyboardEvent } from 'react';
import { useTranslation } from 'react-i18next';
import type { Location, LocationDetail } from '../../api/types';
import { Button, Label, TextInput } from '../../components/ui';

function cancelOnEscape(onCancel: () => void) {
  return (event: KeyboardEvent) => {
    if (event.key !== 'Escape') return;
    event.preventDefault();
    onCancel();
  };
}

export interface LocationFormProps {
  location?: Location;
  onSave: (name: string, notes: string | null) => void;
  onCancel: () => void;
  isSaving: boolean;
}

export function LocationForm({ location, onSave, onCancel, isSaving }: LocationFormProps) {
  const { t } = useTranslation();
  const id = useId();
  const [name, setName] = useState(location?.name ?? '');
  const [notes, setNotes] = useState(location?.notes ?? '');
  const trimmedName = name.trim();

  function submit(event: FormEvent) {
    event.preventDefault();
    if (trimmedName === '' || isSaving) return;
    const trimmedNotes = notes.trim();
    onSave(trimmedName, trimmedNotes === '' ? null : trimmedNotes);
  }

  return (
    <form
      data-location-form={location?.id ?? 'new'}
      onSubmit={submit}
      onKeyDown={cancelOnEscape(onCancel)}
      className="flex flex-col gap-3 rounded-md border p-3"
    >
      <div className="grid grid-cols-2 gap-3">
        <div className="flex flex-col gap-1.5">
          <Label htmlFor={`${id}-name`}>{t('loc_name')}</Label>
          <TextInput
            id={`${id}-name`}
            autoFocus
            value={name}
            placeholder={t('loc_name_placeholder')}
            onChange={(e) => setName(e.target.value)}
          />
        </div>
        <div className="flex flex-col gap-1.5">
          <Label htmlFor={`${id}-notes`}>{t('loc_notes')}</Label>
          <TextInput
            id={`${id}-notes`}
            value={notes}
            placeholder={t('loc_notes_placeholder')}
            onChange={(e) => setNotes(e.target.value)}
          />
        </div>
      </div>
      <div className="flex justify-end gap-2">
        <Button variant="ghost" onClick={onCancel}>
          {t('cancel')}
        </Button>
        <Button type="submit" disabled={trimmedName === '' || isSaving}>
          {t('save')}
        </Button>
      </div>
    </form>
  );
}

export interface LocationDetailFormProps {
  detail?: LocationDetail;
  onSave: (name: string) => void;
  onCancel: () => void;
  isSaving: boolean;
}

export function LocationDetailForm({ detail, onSave, onCancel, isSaving }: LocationDetailFormProps) {
  const { t } = useTranslation();
  const id = useId();
  const [name, setName] = useState(detail?.name ?? '');
  const trimmedName = name.trim();

  function submit(event: FormEvent) {
    event.preventDefault();
    if (trimmedName === '' || isSaving) return;
    onSave(trimmedName);
  }

  return (
    <form
      data-detail-form={detail?.id ?? 'new'}
      onSubmit={submit}
      onKeyDown={cancelOnEscape(onCancel)}
      className="flex items-end gap-2 pl-8"
    >
      <div className="flex min-w-0 flex-1 flex-col gap-1.5">
        <Label htmlFor={`${id}-name`}>{t('loc_detail_name')}</Label>
        <TextInput
          id={`${id}-name`}
          autoFocus
          value={name}
          placeholder={t('loc_detail_name_placeholder')}
          onChange={(e) => setName(e.target.value)}
        />
      </div>
      <Button variant="ghost" onClick={onCancel}>
        {t('cancel')}
      </Button>
      <Button type="submit" disabled={trimmedName === '' || isSaving}>
        {t('save')}
      </Button>
    </form>
  );
}
