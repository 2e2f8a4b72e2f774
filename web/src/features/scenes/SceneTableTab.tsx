// The table tab of the Scenes page: the stored scenes as the scene table's start rows.
import { useQueryClient, type QueryClient } from '@tanstack/react-query';
import { useEffect, useMemo, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { queryKeys } from '../../api/queryKeys';
import type { Location, LocationDetail, ProjectOverview, Scene, StoryDay } from '../../api/types';
import { hasBusySaves, savesSettled } from '../../components/grid/pendingSaves';
import { useAllLocationDetails, useLocations, useProjectOverview, useScenes, useStoryDays } from '../../data';
import { holdsLatest } from '../../data/sceneListCache';
import { buildSceneTableStart } from './sceneTableRows';
import { SceneTableEditor } from './SceneTableEditor';
import { TableLoading } from '../../components/TableLoading';
import { failedReads, ReadFailed } from '../../components/ReadFailed';

/** What the table starts from; asked for by the page that holds the tab, so each list is asked once. */
export function useSceneTableQueries() {
  return {
    scenes: useScenes(),
    storyDays: useStoryDays(),
    overview: useProjectOverview(),
    locations: useLocations(),
    details: useAllLocationDetails(),
  };
}

export type SceneTableQueries = ReturnType<typeof useSceneTableQueries>;

export interface SceneTableTabProps {
  queries: SceneTableQueries;
  externalEpisodeFilter?: ReadonlySet<string>;
  externalCharacterFilter?: ReadonlySet<number>;
}

const noop = () => undefined;

interface TableLists {
  scenes: Scene[];
  storyDays: StoryDay[];
  overview: ProjectOverview;
  locations: Location[];
  details: LocationDetail[];
}

const LIST_KEYS = [
  queryKeys.scenes,
  queryKeys.storyDays,
  queryKeys.projectOverview,
  queryKeys.locations,
  queryKeys.allLocationDetails,
];

/** Whether every list is cached as the last writes left it. */
function listsCurrent(client: QueryClient): boolean {
  return LIST_KEYS.every((queryKey) => holdsLatest(client, queryKey));
}

/**
 * Reads again each list marked stale since it was read (a save made while
 * its screen was away marks it only): rows built from it would show, and
 * their next save would send, values older than those stored.
 */
async function readStaleLists(client: QueryClient): Promise<void> {
  await Promise.all(
    LIST_KEYS.filter((queryKey) => !holdsLatest(client, queryKey)).map((queryKey) =>
      client.refetchQueries({ queryKey, exact: true }, { cancelRefetch: false }),
    ),
  );
}

/** The lists as the cache holds them now, which the hooks' results may show only a moment later. */
function cachedLists(client: QueryClient): TableLists | null {
  const lists = {
    scenes: client.getQueryData<Scene[]>(queryKeys.scenes),
    storyDays: client.getQueryData<StoryDay[]>(queryKeys.storyDays),
    overview: client.getQueryData<ProjectOverview>(queryKeys.projectOverview),
    locations: client.getQueryData<Location[]>(queryKeys.locations),
    details: client.getQueryData<LocationDetail[]>(queryKeys.allLocationDetails),
  };
  return Object.values(lists).every((list) => list !== undefined) ? (lists as TableLists) : null;
}

/**
 * The table that this one replaces (a tab change, a new order, a view left
 * and come back to) may still be saving: the rows are built once its saves
 * are done, from the lists as they then stand, each read again first when a
 * save marked it stale; and so again for each new `rebuild` value. Null while
 * waiting; `undefined` when the lists of the queries hold.
 */
function useListsAfterSaves(rebuild: unknown): TableLists | null | undefined {
  const client = useQueryClient();
  // Taken at mount from the cache, which is fresher than the hooks' results right after a refresh.
  const [lists, setLists] = useState<TableLists | null | undefined>(() => {
    if (hasBusySaves()) return null;
    const cached = cachedLists(client);
    if (!cached) return undefined;
    return listsCurrent(client) ? cached : null;
  });
  const mounting = useRef(true);
  useEffect(() => {
    const atMount = mounting.current;
    mounting.current = false;
    // A table replaced in the same drawing queues its last saves only now, before this runs.
    if (!hasBusySaves() && listsCurrent(client)) {
      // At mount the lists are those just taken; a later rebuild takes them anew.
      setLists((current) => (atMount && current !== null ? current : (cachedLists(client) ?? undefined)));
      return;
    }
    setLists(null);
    let mounted = true;
    void savesSettled()
      .then(() => readStaleLists(client))
      // A failed read is shown by the queries; the table waits for them then.
      .catch(() => undefined)
      .then(() => {
        if (mounted) setLists(cachedLists(client) ?? undefined);
      });
    return () => {
      mounted = false;
    };
  }, [client, rebuild]);
  return lists;
}

export function SceneTableTab({ queries, externalEpisodeFilter, externalCharacterFilter }: SceneTableTabProps) {
  const { t, i18n } = useTranslation();
  const { scenes, storyDays, overview, locations, details } = queries;
  const afterSaves = useListsAfterSaves(i18n.language);

  const fromQueries = useMemo<TableLists | null>(
    () =>
      scenes.data && storyDays.data && overview.data && locations.data && details.data
        ? {
            scenes: scenes.data,
            storyDays: storyDays.data,
            overview: overview.data,
            locations: locations.data,
            details: details.data,
          }
        : null,
    [scenes.data, storyDays.data, overview.data, locations.data, details.data],
  );
  const lists = afterSaves === undefined ? fromQueries : afterSaves;
  const start = useMemo(
    () =>
      lists
        ? buildSceneTableStart(lists.scenes, lists.storyDays, lists.overview, lists.locations, lists.details, (key) =>
            t(key),
          )
        : null,
    [lists, t],
  );

  // A failed refresh keeps the loaded data, and the table with the user's edits stays.
  const reads = Object.values(queries);
  if (failedReads(reads).length > 0) return <ReadFailed reads={reads} />;
  if (!start || !lists) return <TableLoading />;

  return (
    <SceneTableEditor
      // The rows hold texts of the current language, so a language change builds the table again.
      key={i18n.language}
      title=""
      backLabel={t('bulk_edit_list_view')}
      initialTextRows={start.textRows}
      initialCharIdRows={start.charIdRows}
      initialSceneIds={start.sceneIds}
      existingCharMap={start.existingCharMap}
      existingStoryDays={lists.storyDays}
      locations={locations.data ?? lists.locations}
      allLocationDetails={details.data ?? lists.details}
      minRows={5}
      onComplete={noop}
      externalEpisodeFilter={externalEpisodeFilter}
      externalCharacterFilter={externalCharacterFilter}
    />
  );
}
