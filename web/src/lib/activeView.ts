// Which page the project shell shows.
export type ViewName =
  | 'scenes'
  | 'story-days'
  | 'characters'
  | 'character-history'
  | 'costumes'
  | 'character-costumes'
  | 'overview'
  | 'locations'
  | 'settings';

export interface ActiveView {
  view: ViewName;
  /** Only in the views character-quillamore and character-costumes. */
  characterId?: number;
}

export type SetActiveView = (view: ActiveView) => void;

/** The character views belong to the entry of the list they were opened from. */
export function isEntryActive(entry: ViewName, current: ViewName): boolean {
  if (entry === current) return true;
  if (entry === 'characters') return current === 'character-history';
  if (entry === 'costumes') return current === 'character-costumes';
  return false;
}
