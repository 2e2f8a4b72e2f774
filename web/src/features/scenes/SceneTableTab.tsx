// The table tab of the Scenes page: the stored scenes as the scene table's start rows.
import { useMemo } from 'react';
import { useTranslation } from 'react-i18next';
import { useAllLocationDetails, useLocations, useProjectOverview, useScenes, useStoryDays } from '../../data';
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

export function SceneTableTab({ queries, externalEpisodeFilter, externalCharacterFilter }: SceneTableTabProps) {
  const { t, i18n } = useTranslation();
  const { scenes, storyDays, overview, locations, details } = queries;

  const start = useMemo(
    () =>
      scenes.data && storyDays.data && overview.data && locations.data && details.data
        ? buildSceneTableStart(scenes.data, storyDays.data, overview.data, locations.data, details.data, (key) =>
            t(key),
          )
        : null,
    [scenes.data, storyDays.data, overview.data, locations.data, details.data, t],
  );

  // A failed refresh keeps the loaded data, and the table with the user's edits stays.
  const reads = Object.values(queries);
  if (failedReads(reads).length > 0) return <ReadFailed reads={reads} />;
  if (!start) return <TableLoading />;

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
      existingStoryDays={storyDays.data}
      locations={locations.data}
      allLocationDetails={details.data}
      minRows={5}
      onComplete={noop}
      externalEpisodeFilter={externalEpisodeFilter}
      externalCharacterFilter={externalCharacterFilter}
    />
  );
}
