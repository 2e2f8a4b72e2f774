// Fixed-size page boxes of the PDF export. The capture looks for
// `data-pdf-section` and turns each box into one page image.
import type { CSSProperties, ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import type { Character, PrintMode } from '../api/types';
import { CostumeBox, EmptyPhotoBox, OverviewRows, PrintRows, SheetDayBar } from './cells';
import {
  LANDSCAPE_PAGE,
  LIST_COLUMN_WIDTHS,
  OVERVIEW_COLUMN_WIDTHS,
  PAGE_PADDING,
  PORTRAIT_PAGE,
  SHEET_COLUMN_WIDTHS,
} from './geometry';
import type { SheetPage } from './paginate';
import { PRINT_FONT, printStyles } from './printStyles';
import type { OverviewRow, PrintRow } from './rows';
import { CharacterTableHead, ColumnGroup, OverviewTableHead } from './tables';
import { dayLabel, hasText, printCharacterLabel, printDateText } from './text';

function PageBox({
  size,
  section,
  children,
}: {
  size: { width: number; height: number };
  section: string;
  children: ReactNode;
}) {
  return (
    <div
      data-pdf-section={section}
      style={{
        width: size.width,
        height: size.height,
        boxSizing: 'border-box',
        padding: PAGE_PADDING,
        background: '#fff',
        fontFamily: PRINT_FONT,
        fontSize: '8.5pt',
        overflow: 'hidden',
      }}
    >
      {children}
    </div>
  );
}

export function PageHeader({ title, projectTitle }: { title: string; projectTitle: string }) {
  // One line whatever the texts' lengths: the date keeps its room, the title
  // and the project title give way and end in an ellipsis.
  return (
    <div
      style={{
        display: 'flex',
        alignItems: 'baseline',
        justifyContent: 'space-between',
        gap: 12,
        paddingBottom: 8,
        marginBottom: 8,
        borderBottom: '1px solid #cccccc',
        fontSize: '7.5pt',
        color: '#666666',
        lineHeight: 1.2,
      }}
    >
      <span style={{ whiteSpace: 'nowrap', flexShrink: 0 }}>{printDateText(new Date())}</span>
      <span style={{ ...printStyles.oneLine, fontWeight: 600, color: '#333333', fontSize: '8.5pt' }}>{title}</span>
      <span style={{ ...printStyles.oneLine, color: '#888888' }}>{projectTitle}</span>
    </div>
  );
}

export function PageFooter({ pageNumber, totalPages }: { pageNumber: number; totalPages: number }) {
  return (
    <div
      style={{
        paddingTop: 8,
        marginTop: 8,
        borderTop: '1px solid #cccccc',
        textAlign: 'center',
        fontSize: '7.5pt',
        color: '#888888',
        lineHeight: 1.2,
      }}
    >
      {`${pageNumber} / ${totalPages}`}
    </div>
  );
}

const blockFrame: CSSProperties = {
  borderBottom: '1px solid #cccccc',
  paddingBottom: 6,
  marginBottom: 10,
};

const blockTitle: CSSProperties = { ...printStyles.characterName, fontSize: '13pt' };

function CharacterBlock({ character, style }: { character: Character; style?: CSSProperties }) {
  return (
    <div style={{ ...blockFrame, ...style }}>
      <div style={blockTitle}>{printCharacterLabel(character)}</div>
      {hasText(character.actor_name) && <div style={printStyles.actorName}>{character.actor_name}</div>}
    </div>
  );
}

export interface ListPdfPageProps {
  rows: readonly PrintRow[];
  pageNumber: number;
  totalPages: number;
  character: Character;
  projectTitle: string;
  isFirstPage?: boolean;
  printMode: PrintMode;
}

export function ListPdfPage({
  rows,
  pageNumber,
  totalPages,
  character,
  projectTitle,
  isFirstPage = false,
  printMode,
}: ListPdfPageProps) {
  return (
    <PageBox size={PORTRAIT_PAGE} section="list">
      <PageHeader title={printCharacterLabel(character)} projectTitle={projectTitle} />
      {isFirstPage && <CharacterBlock character={character} />}
      <table style={printStyles.table}>
        <ColumnGroup widths={LIST_COLUMN_WIDTHS} />
        <CharacterTableHead printMode={printMode} />
        <tbody>
          <PrintRows rows={rows} variant="list" />
        </tbody>
      </table>
      <PageFooter pageNumber={pageNumber} totalPages={totalPages} />
    </PageBox>
  );
}

export interface SheetPdfPageProps {
  page: SheetPage;
  character: Character;
  projectTitle: string;
  printMode: PrintMode;
}

export function SheetPdfPage({ page, character, projectTitle, printMode }: SheetPdfPageProps) {
  const { t } = useTranslation();
  const label = page.storyDay ? dayLabel(page.storyDay, t) : t('scenes_unassigned');
  return (
    <PageBox size={PORTRAIT_PAGE} section="sheet">
      <PageHeader title={printCharacterLabel(character)} projectTitle={projectTitle} />
      {page.isFirstPage && (
        // Fixed height: the paginator reserved exactly this much for it.
        <CharacterBlock character={character} style={{ height: 52, boxSizing: 'border-box', overflow: 'hidden' }} />
      )}
      <SheetDayBar text={page.isContinuation ? `${label} ${t('print_day_continued')}` : label} />
      {page.showPhotoBox && (page.topRun ? <CostumeBox run={page.topRun} /> : <EmptyPhotoBox />)}
      <table style={printStyles.table}>
        <ColumnGroup widths={SHEET_COLUMN_WIDTHS} />
        <CharacterTableHead printMode={printMode} />
        <tbody>
          <PrintRows rows={page.rows} variant="costume" />
        </tbody>
      </table>
      <PageFooter pageNumber={page.pageNumber} totalPages={page.totalPages} />
    </PageBox>
  );
}

export interface OverviewPdfPageProps {
  rows: readonly OverviewRow[];
  pageNumber: number;
  totalPages: number;
  title: string;
  projectTitle: string;
  isFirstPage?: boolean;
}

export function OverviewPdfPage({
  rows,
  pageNumber,
  totalPages,
  title,
  projectTitle,
  isFirstPage = false,
}: OverviewPdfPageProps) {
  return (
    <PageBox size={LANDSCAPE_PAGE} section="overview">
      <PageHeader title={title} projectTitle={projectTitle} />
      {isFirstPage && (
        <div style={blockFrame}>
          <div style={blockTitle}>{title}</div>
        </div>
      )}
      <table style={printStyles.table}>
        <ColumnGroup widths={OVERVIEW_COLUMN_WIDTHS} />
        <OverviewTableHead />
        <tbody>
          <OverviewRows rows={rows} />
        </tbody>
      </table>
      <PageFooter pageNumber={pageNumber} totalPages={totalPages} />
    </PageBox>
  );
}
