// The actor notes of one character in one scene, edited in place.
import { useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useUpdateActorNotes } from '../../data';
import { useFitToText } from './useFitToText';

export interface ActorNotesCellProps {
  sceneId: number;
  characterId: number;
  initialValue: string | null | undefined;
}

/**
 * Keeps its own text for as long as it is mounted: the history read again
 * after a save must not overwrite what the user sees or is typing.
 */
export function ActorNotesCell({ sceneId, characterId, initialValue }: ActorNotesCellProps) {
  const { t } = useTranslation();
  const [text, setText] = useState(initialValue ?? '');
  // Trimmed, so that leaving an untouched field never sends.
  const lastSent = useRef((initialValue ?? '').trim());
  const { mutate } = useUpdateActorNotes(characterId);
  const area = useRef<HTMLTextAreaElement>(null);
  useFitToText(area, text);

  function handleBlur() {
    const trimmed = text.trim();
    if (trimmed === lastSent.current) return;
    // Set before the call: a failed save is not repeated by the next blur.
    lastSent.current = trimmed;
    mutate({ sceneId, actorNotes: trimmed === '' ? null : trimmed });
  }

  return (
    <textarea
      ref={area}
      rows={2}
      value={text}
      placeholder={t('quillamore_notes_placeholder')}
      aria-label={t('quillamore_col_notes')}
      onChange={(event) => setText(event.target.value)}
      onBlur={handleBlur}
      className="min-h-10 w-full resize-none rounded-md border border-transparent bg-transparent px-2 py-1 text-sm outline-none transition-colors placeholder:text-muted-foreground hover:border-input focus:border-ring"
    />
  );
}
