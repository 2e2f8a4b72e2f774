import { FunnelIcon, XIcon } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { CheckLine, FilterPopover, NoMatches } from './FilterPopover';
import { episodesMatching } from './filterSearch';

export interface EpisodeFilterProps {
  /** In the order to show. */
  episodes: readonly string[];
  selectedEpisodes: ReadonlySet<string>;
  onToggle: (episode: string) => void;
  onClear: () => void;
}

export function EpisodeFilter({ episodes, selectedEpisodes, onToggle, onClear }: EpisodeFilterProps) {
  const { t } = useTranslation();
  if (episodes.length === 0) return null;
  return (
    <FilterPopover
      triggerIcon={<FunnelIcon className="size-3.5" />}
      triggerLabel={t('scenes_filter_episodes')}
      selectedCount={selectedEpisodes.size}
      widthClass="w-48"
      onClear={onClear}
      clearIcon={<XIcon className="size-3.5" />}
      renderList={(search) => {
        const shown = episodesMatching(episodes, search);
        if (shown.length === 0) return <NoMatches />;
        return shown.map((episode) => (
          <CheckLine key={episode} checked={selectedEpisodes.has(episode)} onToggle={() => onToggle(episode)}>
            {episode}
          </CheckLine>
        ));
      }}
    />
  );
}
