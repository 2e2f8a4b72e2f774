// The Overview view.
export * from './OverviewPage';
export * from './OverviewSceneRow';
