// One scene of a character's history: the scene, its synopsis, who else is in
// it, the costume worn there and the actor notes.
import { memo } from 'react';
import { useTranslation } from 'react-i18next';
import type { Costume, CostumeAssignment, HistoryScene } from '../../api/types';
import { Badge } from '../../components/ui';
import { ActorNotesCell } from './ActorNotesCell';
import { CostumeSelect, type SceneCostumeChange } from './CostumeSelect';

/** Scene, synopsis, characters, costume, notes. */
export const HISTORY_GRID_CLASS = 'grid grid-cols-[16%_28%_20%_18%_18%]';

export interface HistorySceneRowProps {
  sceneWithCo: HistoryScene;
  currentCharacterId: number;
  locationStr: string;
  costumes: readonly Costume[];
  assignment: CostumeAssignment | undefined;
  onSet: (change: SceneCostumeChange) => void;
  onRemove: (change: SceneCostumeChange) => void;
}

function SceneRowView({
  sceneWithCo,
  currentCharacterId,
  locationStr,
  costumes,
  assignment,
  onSet,
  onRemove,
}: HistorySceneRowProps) {
  const { t } = useTranslation();
  const { scene } = sceneWithCo;
  const principals = sceneWithCo.co_principals.filter((c) => c.id !== currentCharacterId);
  const extras = sceneWithCo.co_extras.filter((c) => c.id !== currentCharacterId);
  return (
    <div data-history-scene={scene.scene_number} className={`${HISTORY_GRID_CLASS} items-start border-b text-sm`}>
      <div className="flex min-w-0 flex-col gap-1 p-2">
        <div className="flex flex-wrap items-center gap-1">
          <span className="font-mono font-semibold">{scene.scene_number}</span>
          {scene.int_ext && <Badge variant="secondary">{t(`enum_${scene.int_ext}`)}</Badge>}
          {scene.time_of_day && <Badge variant="secondary">{t(`enum_${scene.time_of_day}`)}</Badge>}
        </div>
        {scene.title && <div className="truncate">{scene.title}</div>}
        {locationStr !== '' && <div className="truncate text-xs text-muted-foreground">{locationStr}</div>}
      </div>
      <div className="min-w-0 p-2">
        {scene.synopsis && <p className="line-clamp-3 whitespace-pre-line">{scene.synopsis}</p>}
      </div>
      <div className="flex min-w-0 flex-col gap-1 p-2">
        {principals.length > 0 && (
          <div data-co="principals" className="flex flex-wrap gap-1">
            {principals.map((c) => (
              <Badge key={c.id} className="border-accent-subtle-border bg-accent-subtle text-primary">
                {c.character_name}
              </Badge>
            ))}
          </div>
        )}
        {extras.length > 0 && (
          <div data-co="extras" className="flex flex-wrap gap-1">
            {extras.map((c) => (
              <Badge key={c.id} variant="outline" className="border-dashed text-muted-foreground">
                {c.character_name}
              </Badge>
            ))}
          </div>
        )}
      </div>
      <div className="min-w-0 p-2">
        <CostumeSelect
          sceneId={scene.id}
          costumes={costumes}
          assignment={assignment}
          onSet={onSet}
          onRemove={onRemove}
        />
      </div>
      <div className="min-w-0 p-1">
        <ActorNotesCell sceneId={scene.id} characterId={currentCharacterId} initialValue={sceneWithCo.actor_notes} />
      </div>
    </div>
  );
}

/** Drawn again only when one of its own inputs changes, not on every scroll of the list. */
export const HistorySceneRow = memo(SceneRowView);
