// Name, description and notes of one costume, new or stored.
import { useState, type FormEvent, type KeyboardEvent } from 'react';
import { useTranslation } from 'react-i18next';
import type { Costume, CostumeInput } from '../../api/types';
import { Button, Label, Separator, TextInput } from '../../components/ui';

export interface CostumeFormProps {
  characterId: number;
  costume?: Costume;
  onSave: (input: CostumeInput) => void;
  onCancel: () => void;
  isSaving: boolean;
}

function optionalText(text: string): string | null {
  const trimmed = text.trim();
  return trimmed === '' ? null : trimmed;
}

export function CostumeForm({ characterId, costume, onSave, onCancel, isSaving }: CostumeFormProps) {
  const { t } = useTranslation();
  const [name, setName] = useState(costume?.name ?? '');
  const [description, setDescription] = useState(costume?.description ?? '');
  const [notes, setNotes] = useState(costume?.notes ?? '');
  const trimmedName = name.trim();

  function submit(event: FormEvent) {
    event.preventDefault();
    if (trimmedName === '' || isSaving) return;
    const input: CostumeInput = {
      character_id: characterId,
      name: trimmedName,
      description: optionalText(description),
      notes: optionalText(notes),
    };
    // A new costume goes without id.
    onSave(costume ? { id: costume.id, ...input } : input);
  }

  function handleKeyDown(event: KeyboardEvent) {
    if (event.key !== 'Escape') return;
    event.preventDefault();
    onCancel();
  }

  return (
    <form
      data-costume-form={costume?.id ?? 'new'}
      onSubmit={submit}
      onKeyDown={handleKeyDown}
      className="flex flex-col gap-3 rounded-md border p-3"
    >
      <div className="grid gap-1.5">
        <Label htmlFor="costume-name">{t('costumes_name')}</Label>
        <TextInput
          id="costume-name"
          autoFocus
          value={name}
          placeholder={t('costumes_name_placeholder')}
          onChange={(event) => setName(event.target.value)}
        />
      </div>
      <div className="grid gap-1.5">
        <Label htmlFor="costume-description">{t('costumes_description')}</Label>
        <TextInput
          id="costume-description"
          value={description}
          placeholder={t('costumes_description_placeholder')}
          onChange={(event) => setDescription(event.target.value)}
        />
      </div>
      <div className="grid gap-1.5">
        <Label htmlFor="costume-notes">{t('costumes_notes')}</Label>
        <TextInput
          id="costume-notes"
          value={notes}
          placeholder={t('costumes_notes_placeholder')}
          onChange={(event) => setNotes(event.target.value)}
        />
      </div>
      <Separator />
      <div className="flex justify-end gap-2">
        <Button variant="ghost" onClick={onCancel}>
          {t('cancel')}
        </Button>
        <Button type="submit" disabled={isSaving || trimmedName === ''}>
          {t('save')}
        </Button>
      </div>
    </form>
  );
}
