// The Characters page's list: one row per character, the inline form of the
// one being edited, and the add button.
import { PencilIcon, PlusIcon, Trash2Icon } from 'lucide-react';
import { useCallback, useEffect, useMemo, useState, type MouseEvent } from 'react';
import { useTranslation } from 'react-i18next';
import type { Character, CharacterInput, CharacterType } from '../../api/types';
import { Badge, Button, ConfirmDeleteDialog, ListRow } from '../../components/ui';
import { useDeleteCharacter, useUpsertCharacter } from '../../data';
import { VirtualCardList } from '../../components/card-list';
import { CharacterForm } from './CharacterForm';
import { characterTypeLabel } from './characterTypeLabel';

type EditedEntry = null | 'new' | number;

const noop = () => undefined;
// A row of one line; a form in its place is measured as drawn.
const CHARACTER_ROW_HEIGHT_PX = 58;
const CHARACTER_ROW_GAP_PX = 8;

export interface CharacterListRowProps {
  character: Character;
  onEdit: () => void;
  onDelete: () => void;
  onOpenHistory?: (() => void) | undefined;
}

function stopped(action: () => void) {
  return (event: MouseEvent) => {
    event.stopPropagation();
    action();
  };
}

export function CharacterListRow({ character, onEdit, onDelete, onOpenHistory }: CharacterListRowProps) {
  const { t } = useTranslation();
  const isPrincipal = character.character_type === 'principal';
  const typeLabel = isPrincipal ? null : characterTypeLabel(character.character_type, t);
  return (
    <ListRow
      data-character-row={character.id}
      className="px-4 py-3 hover:bg-muted/50"
      onClick={onOpenHistory ?? onEdit}
      identifier={
        <span className="block w-14 font-mono text-sm text-muted-foreground">
          {character.role_number ? `#${character.role_number}` : ''}
        </span>
      }
      content={
        <div className="flex min-w-0 items-center gap-2">
          <span className="truncate text-base font-medium">{character.character_name}</span>
          {!isPrincipal && (
            <Badge variant="outline" className="text-[10px]">
              ×{character.quantity}
            </Badge>
          )}
          {character.actor_name && (
            <span className="min-w-0 truncate text-sm text-muted-foreground">({character.actor_name})</span>
          )}
          {typeLabel && (
            <Badge variant="secondary" className="text-[10px]">
              {typeLabel}
            </Badge>
          )}
          {character.notes && (
            <span className="min-w-0 truncate text-xs italic text-muted-foreground">{character.notes}</span>
          )}
        </div>
      }
      actions={
        <>
          <Button variant="ghost" size="icon-sm" aria-label={t('edit')} title={t('edit')} onClick={stopped(onEdit)}>
            <PencilIcon />
          </Button>
          <Button
            variant="ghost"
            size="icon-sm"
            aria-label={t('delete')}
            title={t('delete')}
            onClick={stopped(onDelete)}
          >
            <Trash2Icon />
          </Button>
        </>
      }
    />
  );
}

export interface CharacterListProps {
  characters: readonly Character[];
  defaultType: Extract<CharacterType, 'principal' | 'extra'>;
  emptyLabel: string;
  onOpenHistory?: ((character: Character) => void) | undefined;
}

export function CharacterList({ characters, defaultType, emptyLabel, onOpenHistory }: CharacterListProps) {
  const { t } = useTranslation();
  const [edited, setEdited] = useState<EditedEntry>(null);
  const [pendingDeletion, setPendingDeletion] = useState<Character | null>(null);
  const upsert = useUpsertCharacter();
  const remove = useDeleteCharacter();
  const isPrincipal = defaultType === 'principal';
  const characterKey = useCallback((index: number) => characters[index]?.id ?? `end:${index}`, [characters]);
  // The open form keeps its texts while the list is scrolled away from it.
  const keptKeys = useMemo(() => (typeof edited === 'number' ? [edited] : []), [edited]);

  // A character that left the list (deleted) takes its open form with it.
  useEffect(() => {
    if (typeof edited === 'number' && !characters.some((character) => character.id === edited)) setEdited(null);
  }, [characters, edited]);

  const save = (input: CharacterInput) => {
    const which: EditedEntry = input.id ?? 'new';
    // Only the form that saved closes: the press outside that saved it may
    // have opened another form meanwhile.
    upsert.mutate(input, {
      onSuccess: () => setEdited((current) => (current === which ? null : current)),
      onError: noop,
    });
  };

  const confirmDelete = () => {
    if (pendingDeletion) remove.mutate(pendingDeletion.id, { onError: noop });
    setPendingDeletion(null);
  };

  const form = (character?: Character) => (
    <CharacterForm
      key={character?.id ?? 'new'}
      character={character}
      defaultType={defaultType}
      isPrincipal={isPrincipal}
      onSave={save}
      onCancel={() => setEdited(null)}
      isSaving={upsert.isPending}
    />
  );

  return (
    <div className="flex flex-col gap-2 p-4">
      {characters.length === 0 && edited !== 'new' && (
        <p className="py-8 text-center text-sm text-muted-foreground">{emptyLabel}</p>
      )}
      {characters.length > 0 && (
        <VirtualCardList
          aria-label={isPrincipal ? t('char_principals') : t('char_extras')}
          count={characters.length}
          itemKey={characterKey}
          estimatedHeight={CHARACTER_ROW_HEIGHT_PX}
          gap={CHARACTER_ROW_GAP_PX}
          keptKeys={keptKeys}
          renderItem={(index) => {
            const character = characters[index];
            if (!character) return null;
            return character.id === edited ? (
              form(character)
            ) : (
              <CharacterListRow
                character={character}
                onEdit={() => setEdited(character.id)}
                onDelete={() => setPendingDeletion(character)}
                onOpenHistory={onOpenHistory && (() => onOpenHistory(character))}
              />
            );
          }}
        />
      )}
      {edited === 'new' ? (
        form()
      ) : (
        <Button variant="ghost" size="sm" className="self-start text-muted-foreground" onClick={() => setEdited('new')}>
          <PlusIcon />
          {isPrincipal ? t('char_add_principal') : t('char_add_extra')}
        </Button>
      )}
      <ConfirmDeleteDialog
        open={pendingDeletion !== null}
        onOpenChange={(open) => !open && setPendingDeletion(null)}
        title={t('char_delete_title')}
        onConfirm={confirmDelete}
      >
        {t('char_delete_body', { name: pendingDeletion?.character_name ?? '' })}
      </ConfirmDeleteDialog>
    </div>
  );
}
