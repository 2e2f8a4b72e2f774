// What the other parts of the page use from this feature.
export * from './SceneTableEditor';
export * from './ScenesPage';
