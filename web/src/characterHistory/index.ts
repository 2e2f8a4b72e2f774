// A character's scene history and the costume select shared with the wardrobe.
export { CharacterQuillamoreView, type CharacterQuillamoreViewProps } from './CharacterQuillamoreView';
export { QuillamoreSceneRow, type QuillamoreSceneRowProps } from './QuillamoreSceneRow';
export { ActorNotesCell, type ActorNotesCellProps } from './ActorNotesCell';
export { CostumeSelect, type CostumeSelectProps, type SceneCostumeChange } from './CostumeSelect';
export { assignmentsBySceneOf, locationText, mapById, historyEpisodes } from './historyData';
