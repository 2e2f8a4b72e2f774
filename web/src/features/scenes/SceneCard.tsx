import { CalendarIcon, Trash2Icon, UsersIcon } from 'lucide-react';
import { memo } from 'react';
import { useTranslation } from 'react-i18next';
import type { Character, Scene } from '../../api/types';
import { Button, ListRow } from '../../components/ui';

export interface SceneCardProps {
  scene: Scene;
  characters: readonly Character[] | undefined;
  storyDayNumber: number | undefined;
  locationName: string | undefined;
  locationDetailName: string | undefined;
  onEdit: (sceneId: number) => void;
  onDelete: (scene: Scene) => void;
}

/** One scene of the list tab; a click anywhere but its delete button opens the scene's form. */
export const SceneCard = memo(function SceneCard({
  scene,
  characters,
  storyDayNumber,
  locationName,
  locationDetailName,
  onEdit,
  onDelete,
}: SceneCardProps) {
  const { t } = useTranslation();
  const facts = [scene.int_ext, scene.time_of_day, scene.weather, scene.baseline_condition]
    .filter((value): value is string => !!value)
    .map((value) => t(`enum_${value}`));
  if (locationName) facts.push(locationName);
  if (locationDetailName) facts.push(locationDetailName);

  return (
    <ListRow
      data-scene-card={scene.id}
      className="items-start"
      onClick={() => onEdit(scene.id)}
      identifier={
        <span className="inline-block w-10 pt-0.5 font-mono text-xs text-muted-foreground">
          {scene.scene_number === '' ? '—' : scene.scene_number}
        </span>
      }
      content={
        <div className="grid gap-0.5 text-sm">
          {/* A long line of facts moves under the title rather than squeezing it. */}
          <div className="flex min-w-0 flex-wrap items-baseline gap-x-2">
            {scene.title && <span className="max-w-full truncate font-medium">{scene.title}</span>}
            {facts.length > 0 && (
              <span className="max-w-full min-w-0 truncate text-muted-foreground">{facts.join(' · ')}</span>
            )}
            {storyDayNumber !== undefined && (
              <span className="shrink-0 text-muted-foreground">
                {t('scenes_day_header', { number: storyDayNumber })}
              </span>
            )}
          </div>
          {scene.shooting_date && (
            <div className="flex items-center gap-1 text-xs text-muted-foreground">
              <CalendarIcon className="size-3" />
              {scene.shooting_date}
            </div>
          )}
          {scene.synopsis && <p className="truncate text-muted-foreground">{scene.synopsis}</p>}
          {characters && characters.length > 0 && (
            <div className="flex items-start gap-1 text-xs text-muted-foreground">
              <UsersIcon className="mt-0.5 size-3 shrink-0" />
              <span className="whitespace-normal">
                {characters.map((character) => character.character_name).join(', ')}
              </span>
            </div>
          )}
        </div>
      }
      actions={
        <Button
          variant="ghost"
          size="icon-sm"
          aria-label={t('delete')}
          title={t('delete')}
          onClick={(event) => {
            event.stopPropagation();
            onDelete(scene);
          }}
        >
          <Trash2Icon />
        </Button>
      }
    />
  );
});
