// The Characters view.
export * from './CharactersPage';
export * from './CharacterList';
export * from './CharacterForm';
export * from './characterFormDraft';
export * from './characterTypeLabel';
export * from './table';
