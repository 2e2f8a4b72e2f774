// Supporting logic of the spreadsheet grid and its bulk tables.
export * from './CharacterFilter';
export * from './EpisodeFilter';
export * from './columnWidths';
export * from './filterSearch';
export * from './serialQueue';
export * from './shorthand';
export * from './suggestList';
export * from './suggestNextValue';
export * from './types';
export * from './useBulkRows';
export * from './useColumnWidths';
export * from './useStableCallback';
