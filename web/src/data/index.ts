// The page's data layer: query hooks, mutation hooks and the utilities that
// order and filter their replies.
export * from './queries';
export * from './mutations';
export * from './projectSettings';
export * from './characterOrder';
export * from './episodeFilter';
