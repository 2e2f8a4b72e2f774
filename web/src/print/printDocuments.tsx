// The documents that go to the print dialog. Unlike the PDF pages they are
// not cut into pages here: the printing engine flows them over the paper and
// breaks the tables between rows.
import type { CSSProperties } from 'react';
import { useTranslation } from 'react-i18next';
import type { Character, PrintMode } from '../api/types';
import { CostumeBox, EmptyPhotoBox, PrintRows, SheetDayBar } from './cells';
import { LIST_COLUMN_WIDTHS, SHEET_COLUMN_WIDTHS } from './geometry';
import { PRINT_FONT, printStyles } from './printStyles';
import { listRowsOf, sheetGroupsOf, type CharacterPrintSource, type CostumeRun, type PrintRow } from './rows';
import { CharacterTableHead, ColumnGroup } from './tables';
import { dayLabel, hasText, printCharacterLabel } from './text';

const documentFrame: CSSProperties = { fontFamily: PRINT_FONT, padding: 0 };

// Both forms: older engines only read the page- one.
const newPrintedPage: CSSProperties = { breakBefore: 'page', pageBreakBefore: 'always' };

export type HistoryListPrintProps = CharacterPrintSource;

export function HistoryListPrint(props: HistoryListPrintProps) {
  const { character, printMode } = props;
  return (
    <div style={documentFrame}>
      <div style={{ marginBottom: 12, borderBottom: '2px solid #000', paddingBottom: 6 }}>
        <div style={printStyles.characterName}>{printCharacterLabel(character)}</div>
        {hasText(character.actor_name) && <div style={printStyles.actorName}>{character.actor_name}</div>}
      </div>
      <table style={printStyles.table}>
        <ColumnGroup widths={LIST_COLUMN_WIDTHS} />
        <CharacterTableHead printMode={printMode} />
        <tbody>
          <PrintRows rows={listRowsOf(props)} variant="list" />
        </tbody>
      </table>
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

export function SheetDayBlock({
  title,
  rows,
  topRun,
  printMode,
}: {
  title: string;
  rows: readonly PrintRow[];
  topRun?: CostumeRun;
  printMode: PrintMode;
}) {
  return (
    <div>
      <SheetDayBar text={title} />
      {topRun ? <CostumeBox run={topRun} /> : <EmptyPhotoBox />}
      <table style={printStyles.table}>
        <ColumnGroup widths={SHEET_COLUMN_WIDTHS} />
        <CharacterTableHead printMode={printMode} />
        <tbody>
          <PrintRows rows={rows} variant="costume" />
        </tbody>
      </table>
    </div>
  );
}

export interface CostumeSheetPrintProps extends CharacterPrintSource {
  projectTitle?: string;
}

/** One section per story day (and one for the unassigned scenes), each on a new printed page. */
export function CostumeSheetPrint(props: CostumeSheetPrintProps) {
  const { t } = useTranslation();
  const { character, projectTitle, printMode } = props;
  return (
    <div style={documentFrame}>
      {sheetGroupsOf(props).map((group, index) => {
        const label = group.storyDay ? dayLabel(group.storyDay, t) : t('scenes_unassigned');
        return (
          <section
            key={group.storyDay ? `day-${group.storyDay.id}` : 'unassigned'}
            data-print-section=""
            style={index > 0 ? newPrintedPage : undefined}
          >
            <SheetPrintDayHeader character={character} projectTitle={projectTitle} label={label} />
            <SheetDayBlock title={label} rows={group.rows} topRun={group.topRun} printMode={printMode} />
          </section>
        );
      })}
    </div>
  );
}
