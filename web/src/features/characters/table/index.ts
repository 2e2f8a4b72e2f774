// The character bulk table of the Characters page and the setup wizard.
export * from './CharacterBulkTable';
export * from './CharacterTypeCell';
export * from './characterColumns';
export * from './characterRecord';
export * from './useCharacterBulkSave';
