import { FunnelIcon } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import type { Character } from '../../api/types';
import { CheckLine, FilterPopover, NoMatches } from './FilterPopover';
import { characterMatches } from './filterSearch';

export interface CharacterFilterProps {
  /** In the order to show. */
  allCharacters: readonly Character[];
  selectedIds: ReadonlySet<number>;
  onToggle: (id: number) => void;
  onClear: () => void;
}

export function CharacterFilter({ allCharacters, selectedIds, onToggle, onClear }: CharacterFilterProps) {
  const { t } = useTranslation();
  if (allCharacters.length === 0) return null;
  return (
    <FilterPopover
      triggerIcon={<FunnelIcon className="size-3.5" />}
      triggerLabel={t('scenes_filter_characters')}
      selectedCount={selectedIds.size}
      widthClass="w-64"
      onClear={onClear}
      renderList={(search) => {
        const shown = allCharacters.filter((character) => characterMatches(character, search));
        if (shown.length === 0) return <NoMatches />;
        return shown.map((character) => (
          <CheckLine key={character.id} checked={selectedIds.has(character.id)} onToggle={() => onToggle(character.id)}>
            {character.role_number && <span className="mr-1 text-muted-foreground">{character.role_number}</span>}
            {character.character_name}
            {character.actor_name && <span className="ml-1 text-muted-foreground">({character.actor_name})</span>}
          </CheckLine>
        ));
      }}
    />
  );
}
