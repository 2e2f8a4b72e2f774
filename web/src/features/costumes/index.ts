// The Costumes page and one character's wardrobe.
export { CostumesPage, type CostumesPageProps } from './CostumesPage';
export { CharacterCostumesView, type CharacterCostumesViewProps } from './CharacterCostumesView';
export { CostumeForm, type CostumeFormProps } from './CostumeForm';
export {
  CostumeAssignmentsTab,
  CostumeAssignmentRow,
  AssignmentNotesCell,
  type CostumeAssignmentsTabProps,
  type CostumeAssignmentRowProps,
  type AssignmentNotesCellProps,
} from './CostumeAssignmentsTab';
export * from './CharacterCostumesView';
export * from './CostumesPage';
