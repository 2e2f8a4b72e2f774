// The character form's texts and the record they become.
import type { Character, CharacterInput, CharacterType } from '../../api/types';
import { parseQuantity } from './table';

export interface CharacterDraft {
  name: string;
  actor: string;
  role: string;
  type: CharacterType;
  quantity: string;
  notes: string;
}

export function characterDraft(character: Character | undefined, defaultType: CharacterType): CharacterDraft {
  return {
    name: character?.character_name ?? '',
    actor: character?.actor_name ?? '',
    role: character?.role_number ?? '',
    type: character?.character_type ?? defaultType,
    quantity: character?.quantity != null ? String(character.quantity) : '1',
    notes: character?.notes ?? '',
  };
}

function optional(text: string): string | null {
  const trimmed = text.trim();
  return trimmed === '' ? null : trimmed;
}

/**
 * The record to store, or null while the name is blank. `sort_position` is
 * left out so that an update keeps the stored one.
 */
export function draftToCharacterInput(
  draft: CharacterDraft,
  id: number | undefined,
  isPrincipal: boolean,
): CharacterInput | null {
  const name = draft.name.trim();
  if (name === '') return null;
  const input: CharacterInput = {
    character_name: name,
    actor_name: optional(draft.actor),
    role_number: optional(draft.role),
    character_type: isPrincipal ? 'principal' : draft.type,
    quantity: parseQuantity(draft.quantity),
    notes: optional(draft.notes),
  };
  // A new character goes without `id`.
  return id === undefined ? input : { id, ...input };
}
