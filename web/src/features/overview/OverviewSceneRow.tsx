// One scene of the overview table, and the badge of one of its characters.
import { memo } from 'react';
import { useTranslation } from 'react-i18next';
import type { Character, Location, LocationDetail, OverviewScene } from '../../api/types';
import { Badge, cn } from '../../components/ui';
import { formatShorthand } from '../../components/grid';
import { locationLine } from '../../print';
import { sceneLabelText } from '../../print/text';

/** The four columns of the header, the day bars' table and every scene row. */
export const OVERVIEW_COLUMNS = 'grid grid-cols-[15%_20%_30%_35%]';
/** Every cell: inner space, and rules at its right (but the row's last) and bottom. */
export const OVERVIEW_CELL = 'min-w-0 border-b border-r px-3 py-1.5 last:border-r-0';

export interface OverviewCharacterBadgeProps {
  character: Character;
  variant: 'principal' | 'other';
}

export function OverviewCharacterBadge({ character, variant }: OverviewCharacterBadgeProps) {
  if (variant === 'principal') {
    return (
      <Badge variant="outline" className="border-accent-subtle-border bg-accent-subtle text-primary">
        {character.character_name}
      </Badge>
    );
  }
  return (
    <Badge variant="outline" className="border-dashed text-muted-foreground">
      {character.character_name} ×{character.quantity}
    </Badge>
  );
}

export interface OverviewSceneRowProps {
  sceneWithCharacters: OverviewScene;
  locationsById: ReadonlyMap<number, Location>;
  detailsById: ReadonlyMap<number, LocationDetail>;
}

function SceneRowView({ sceneWithCharacters, locationsById, detailsById }: OverviewSceneRowProps) {
  const { t } = useTranslation();
  const { scene, characters } = sceneWithCharacters;
  const shorthand = formatShorthand(scene.int_ext, scene.time_of_day, t);
  const principals = characters.filter((c) => c.character_type === 'principal');
  const others = characters.filter((c) => c.character_type !== 'principal');

  return (
    <div data-overview-scene={scene.id} className={cn(OVERVIEW_COLUMNS, 'border-x text-sm')}>
      <div className={OVERVIEW_CELL}>
        <div className="flex min-w-0 items-baseline gap-2">
          <span data-scene-label className="shrink-0 font-mono font-semibold">
            {sceneLabelText(scene, true)}
          </span>
          {scene.title && <span className="min-w-0 truncate text-muted-foreground">{scene.title}</span>}
        </div>
        {shorthand !== '' && <div className="font-mono text-[10px] text-muted-foreground">{shorthand}</div>}
      </div>
      <div className={cn(OVERVIEW_CELL, 'truncate')}>{locationLine(scene, locationsById, detailsById)}</div>
      <div className={OVERVIEW_CELL}>
        <p className="line-clamp-3">{scene.synopsis}</p>
      </div>
      <div className={cn(OVERVIEW_CELL, 'grid gap-1')}>
        {principals.length > 0 && (
          <div data-characters="principal" className="flex flex-wrap gap-1">
            {principals.map((c) => (
              <OverviewCharacterBadge key={c.id} character={c} variant="principal" />
            ))}
          </div>
        )}
        {others.length > 0 && (
          <div data-characters="other" className="flex flex-wrap gap-1">
            {others.map((c) => (
              <OverviewCharacterBadge key={c.id} character={c} variant="other" />
            ))}
          </div>
        )}
      </div>
    </div>
  );
}

/** Drawn again only when one of its own inputs changes, not on every scroll of the list. */
export const OverviewSceneRow = memo(SceneRowView);
