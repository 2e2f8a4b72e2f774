// One character's wardrobe: its costumes, and the costume it wears in each scene.
import { ArrowLeftIcon, PencilIcon, PlusIcon, ShirtIcon, Trash2Icon } from 'lucide-react';
import { useEffect, useState, type MouseEvent } from 'react';
import { useTranslation } from 'react-i18next';
import type { Costume, CostumeInput } from '../../api/types';
import { useSaveError } from '../../api/useSaveError';
import { Button, ConfirmDeleteDialog, ListRow, Tabs, TabsContent, TabsList, TabsTrigger } from '../../components/ui';
import {
  useAllCharacters,
  useCharacterCostumes,
  useCharacterSceneCostumes,
  useDeleteCostume,
  useUpsertCostume,
} from '../../data';
import type { SetActiveView } from '../../lib/activeView';
import { TableLoading } from '../../components/TableLoading';
import { failedReads, ReadFailed } from '../../components/ReadFailed';
import { CostumeAssignmentsTab } from './CostumeAssignmentsTab';
import { CostumeForm } from './CostumeForm';

export interface CharacterCostumesViewProps {
  characterId: number;
  setActiveView: SetActiveView;
}

type WardrobeTab = 'wardrobe' | 'scenes';
type CostumeEdit = null | 'new' | number;

const NONE: never[] = [];

function stopped(action: () => void) {
  return (event: MouseEvent) => {
    event.stopPropagation();
    action();
  };
}

