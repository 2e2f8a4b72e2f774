// The documents that go to the print dialog. The printing engine of the
// window (WebKitGTK) splits table rows across pages and does not repeat a
// table's header, so the documents cut themselves into printed pages: the
// rows are measured at the print width when the document mounts, paginated
// like the PDF pages, and each page is a table of its own under the column
// headers, the next one starting on a new sheet of paper.
import { memo, useEffect, useLayoutEffect, useRef, useState, type CSSProperties, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { useTranslation } from 'react-i18next';
import type { Character, PrintMode } from '../api/types';
import { CostumeBox, EmptyPhotoBox, PrintRows, SheetDayBar, type PrintVariant } from './cells';
import { LIST_COLUMN_WIDTHS, PORTRAIT_CONTENT_WIDTH, PRINTED_PAGE_HEIGHT, SHEET_COLUMN_WIDTHS } from './geometry';
import { MeasureFrame, RowBlocks, measureRenderedHeight, measureRowBlocksInSlices, type MeasureBlock } from './measure';
import { CHARACTER_DOCUMENT_CELLS } from './measurePieces';
import { paginateRows } from './paginate';
import { LEADING_KINDS, expandPieces, type RowPieces } from './pieces';
import { startPrintPreparation, type PrintPreparation } from './printPreparation';
import { PRINT_FONT, printStyles } from './printStyles';
import { listRowsOf, sheetGroupsOf, type CharacterPrintSource, type CostumeRun, type PrintRow } from './rows';
import { CharacterTableHead, ColumnGroup } from './tables';
import { dayLabel, hasText, printCharacterLabel } from './text';

// As wide as the rows were measured, whatever the paper's margins leave.
const documentFrame: CSSProperties = { fontFamily: PRINT_FONT, padding: 0, width: PORTRAIT_CONTENT_WIDTH };

// Both forms: older engines only read the page- one.
const newPrintedPage: CSSProperties = { breakBefore: 'page', pageBreakBefore: 'always' };

// Margins stay inside a measured block, so its height is all the room it takes.
const measuredOpening: CSSProperties = { display: 'flow-root' };

/** The rows of one printed page, under the column headers. */
function SheetTable({
  rows,
  variant,
  printMode,
}: {
  rows: readonly PrintRow[];
  variant: PrintVariant;
  printMode: PrintMode;
}) {
  return (
    <table style={printStyles.table}>
      <ColumnGroup widths={variant === 'costume' ? SHEET_COLUMN_WIDTHS : LIST_COLUMN_WIDTHS} />
      <CharacterTableHead printMode={printMode} />
      <tbody>
        <PrintRows rows={rows} variant={variant} />
      </tbody>
    </table>
  );
}

/** One printed page: what opens it, if anything, and its rows. */
interface PrintedSheet {
  opening?: number;
  rows: PrintRow[];
}

interface MeasuredDocument {
  heights: number[];
  pieces: RowPieces;
  /** Heights of the openings, in the order given; each includes the column headers. */
  openings: number[];
}

interface SheetPlan {
  rows: readonly PrintRow[];
  variant: PrintVariant;
  printMode: PrintMode;
  /** Everything that may stand above a page's rows; the first is the bare column headers. */
  openings: readonly ReactNode[];
  /** The rows that open a page with more than the column headers above them, and that opening. */
  openers: ReadonlyMap<number, number>;
  paginate: (measured: MeasuredDocument) => PrintedSheet[];
}

// Printed pages drawn at once between two turns of the window.
const SHEETS_AT_ONCE = 8;

/**
 * The document's printed pages, measured and cut once when it mounts, then
 * drawn a few at a time. Until they are cut a hidden copy of its rows and
 * openings is drawn where the page lays it out (the print container itself is
 * not laid out on screen). A print waits until the pages are all drawn
 * (`printDocumentsPrepared`); meanwhile the window stays responsive and shows
 * how far the work is.
 */
function usePrintedSheets(
  plan: SheetPlan,
  measureBlock: MeasureBlock,
): { sheets: PrintedSheet[] | null; measurer: ReactNode } {
  const [sheets, setSheets] = useState<PrintedSheet[] | null>(null);
  const [drawn, setDrawn] = useState(0);
  const containerRef = useRef<HTMLDivElement>(null);
  const preparation = useRef<PrintPreparation | null>(null);
  const latest = useRef({ plan, measureBlock });
  useLayoutEffect(() => {
    latest.current = { plan, measureBlock };
  });
  // Registered before any print can start; a document that goes unprepared says so.
  useLayoutEffect(() => {
    const job = startPrintPreparation();
    preparation.current = job;
    return () => job.withdraw();
  }, []);
  useEffect(() => {
    const container = containerRef.current;
    if (!container) return;
    let stopped = false;
    void (async () => {
      const { plan: current, measureBlock: measure } = latest.current;
      const openings = Array.from(container.querySelectorAll<HTMLElement>(':scope > [data-measure-opening]'), measure);
      const roomUnder = (opening: number) => PRINTED_PAGE_HEIGHT - openings[opening]!;
      const { rows, openers } = current;
      // A row that opens a page under more than the column headers (the name,
      // a day's photo area) has that page's room for its first piece. Any other
      // row that does not fit the room left moves to a page under the bare
      // column headers, so that is the room it counts on. A header's first row
      // opens the page with it.
      const openerOf = (index: number) =>
        openers.get(index) ?? (LEADING_KINDS.has(rows[index - 1]?.kind ?? '') ? openers.get(index - 1) : undefined);
      const measured = await measureRowBlocksInSlices(
        container,
        measure,
        {
          rows,
          cells: CHARACTER_DOCUMENT_CELLS,
          minCapacity: roomUnder(0),
          firstRoom: (index) => roomUnder(openerOf(index) ?? 0),
        },
        // Measuring is the first half of the work, drawing the pages the second.
        { onProgress: (done) => preparation.current?.progress(done / 2), isStopped: () => stopped },
      );
      if (measured && !stopped) setSheets(current.paginate({ ...measured, openings }));
    })();
    return () => {
      stopped = true;
    };
  }, []);
  useEffect(() => {
    if (sheets === null) return;
    if (drawn >= sheets.length) {
      preparation.current?.finish();
      return;
    }
    preparation.current?.progress(0.5 + drawn / sheets.length / 2);
    const timer = setTimeout(() => setDrawn((count) => Math.min(sheets.length, count + SHEETS_AT_ONCE)), 0);
    return () => clearTimeout(timer);
  }, [sheets, drawn]);
  const measurer =
    sheets === null
      ? createPortal(
          <MeasureFrame width={PORTRAIT_CONTENT_WIDTH} containerRef={containerRef}>
            {plan.openings.map((opening, index) => (
              <div key={`opening-${index}`} data-measure-opening="" style={measuredOpening}>
                {opening}
                <SheetTable rows={[]} variant={plan.variant} printMode={plan.printMode} />
              </div>
            ))}
            <RowBlocks rows={plan.rows} variant={plan.variant} hidden />
          </MeasureFrame>,
          document.body,
        )
      : null;
  return { sheets: sheets === null ? null : sheets.slice(0, drawn), measurer };
}

/**
 * Pages of rows whose first page is opened by `opening` (of the given
 * height); the later pages have the column headers alone (`bare` high).
 */
function paginateSheets(
  rows: readonly PrintRow[],
  heights: readonly number[],
  opening: number,
  bare: number,
  openingIndex: number,
): PrintedSheet[] {
  const pages = paginateRows(rows, heights, PRINTED_PAGE_HEIGHT - bare, 1, opening - bare);
  return pages.map((page, k) => ({ rows: page.rows, opening: k === 0 ? openingIndex : undefined }));
}

function PrintedSheets({
  sheets,
  openings,
  variant,
  printMode,
}: {
  sheets: readonly PrintedSheet[];
  openings: readonly ReactNode[];
  variant: PrintVariant;
  printMode: PrintMode;
}) {
  return (
    <>
      {sheets.map((sheet, k) => (
        <PrintedSheetView
          key={k}
          sheet={sheet}
          first={k === 0}
          opening={sheet.opening !== undefined ? openings[sheet.opening] : null}
          variant={variant}
          printMode={printMode}
        />
      ))}
    </>
  );
}

interface PrintedSheetViewProps {
  sheet: PrintedSheet;
  first: boolean;
  opening: ReactNode;
  variant: PrintVariant;
  printMode: PrintMode;
}

/**
 * One printed page. The pages are drawn a few at a time, and each step would
 * otherwise draw every page before it again; a page's opening is made anew
 * on every render but shows the same as long as the page is the same.
 */
const PrintedSheetView = memo(
  function PrintedSheetView({ sheet, first, opening, variant, printMode }: PrintedSheetViewProps) {
    return (
      <div data-print-sheet="" style={first ? undefined : newPrintedPage}>
        {opening}
        <SheetTable rows={sheet.rows} variant={variant} printMode={printMode} />
      </div>
    );
  },
  (before, after) =>
    before.sheet === after.sheet &&
    before.first === after.first &&
    before.variant === after.variant &&
    before.printMode === after.printMode,
);

function ListCharacterHeader({ character }: { character: Character }) {
  return (
    <div style={{ marginBottom: 12, borderBottom: '2px solid #000', paddingBottom: 6 }}>
      <div style={printStyles.characterName}>{printCharacterLabel(character)}</div>
      {hasText(character.actor_name) && <div style={printStyles.actorName}>{character.actor_name}</div>}
    </div>
  );
}

export interface HistoryListPrintProps extends CharacterPrintSource {
  /** How a measured block's height is read; the rendered height unless a test says otherwise. */
  measureBlock?: MeasureBlock;
}

/** The character's header on the first page, then the list's rows page by page. */
export function HistoryListPrint({ measureBlock = measureRenderedHeight, ...source }: HistoryListPrintProps) {
  const { character, printMode } = source;
  const rows = listRowsOf(source);
  const openings = [null, <ListCharacterHeader key="character" character={character} />];
  const { sheets, measurer } = usePrintedSheets(
    {
      rows,
      variant: 'list',
      printMode,
      openings,
      openers: new Map([[0, 1]]),
      paginate: ({ heights, pieces, openings: [bare, first] }) => {
        const expanded = expandPieces(rows, heights, pieces);
        const pages = paginateSheets(expanded.rows, expanded.heights, first!, bare!, 1);
        // A character without scenes still prints its header.
        return pages.length > 0 ? pages : [{ rows: [], opening: 1 }];
      },
    },
    measureBlock,
  );
  return (
    <div style={documentFrame}>
      {measurer}
      {sheets && <PrintedSheets sheets={sheets} openings={openings} variant="list" printMode={printMode} />}
    </div>
  );
}

export function SheetPrintDayHeader({
  character,
  projectTitle,
  label,
}: {
  character: Character;
  projectTitle?: string;
  label: string;
}) {
  return (
    <div
      style={{
        display: 'flex',
        justifyContent: 'space-between',
        alignItems: 'flex-end',
        borderBottom: '1px solid #ccc',
        paddingBottom: 6,
        marginBottom: 10,
      }}
    >
      <div style={{ minWidth: 0, flex: '1 1 auto' }}>
        {hasText(projectTitle) && (
          <div style={{ ...printStyles.oneLine, fontSize: '7.5pt', color: '#888', marginBottom: 2 }}>
            {projectTitle}
          </div>
        )}
        <div style={{ ...printStyles.characterName, fontSize: '13pt' }}>{printCharacterLabel(character)}</div>
        {hasText(character.actor_name) && <div style={printStyles.actorName}>{character.actor_name}</div>}
      </div>
      <div style={{ fontSize: '9pt', color: '#555', textAlign: 'right', flexShrink: 0, marginLeft: 12 }}>{label}</div>
    </div>
  );
}

/** What opens a story day on the sheet: the day bar and the photo area of its first costume. */
export function SheetDayBlock({ title, topRun }: { title: string; topRun?: CostumeRun }) {
  return (
    <div>
      <SheetDayBar text={title} />
      {topRun ? <CostumeBox run={topRun} /> : <EmptyPhotoBox />}
    </div>
  );
}

export interface CostumeSheetPrintProps extends CharacterPrintSource {
  projectTitle?: string;
  measureBlock?: MeasureBlock;
}

/** One section per story day (and one for the unassigned scenes), each on a new printed page. */
export function CostumeSheetPrint({ measureBlock = measureRenderedHeight, ...source }: CostumeSheetPrintProps) {
  const { t } = useTranslation();
  const { character, projectTitle, printMode } = source;
  const groups = sheetGroupsOf(source);
  const labels = groups.map((group) => (group.storyDay ? dayLabel(group.storyDay, t) : t('scenes_unassigned')));
  const openings = [
    null,
    ...groups.map((group, g) => (
      <div key={`day-${g}`}>
        <SheetPrintDayHeader character={character} projectTitle={projectTitle} label={labels[g]!} />
        <SheetDayBlock title={labels[g]!} topRun={group.topRun} />
      </div>
    )),
  ];
  const openers = new Map<number, number>();
  groups.reduce((start, group, g) => {
    openers.set(start, g + 1);
    return start + group.rows.length;
  }, 0);
  const { sheets, measurer } = usePrintedSheets(
    {
      rows: groups.flatMap((group) => group.rows),
      variant: 'costume',
      printMode,
      openings,
      openers,
      paginate: ({ heights, pieces, openings: [bare, ...days] }) => {
        let start = 0;
        return groups.flatMap((group, g) => {
          const expanded = expandPieces(group.rows, heights.slice(start, start + group.rows.length), pieces, start);
          start += group.rows.length;
          const pages = paginateSheets(expanded.rows, expanded.heights, days[g]!, bare!, g + 1);
          // A day opens its section even without rows to print.
          return pages.length > 0 ? pages : [{ rows: [], opening: g + 1 }];
        });
      },
    },
    measureBlock,
  );
  // Sections by story day, each holding that day's printed pages.
  const sections: PrintedSheet[][] = [];
  for (const sheet of sheets ?? []) {
    if (sheet.opening !== undefined || sections.length === 0) sections.push([]);
    sections.at(-1)!.push(sheet);
  }
  return (
    <div style={documentFrame}>
      {measurer}
      {sections.map((sectionSheets, index) => (
        <section
          key={sectionSheets[0]!.opening ?? index}
          data-print-section=""
          style={index > 0 ? newPrintedPage : undefined}
        >
          <PrintedSheets sheets={sectionSheets} openings={openings} variant="costume" printMode={printMode} />
        </section>
      ))}
    </div>
  );
}
