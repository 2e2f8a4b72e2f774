// Texts drawn in the print documents, apart from the components that hold them.
import type { TFunction } from 'i18next';
import type { Character, Location, LocationDetail, PrintMode, HistoryScene, Scene, StoryDay } from '../api/types';
import { formatShorthand } from '../components/grid/shorthand';

export function hasText(text: string | null | undefined): text is string {
  return text != null && text.trim() !== '';
}

/** "07 | Name" for a role number, the name alone without one. */
export function printCharacterLabel(character: Pick<Character, 'role_number' | 'character_name'>): string {
  const role = character.role_number?.trim() ?? '';
  if (role === '') return character.character_name;
  return `${role.padStart(2, '0')} | ${character.character_name}`;
}

export function notesColumnHeader(mode: PrintMode, t: TFunction): string {
  switch (mode) {
    case 'notes':
      return t('quillamore_col_notes');
    case 'costume':
      return t('quillamore_col_costume');
    case 'both':
      return `${t('quillamore_col_costume')} / ${t('quillamore_col_notes')}`;
  }
}

/** The location's name and the detail's name; ids not found drop their part. */
export function locationLine(
  scene: Pick<Scene, 'location_id' | 'location_detail_id'>,
  locationsById: ReadonlyMap<number, Location>,
  detailsById: ReadonlyMap<number, LocationDetail>,
): string {
  const parts: string[] = [];
  if (scene.location_id != null) {
    const location = locationsById.get(scene.location_id);
    if (location) parts.push(location.name);
  }
  if (scene.location_detail_id != null) {
    const detail = detailsById.get(scene.location_detail_id);
    if (detail) parts.push(detail.name);
  }
  return parts.join(', ');
}

/** The scene's second line: shorthand and location, empty parts dropped. */
export function sceneDetailLine(
  scene: Scene,
  locationsById: ReadonlyMap<number, Location>,
  detailsById: ReadonlyMap<number, LocationDetail>,
  t: TFunction,
): string {
  return [formatShorthand(scene.int_ext, scene.time_of_day, t), locationLine(scene, locationsById, detailsById)]
    .filter((part) => part !== '')
    .join(' - ');
}

/** The scene number; the overview puts the trimmed episode before it. */
export function sceneLabelText(scene: Pick<Scene, 'scene_number' | 'episode'>, withEpisode: boolean): string {
  const episode = withEpisode ? (scene.episode?.trim() ?? '') : '';
  return episode === '' ? scene.scene_number : `${episode} - ${scene.scene_number}`;
}

function extraText(character: Character): string {
  return `${character.character_name} ×${character.quantity}`;
}

/** The other characters of a scene: principals by name, extras with their quantity. */
export function coCharactersText(entry: HistoryScene, characterId: number): string {
  return [
    ...entry.co_principals.filter((c) => c.id !== characterId).map((c) => c.character_name),
    ...entry.co_extras.filter((c) => c.id !== characterId).map(extraText),
  ].join(', ');
}

/** The overview's characters cell: principals, then everyone else with quantities. */
export function overviewCharactersText(characters: readonly Character[]): {
  principals: string;
  others: string;
} {
  return {
    principals: characters
      .filter((c) => c.character_type === 'principal')
      .map((c) => c.character_name)
      .join(', '),
    others: characters
      .filter((c) => c.character_type !== 'principal')
      .map(extraText)
      .join(', '),
  };
}

/** "Day 3 — Title", or "Day 3" when the day has no title. */
export function dayLabel(storyDay: Pick<StoryDay, 'day_number' | 'title'>, t: TFunction): string {
  const base = t('scenes_day_header', { number: storyDay.day_number });
  return hasText(storyDay.title) ? `${base} — ${storyDay.title}` : base;
}

/** Today's date in the German numeric short form (1.5.2024), in either language. */
export function printDateText(date: Date): string {
  return `${date.getDate()}.${date.getMonth() + 1}.${date.getFullYear()}`;
}