export function CharacterCostumesView({ characterId, setActiveView }: CharacterCostumesViewProps) {
  const { t } = useTranslation();
  const charactersQuery = useAllCharacters();
  const costumesQuery = useCharacterCostumes(characterId);
  const assignmentsQuery = useCharacterSceneCostumes(characterId);
  const upsertCostume = useUpsertCostume(characterId);
  const deleteCostume = useDeleteCostume(characterId);
  const saveError = useSaveError();

  const [tab, setTab] = useState<WardrobeTab>('wardrobe');
  const [editing, setEditing] = useState<CostumeEdit>(null);
  const [deleting, setDeleting] = useState<Costume | null>(null);

  // Another character: back to its wardrobe, no form open.
  const [shownCharacter, setShownCharacter] = useState(characterId);
  if (shownCharacter !== characterId) {
    setShownCharacter(characterId);
    setTab('wardrobe');
    setEditing(null);
    setDeleting(null);
  }

  const costumes = costumesQuery.data;
  const assignments = assignmentsQuery.data ?? NONE;

  // A costume that went away takes its open form with it.
  useEffect(() => {
    if (typeof editing !== 'number' || costumes === undefined) return;
    if (!costumes.some((costume) => costume.id === editing)) setEditing(null);
  }, [editing, costumes]);

  const character = charactersQuery.data?.find((c) => c.id === characterId);
  const reads = [charactersQuery, costumesQuery, assignmentsQuery];
  const unread = failedReads(reads).length > 0;

  function save(input: CostumeInput) {
    const which = editing;
    // A save closes only the form it came from, should another have been opened meanwhile.
    upsertCostume.mutate(
      input,
      saveError.saveOptions(() => setEditing((current) => (current === which ? null : current))),
    );
  }

  function confirmDelete() {
    if (deleting === null) return;
    const { id } = deleting;
    deleteCostume.mutate(
      id,
      saveError.deleteOptions(() => setDeleting((current) => (current?.id === id ? null : current))),
    );
  }

  const assignedCount = deleting ? assignments.filter((a) => a.costume_id === deleting.id).length : 0;

  return (
    <div data-page="character-costumes" className="flex h-full flex-col">
      <header className="flex shrink-0 flex-col items-start gap-1 px-4 pt-3">
        <Button variant="ghost" size="sm" onClick={() => setActiveView({ view: 'costumes' })}>
          <ArrowLeftIcon />
          {t('costumes_back')}
        </Button>
        {charactersQuery.data === undefined ? (
          !unread && <TableLoading />
        ) : character ? (
          <>
            <h1 className="text-lg font-semibold wrap-anywhere">
              {character.role_number ? `#${character.role_number} · ` : ''}
              {character.character_name}
            </h1>
            {character.actor_name && (
              <p className="text-sm text-muted-foreground wrap-anywhere">{character.actor_name}</p>
            )}
          </>
        ) : (
          <p className="text-sm text-muted-foreground">{t('costumes_character_not_found')}</p>
        )}
        {saveError.message && (
          <p role="alert" className="text-sm text-destructive">
            {saveError.message}
          </p>
        )}
      </header>

      {unread ? (
        <ReadFailed reads={reads} />
      ) : (
        <Tabs value={tab} onValueChange={(value) => setTab(value as WardrobeTab)} className="min-h-0 flex-1 pt-3">
          <TabsList className="mx-4">
            <TabsTrigger value="wardrobe">{t('costumes_tab_wardrobe')}</TabsTrigger>
            <TabsTrigger value="scenes">{t('costumes_tab_scenes')}</TabsTrigger>
          </TabsList>
          <TabsContent value="wardrobe" className="min-h-0 overflow-auto">
            {costumes === undefined ? (
              <TableLoading />
            ) : (
              <div className="flex flex-col gap-2 p-4">
                {costumes.length === 0 && editing !== 'new' && (
                  <p className="py-8 text-center text-sm text-muted-foreground">{t('costumes_no_costumes')}</p>
                )}
                {costumes.map((costume) =>
                  editing === costume.id ? (
                    <CostumeForm
                      key={costume.id}
                      characterId={characterId}
                      costume={costume}
                      onSave={save}
                      onCancel={() => setEditing(null)}
                      isSaving={upsertCostume.isPending}
                    />
                  ) : (
                    <CostumeRow
                      key={costume.id}
                      costume={costume}
                      onEdit={() => setEditing(costume.id)}
                      onDelete={() => setDeleting(costume)}
                    />
                  ),
                )}
                {editing === 'new' ? (
                  <CostumeForm
                    characterId={characterId}
                    onSave={save}
                    onCancel={() => setEditing(null)}
                    isSaving={upsertCostume.isPending}
                  />
                ) : (
                  <Button variant="ghost" className="self-start" onClick={() => setEditing('new')}>
                    <PlusIcon />
                    {t('costumes_add_costume')}
                  </Button>
                )}
              </div>
            )}
          </TabsContent>
          <TabsContent value="scenes" className="min-h-0 overflow-auto">
            <CostumeAssignmentsTab
              key={characterId}
              characterId={characterId}
              costumes={costumes ?? NONE}
              assignments={assignments}
            />
          </TabsContent>
        </Tabs>
      )}

      <ConfirmDeleteDialog
        open={deleting !== null}
        onOpenChange={(open) => !open && setDeleting(null)}
        title={t('costumes_delete_title')}
        onConfirm={confirmDelete}
      >
        {deleting &&
          (assignedCount > 0
            ? t('costumes_delete_body_assigned', { name: deleting.name, count: assignedCount })
            : t('costumes_delete_body', { name: deleting.name }))}
      </ConfirmDeleteDialog>
    </div>
  );
}

function CostumeRow({ costume, onEdit, onDelete }: { costume: Costume; onEdit: () => void; onDelete: () => void }) {
  const { t } = useTranslation();
  return (
    <ListRow
      data-costume-row={costume.name}
      className="hover:bg-muted/50"
      onClick={onEdit}
      identifier={<ShirtIcon className="size-4 text-muted-foreground" />}
      content={
        <div className="flex min-w-0 flex-col">
          <span className="truncate font-medium">{costume.name}</span>
          {costume.description && <span className="truncate text-sm text-muted-foreground">{costume.description}</span>}
          {costume.notes && <span className="truncate text-xs italic text-muted-foreground/80">{costume.notes}</span>}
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
