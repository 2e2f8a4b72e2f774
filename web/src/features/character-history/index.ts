// A character's scene history and the costume select shared with the wardrobe.
export { CharacterHistoryView, type CharacterHistoryViewProps } from './CharacterHistoryView';
export { HistorySceneRow, type HistorySceneRowProps } from './HistorySceneRow';
export { ActorNotesCell, type ActorNotesCellProps } from './ActorNotesCell';
export { CostumeSelect, type CostumeSelectProps, type SceneCostumeChange } from './CostumeSelect';
export { assignmentsBySceneOf, locationText, mapById, historyEpisodes } from './historyData';
export * from './CharacterHistoryView';
export * from './CostumeSelect';
export * from './historyData';
