// Print layouts: row models, pagination, measurers and the page components.
export * from './geometry';
export { PRINT_FONT, printStyles } from './printStyles';
export * from './rows';
export { paginateRows, paginateList, paginateSheet, type PrintPage, type SheetPage } from './paginate';
export {
  printCharacterLabel,
  notesColumnHeader,
  locationLine,
  coCharactersText,
  overviewCharactersText,
  dayLabel,
} from './text';
export {
  PhotoPlaceholder,
  EmptyPhotoBox,
  SheetDayBar,
  CostumeBox,
  CostumeBoxRow,
  DayHeaderRow,
  PrintSceneRow,
  PrintRows,
  OverviewPrintSceneRow,
  OverviewRows,
  notesColumnContent,
  type PrintVariant,
} from './cells';
export { ColumnGroup, CharacterTableHead, OverviewTableHead } from './tables';
export {
  RowMeasurer,
  OverviewRowMeasurer,
  measureRenderedHeight,
  type MeasureBlock,
  type RowMeasurerProps,
  type OverviewRowMeasurerProps,
} from './measure';
export {
  PageHeader,
  PageFooter,
  ListPdfPage,
  SheetPdfPage,
  OverviewPdfPage,
  type ListPdfPageProps,
  type SheetPdfPageProps,
  type OverviewPdfPageProps,
} from './pages';
