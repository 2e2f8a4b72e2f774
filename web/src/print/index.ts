// Print layouts: row models, pagination, measurers and the page components.
export * from './geometry';
export { PRINT_FONT, printStyles } from './printStyles';
export * from './rows';
export { paginateRows, paginateList, paginateSheet, type PrintPage, type SheetPage } from './paginate';
export { expandPieces, type RowPiece, type MeasuredPiece, type RowPieces } from './pieces';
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
  type OnMeasured,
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

// Printing through the web view's print dialog.
export {
  usePrint,
  usePrintOnDemand,
  printDocument,
  printPageStyle,
  PRINT_STYLE_ID,
  PRINT_LAYOUT_CLASS,
  SCREEN_ONLY_CLASS,
  PRINT_ONLY_CLASS,
  PRINT_FRAME_CLASS,
  PRINT_RESTORE_TIMEOUT_MS,
  type PrintOrientation,
  type PrintOptions,
  type UsePrintOptions,
  type PrintOnDemand,
} from './usePrint';
export { PrintContainer } from './PrintContainer';
export { printDocumentsPrepared } from './printPreparation';
export {
  HistoryListPrint,
  CostumeSheetPrint,
  SheetPrintDayHeader,
  SheetDayBlock,
  type HistoryListPrintProps,
  type CostumeSheetPrintProps,
} from './printDocuments';

// PDF capture and writing.
export { pdfLightStyles } from './pdfLightStyles';
export { bytesToBinaryString } from './binaryString';
export { renderSection, encodePageImage, CAPTURE_SCALE } from './capture';
export { writePdf, pdfSections, type WritePdfOptions, type PdfWriterDeps } from './pdfWriter';
export { pageFormat, type PdfOrientation } from './pdfDocument';
export {
  usePdfCapture,
  captureReducer,
  failureText,
  type PdfExportMode,
  type NumberedPage,
  type CapturePhase,
  type CaptureEvent,
  type PdfCaptureOptions,
  type PdfCaptureResult,
} from './usePdfCapture';
export { CaptureContainer } from './CaptureContainer';
export { ExportStatusOverlay } from './ExportStatusOverlay';
