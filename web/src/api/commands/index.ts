// One wrapper per backend command the page calls; no other code names a command.
export * from './project';
export * from './scenes';
export * from './characters';
export * from './costumes';
export * from './locations';
