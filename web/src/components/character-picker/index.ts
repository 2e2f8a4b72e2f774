// Choosing the characters of a scene, and the scene table's clipboard for whole casts.
export * from './CharacterPicker';
export * from './pickerLists';
export * from './useCharacterSetClipboard';
