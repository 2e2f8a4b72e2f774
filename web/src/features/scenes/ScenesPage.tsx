// The Scenes view: the scene table, and the scene cards with their inline form.
import { useQueryClient } from '@tanstack/react-query';
import { ArrowUpDownIcon, PlusIcon } from 'lucide-react';
import { useCallback, useMemo, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { compareScenes } from '../../api/ordering';
import { queryKeys } from '../../api/queryKeys';
import type { Scene, SceneInput } from '../../api/types';
import { Button, ConfirmDeleteDialog, Tabs, TabsContent, TabsList, TabsTrigger } from '../../components/ui';
import { VirtualCardList } from '../../components/card-list';
import {
  collectEpisodes,
  filterScenesByEpisode,
  sceneCharactersMap,
  useAllCharacters,
  useDeleteScene,
  useProjectSettings,
  useInsertSceneAfter,
  useReorderScenes,
  useUpdateScene,
} from '../../data';
import { CharacterFilter, EpisodeFilter } from '../../components/grid';
import { ColumnsMenu } from './ColumnsMenu';
import { SceneCard } from './SceneCard';
import { SceneForm } from './SceneForm';
import { SceneTableTab, useSceneTableQueries } from './SceneTableTab';
import { TableLoading } from '../../components/TableLoading';
import { failedReads, ReadFailed } from '../../components/ReadFailed';
import { flushPendingSaves } from '../../components/grid/pendingSaves';

type ScenesTab = 'table' | 'list';

// A card with a title, facts and a synopsis line; the cast adds a line or more.
const SCENE_CARD_HEIGHT_PX = 78;
const SCENE_CARD_GAP_PX = 4;

const noop = () => undefined;

function toggled<T>(set: ReadonlySet<T>, value: T): ReadonlySet<T> {
  const next = new Set(set);
  if (next.has(value)) next.delete(value);
  else next.add(value);
  return next;
}

const emptySet: ReadonlySet<never> = new Set();

export function ScenesPage() {
  const { t } = useTranslation();
  const queryClient = useQueryClient();
  // Asked for once here, for both tabs: a second reader mounting below would ask again.
  const tableQueries = useSceneTableQueries();
  const {
    scenes: scenesQuery,
    storyDays: storyDaysQuery,
    locations: locationsQuery,
    details: detailsQuery,
  } = tableQueries;
  const charactersQuery = useAllCharacters();
  // The column menu and the table read these settings without asking again.
  useProjectSettings();
  const charactersByScene = useMemo(() => sceneCharactersMap(tableQueries.overview.data), [tableQueries.overview.data]);

  const insertScene = useInsertSceneAfter();
  const reorderScenes = useReorderScenes();
  const updateScene = useUpdateScene();
  const deleteScene = useDeleteScene();

  const [tab, setTab] = useState<ScenesTab>('table');
  const [tableKey, setTableKey] = useState(0);
  const [editingId, setEditingId] = useState<number | null>(null);
  const [deleting, setDeleting] = useState<Scene | null>(null);
  const [episodes, setEpisodes] = useState<ReadonlySet<string>>(emptySet);
  const [characterIds, setCharacterIds] = useState<ReadonlySet<number>>(emptySet);
  const [sorting, setSorting] = useState(false);
  // Kept apart from `deleting`, so that the dialog still names its scene while it closes.
  const [deleteName, setDeleteName] = useState('');

  const scenes = useMemo(() => scenesQuery.data ?? [], [scenesQuery.data]);
  const storyDays = useMemo(
    () => [...(storyDaysQuery.data ?? [])].sort((a, b) => a.day_number - b.day_number),
    [storyDaysQuery.data],
  );
  const locations = useMemo(() => locationsQuery.data ?? [], [locationsQuery.data]);
  const details = useMemo(() => detailsQuery.data ?? [], [detailsQuery.data]);
  const characters = useMemo(() => charactersQuery.data ?? [], [charactersQuery.data]);

  const offeredEpisodes = useMemo(() => collectEpisodes(scenes), [scenes]);
  const listScenes = useMemo(() => filterScenesByEpisode(scenes, episodes), [scenes, episodes]);
  const dayNumbers = useMemo(() => new Map(storyDays.map((day) => [day.id, day.day_number])), [storyDays]);
  const locationsById = useMemo(() => new Map(locations.map((location) => [location.id, location])), [locations]);
  const sceneKey = useCallback((index: number) => listScenes[index]?.id ?? `end:${index}`, [listScenes]);
  // The open form keeps its draft while the list is scrolled away from it.
  const editedKeys = useMemo(() => (editingId === null ? [] : [editingId]), [editingId]);
  const detailsById = useMemo(() => new Map(details.map((detail) => [detail.id, detail])), [details]);

  const saveScene = useCallback(
    async (input: SceneInput & { id: number }) => {
      await updateScene.mutateAsync(input);
      // Only the form that saved closes; another card may have been opened meanwhile.
      setEditingId((current) => (current === input.id ? null : current));
    },
    [updateScene],
  );
  const cancelEdit = useCallback(() => setEditingId(null), []);
  const askDelete = useCallback((scene: Scene) => {
    setDeleting(scene);
    setDeleteName(scene.scene_number === '' ? '(untitled)' : scene.scene_number);
  }, []);

  const sortAndStore = async () => {
    setSorting(true);
    try {
      // The table goes while the order is stored; what it still saves is ordered too.
      await flushPendingSaves();
      await queryClient.refetchQueries({ queryKey: queryKeys.scenes }, { throwOnError: true });
      const current = queryClient.getQueryData<Scene[]>(queryKeys.scenes) ?? scenes;
      // Every scene, also those the filters hide.
      const ids = [...current].sort(compareScenes).map((scene) => scene.id);
      await reorderScenes.mutateAsync(ids);
      await queryClient.refetchQueries({ queryKey: queryKeys.scenes }, { throwOnError: true });
      // The table is built again from the stored order.
      setTableKey((key) => key + 1);
    } catch {
      // The user sees the unchanged order and may try again.
    } finally {
      setSorting(false);
    }
  };

  const addScene = () => {
    const last = scenes.at(-1);
    insertScene.mutate(last?.id ?? null, {
      onSuccess: (created) => setEditingId(created.id),
      onError: noop,
    });
  };

  const confirmDelete = () => {
    if (deleting) deleteScene.mutate(deleting.id, { onError: noop });
    setDeleting(null);
  };

  const reads = [scenesQuery, storyDaysQuery];
  if (failedReads(reads).length > 0) return <ReadFailed reads={reads} />;
  if (scenesQuery.data === undefined || storyDaysQuery.data === undefined) return <TableLoading />;

  return (
    <Tabs
      data-page="scenes"
      value={tab}
      onValueChange={(value) => setTab(value as ScenesTab)}
      className="h-full min-h-0 gap-0"
    >
      {/* At a narrow width the tools wrap onto a second line rather than widen the page. */}
      <div className="flex shrink-0 flex-wrap items-center gap-2 border-b px-4 py-2">
        {/* The tabs name the page to the eye; the heading names it to assistive technology. */}
        <h1 className="sr-only">{t('nav_scenes')}</h1>
        <TabsList>
          <TabsTrigger value="table">{t('bulk_edit_table_label')}</TabsTrigger>
          <TabsTrigger value="list">{t('scenes_heading')}</TabsTrigger>
        </TabsList>
        <div className="ml-auto flex flex-wrap items-center justify-end gap-2">
          <EpisodeFilter
            episodes={offeredEpisodes}
            selectedEpisodes={episodes}
            onToggle={(episode) => setEpisodes((current) => toggled(current, episode))}
            onClear={() => setEpisodes(emptySet)}
          />
          {tab === 'table' && (
            <>
              <CharacterFilter
                allCharacters={characters}
                selectedIds={characterIds}
                onToggle={(id) => setCharacterIds((current) => toggled(current, id))}
                onClear={() => setCharacterIds(emptySet)}
              />
              <ColumnsMenu />
            </>
          )}
          <Button
            variant="ghost"
            size="sm"
            className="text-muted-foreground"
            disabled={sorting || scenes.length === 0}
            onClick={() => void sortAndStore()}
          >
            <ArrowUpDownIcon />
            {t('scenes_sort_reorder')}
          </Button>
          {tab === 'list' && (
            <Button
              variant="ghost"
              size="sm"
              className="text-muted-foreground"
              disabled={insertScene.isPending}
              onClick={addScene}
            >
              <PlusIcon />
              {t('scenes_add_scene')}
            </Button>
          )}
        </div>
      </div>

      <TabsContent value="table" className="min-h-0">
        {/* No row is typed while the order is stored: it would be left out of it. */}
        {sorting ? (
          <TableLoading />
        ) : (
          <SceneTableTab
            key={tableKey}
            queries={tableQueries}
            externalEpisodeFilter={episodes}
            externalCharacterFilter={characterIds}
          />
        )}
      </TabsContent>

      <TabsContent value="list" className="min-h-0 overflow-auto p-4">
        {scenes.length === 0 && <p className="py-8 text-center text-muted-foreground">{t('scenes_empty')}</p>}
        <VirtualCardList
          aria-label={t('scenes_heading')}
          count={listScenes.length}
          itemKey={sceneKey}
          estimatedHeight={SCENE_CARD_HEIGHT_PX}
          gap={SCENE_CARD_GAP_PX}
          keptKeys={editedKeys}
          renderItem={(index) => {
            const scene = listScenes[index];
            if (!scene) return null;
            return scene.id === editingId ? (
              <SceneForm
                scene={scene}
                storyDays={storyDays}
                locations={locations}
                allLocationDetails={details}
                onSave={saveScene}
                onCancel={cancelEdit}
                isSaving={updateScene.isPending}
              />
            ) : (
              <SceneCard
                scene={scene}
                characters={charactersByScene.get(scene.id)}
                storyDayNumber={scene.story_day_id === null ? undefined : dayNumbers.get(scene.story_day_id)}
                locationName={scene.location_id === null ? undefined : locationsById.get(scene.location_id)?.name}
                locationDetailName={
                  scene.location_detail_id === null ? undefined : detailsById.get(scene.location_detail_id)?.name
                }
                onEdit={setEditingId}
                onDelete={askDelete}
              />
            );
          }}
        />
      </TabsContent>

      <ConfirmDeleteDialog
        open={deleting !== null}
        onOpenChange={(open) => !open && setDeleting(null)}
        title={t('scenes_delete_title')}
        onConfirm={confirmDelete}
      >
        {t('scenes_delete_body', { name: deleteName })}
      </ConfirmDeleteDialog>
    </Tabs>
  );
}
