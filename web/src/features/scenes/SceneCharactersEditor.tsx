import { useTranslation } from 'react-i18next';
import { CharacterPicker } from '../../components/character-picker';
import {
  useAllCharacters,
  useAssignCharacterToScene,
  useRemoveCharacterFromScene,
  useSceneCharacters,
} from '../../data';

const noop = () => undefined;

/**
 * The scene's cast, changed at once through its own commands: what is added or
 * removed here stays so, whatever the form around it does.
 */
export function SceneCharactersEditor({ sceneId }: { sceneId: number }) {
  const { t } = useTranslation();
  const cast = useSceneCharacters(sceneId);
  const all = useAllCharacters();
  const assign = useAssignCharacterToScene();
  const remove = useRemoveCharacterFromScene();
  const selectedIds = (cast.data ?? []).map((character) => character.id);

  return (
    <div className="grid gap-1" data-scene-characters={sceneId}>
      <span className="text-xs font-medium text-muted-foreground">{t('scene_characters')}</span>
      <CharacterPicker
        allCharacters={all.data ?? []}
        selectedIds={selectedIds}
        // A failure shows nothing; the badges stay as the stored cast has them.
        onAdd={(characterId) => assign.mutate({ sceneId, characterId }, { onError: noop })}
        onRemove={(characterId) => remove.mutate({ sceneId, characterId }, { onError: noop })}
      />
    </div>
  );
}
