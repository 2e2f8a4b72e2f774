// The page's component kit, on Radix primitives and the theme's variables.
export * from './Badge';
export * from './Button';
export * from './Collapsible';
export * from './ConfirmDeleteDialog';
export * from './Dialog';
export * from './Label';
export * from './ListRow';
export * from './Select';
export * from './Separator';
export * from './Tabs';
export * from './TextInput';
export { cn } from './cn';
