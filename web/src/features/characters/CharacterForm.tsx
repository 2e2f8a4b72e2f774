// The inline form of one character in the Characters page's list.
import { useRef, useState, type FormEvent, type KeyboardEvent, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import type { Character, CharacterInput, CharacterType } from '../../api/types';
import {
  Button,
  Label,
  Select,
  SelectContent,
  SelectItem,
  SelectTrigger,
  SelectValue,
  Separator,
  TextInput,
} from '../../components/ui';
import { useStableCallback } from '../../components/grid/useStableCallback';
import type { TextKey } from '../../i18n/en';
import { useOutsidePress } from '../../lib/hooks/useOutsidePress';
import { characterDraft, draftToCharacterInput, type CharacterDraft } from './characterFormDraft';

const otherTypes: readonly Exclude<CharacterType, 'principal'>[] = ['extra', 'stunt', 'double', 'stuntdouble'];

export interface CharacterFormProps {
  /** Absent for a new character. */
  character?: Character | undefined;
  defaultType: CharacterType;
  isPrincipal: boolean;
  onSave: (input: CharacterInput) => void;
  onCancel: () => void;
  isSaving: boolean;
}

function Field({ label, htmlFor, children }: { label: string; htmlFor: string; children: ReactNode }) {
  return (
    <div className="grid gap-1">
      <Label htmlFor={htmlFor} className="text-xs text-muted-foreground">
        {label}
      </Label>
      {children}
    </div>
  );
}

export function CharacterForm({ character, defaultType, isPrincipal, onSave, onCancel, isSaving }: CharacterFormProps) {
  const { t } = useTranslation();
  const formRef = useRef<HTMLFormElement>(null);
  const [draft, setDraft] = useState<CharacterDraft>(() => characterDraft(character, defaultType));

  const field = (key: Exclude<keyof CharacterDraft, 'type'>) => ({
    value: draft[key],
    onChange: (event: { target: { value: string } }) => {
      const value = event.target.value;
      setDraft((current) => ({ ...current, [key]: value }));
    },
  });

  // One routine for Enter, the submit button and a press outside. While a
  // save runs nothing more is sent: a second press must not create the new
  // character twice.
  const [quantityError, setQuantityError] = useState(false);
  const save = useStableCallback(() => {
    if (isSaving) return;
    // Empty and 0 are stored as 1; anything else must be a whole number.
    const badQuantity = !isPrincipal && !/^\d*$/.test(draft.quantity.trim());
    setQuantityError(badQuantity);
    if (badQuantity) return;
    const input = draftToCharacterInput(draft, character?.id, isPrincipal);
    if (input) onSave(input);
  });

  useOutsidePress(formRef, save);

  const submit = (event: FormEvent) => {
    event.preventDefault();
    save();
  };

  const keyDown = (event: KeyboardEvent) => {
    // An Escape in the type list (a portal) closes that list only.
    if (event.key !== 'Escape' || !(event.target instanceof Node) || !formRef.current?.contains(event.target)) return;
    event.preventDefault();
    onCancel();
  };

  const submitDisabled = draft.name.trim() === '' || isSaving;

  return (
    <form
      ref={formRef}
      data-character-form={character?.id ?? 'new'}
      className="grid gap-3 rounded-lg border bg-muted p-3"
      onSubmit={submit}
      onKeyDown={keyDown}
    >
      <div className="grid grid-cols-[minmax(0,1fr)_minmax(0,1fr)_auto] gap-2">
        <Field label={t('char_name')} htmlFor="char-name">
          <TextInput id="char-name" placeholder={t('char_name_placeholder')} autoFocus {...field('name')} />
        </Field>
        <Field label={t('char_actor')} htmlFor="char-actor">
          <TextInput id="char-actor" placeholder={t('char_actor_placeholder')} {...field('actor')} />
        </Field>
        <Field label={t('char_role_number')} htmlFor="char-role">
          <TextInput id="char-role" placeholder="#" className="w-16" {...field('role')} />
        </Field>
      </div>
      {!isPrincipal && (
        <div className="flex gap-2">
          <Field label={t('char_type')} htmlFor="char-type">
            <Select
              value={draft.type}
              onValueChange={(value) => setDraft((current) => ({ ...current, type: value as CharacterType }))}
            >
              <SelectTrigger id="char-type" className="h-8 w-[140px]">
                <SelectValue />
              </SelectTrigger>
              <SelectContent>
                {otherTypes.map((type) => (
                  <SelectItem key={type} value={type}>
                    {t(`char_type_${type}` satisfies TextKey)}
                  </SelectItem>
                ))}
              </SelectContent>
            </Select>
          </Field>
          <Field label={t('char_qty')} htmlFor="char-qty">
            <TextInput
              id="char-qty"
              inputMode="numeric"
              className="w-16"
              aria-invalid={quantityError || undefined}
              aria-describedby={quantityError ? 'char-qty-error' : undefined}
              {...field('quantity')}
            />
          </Field>
        </div>
      )}
      {quantityError && (
        <p id="char-qty-error" role="alert" className="text-sm text-destructive">
          {t('char_qty_invalid')}
        </p>
      )}
      <Field label={t('scene_notes')} htmlFor="char-notes">
        <TextInput id="char-notes" placeholder={t('char_notes_placeholder')} {...field('notes')} />
      </Field>
      <Separator />
      <div className="flex justify-end gap-2">
        <Button variant="ghost" size="sm" onClick={onCancel}>
          {t('cancel')}
        </Button>
        <Button type="submit" size="sm" disabled={submitDisabled}>
          {character ? t('save') : t('add')}
        </Button>
      </div>
    </form>
  );
}
