// Rows and cells of the printed tables, shared by the print documents, the
// PDF pages and the measurers, so a row is measured exactly as it is drawn.
import type { CSSProperties, ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import type { Location, LocationDetail, Scene } from '../api/types';
import { printStyles } from './printStyles';
import type {
  CostumeBoxRowData,
  CostumeRun,
  DayHeaderRowData,
  OverviewRow,
  OverviewSceneRowData,
  PrintRow,
  SceneRowData,
  UnassignedHeaderRowData,
} from './rows';
import { notesSegments, pieceText, sliceSegments, type RowPiece, type TextSegment } from './pieces';
import { coCharactersText, dayLabel, hasText, overviewCharactersText, sceneDetailLine, sceneLabelText } from './text';

export type PrintVariant = 'list' | 'costume';

// A row never splits across printed pages (older engines read the page- form).
const keepTogether: CSSProperties = { breakInside: 'avoid', pageBreakInside: 'avoid' };

export function PhotoPlaceholder() {
  const { t } = useTranslation();
  return <span style={{ color: '#bbb', fontSize: '8.5pt' }}>{t('print_photo_placeholder')}</span>;
}

/** The photo box without a costume: the frame around the placeholder. */
export function EmptyPhotoBox() {
  return (
    <div style={printStyles.photoBox}>
      <PhotoPlaceholder />
    </div>
  );
}

/** The dark bar that opens a story day on the costume sheet. */
export function SheetDayBar({ text }: { text: string }) {
  return (
    <div
      style={{
        background: '#1a1a1a',
        color: '#fff',
        fontWeight: 'bold',
        fontSize: '10pt',
        padding: '6px 10px',
        marginBottom: 0,
      }}
    >
      {text}
    </div>
  );
}

export function CostumeBox({ run }: { run: CostumeRun }) {
  const { costume } = run;
  return (
    <div
      style={{
        ...printStyles.photoBox,
        ...keepTogether,
        alignItems: 'stretch',
        justifyContent: 'flex-start',
      }}
    >
      <div
        style={{
          width: '38%',
          boxSizing: 'border-box',
          padding: '10px 12px',
          borderRight: '1.5px dashed #aaa',
          display: 'flex',
          flexDirection: 'column',
          gap: 4,
        }}
      >
        <div style={{ fontWeight: 'bold', fontSize: '10.5pt' }}>{costume.name}</div>
        {hasText(costume.description) && <div style={{ fontSize: '8.5pt', color: '#333' }}>{costume.description}</div>}
        {hasText(costume.notes) && (
          <div style={{ fontSize: '8pt', color: '#666', fontStyle: 'italic' }}>{costume.notes}</div>
        )}
      </div>
      <div style={{ flex: 1, display: 'flex', alignItems: 'center', justifyContent: 'center' }}>
        <PhotoPlaceholder />
      </div>
    </div>
  );
}

export function CostumeBoxRow({ row, columns = 4 }: { row: CostumeBoxRowData; columns?: number }) {
  return (
    <tr style={keepTogether}>
      <td colSpan={columns} style={{ padding: '4px 0', border: 'none' }}>
        <CostumeBox run={row.run} />
      </td>
    </tr>
  );
}

export function DayHeaderRow({ row, columns }: { row: DayHeaderRowData | UnassignedHeaderRowData; columns: number }) {
  const { t } = useTranslation();
  if (row.kind === 'unassigned-header') {
    return (
      <tr style={keepTogether}>
        <td colSpan={columns} style={{ ...printStyles.dayHeaderCell, color: '#777' }}>
          {t('scenes_unassigned')}
        </td>
      </tr>
    );
  }
  const { storyDay } = row;
  return (
    <tr style={keepTogether}>
      <td colSpan={columns} style={printStyles.dayHeaderCell}>
        {/* The float comes first so it shares the line with the day text. */}
        {hasText(storyDay.date) && (
          <span style={{ float: 'right', fontWeight: 'normal', fontSize: '8.5pt', color: '#555' }}>
            {storyDay.date}
          </span>
        )}
        {dayLabel(storyDay, t)}
      </td>
    </tr>
  );
}

function SceneCell({
  scene,
  withEpisode,
  labelSize,
  locationsById,
  detailsById,
}: {
  scene: Scene;
  withEpisode: boolean;
  labelSize?: string;
  locationsById: ReadonlyMap<number, Location>;
  detailsById: ReadonlyMap<number, LocationDetail>;
}) {
  const { t } = useTranslation();
  const detail = sceneDetailLine(scene, locationsById, detailsById, t);
  return (
    <td style={printStyles.bodyCell}>
      <div style={{ display: 'flex', justifyContent: 'space-between', gap: 4 }}>
        {hasText(scene.title) && <span style={printStyles.sceneTitle}>{scene.title}</span>}
        <span style={labelSize ? { ...printStyles.sceneLabel, fontSize: labelSize } : printStyles.sceneLabel}>
          {sceneLabelText(scene, withEpisode)}
        </span>
      </div>
      {detail !== '' && (
        <div style={{ fontWeight: 'bold', color: '#000', fontSize: '8.5pt', marginTop: 2 }}>{detail}</div>
      )}
    </td>
  );
}

/** Text runs as they are drawn in a cell: bold runs in <strong>, the separator as a line break. */
export function SegmentsView({ segments }: { segments: readonly TextSegment[] }) {
  return (
    <>
      {segments.map((segment, index) =>
        segment.lineBreak ? (
          <br key={index} />
        ) : segment.bold ? (
          <strong key={index}>{segment.text}</strong>
        ) : (
          segment.text
        ),
      )}
    </>
  );
}

/** The notes column: actor notes, the costume worn, or both, by print mode. */
export function notesColumnContent(row: SceneRowData): ReactNode {
  const segments = notesSegments(row);
  if (!row.part) return <SegmentsView segments={segments} />;
  const shown = sliceSegments(segments, row.part.notes);
  const last = shown.at(-1);
  // The cut falls between words; the space before it is not drawn.
  if (last && !last.lineBreak) shown[shown.length - 1] = { ...last, text: last.text.trimEnd() };
  return <SegmentsView segments={shown} />;
}

/** The synopsis, or the part of it that a piece of the row shows. */
function synopsisContent(synopsis: string | null, part: RowPiece | undefined): string | null {
  if (!part || synopsis === null) return synopsis;
  return pieceText(synopsis, part.synopsis);
}

export function PrintSceneRow({ row, variant }: { row: SceneRowData; variant: PrintVariant }) {
  const sheet = variant === 'costume';
  const { scene } = row.scene;
  return (
    <tr style={keepTogether} data-scene-row={scene.id}>
      <SceneCell
        scene={scene}
        withEpisode={false}
        labelSize={sheet ? '9pt' : undefined}
        locationsById={row.locationsById}
        detailsById={row.detailsById}
      />
      <td style={{ ...printStyles.bodyCell, ...(sheet ? { fontSize: '8pt', color: '#444' } : { color: '#333' }) }}>
        {row.part?.continued ? null : coCharactersText(row.scene, row.characterId)}
      </td>
      <td style={printStyles.bodyCell}>{synopsisContent(scene.synopsis, row.part)}</td>
      <td style={{ ...printStyles.bodyCell, whiteSpace: 'pre-wrap', ...(sheet ? { fontWeight: 'bold' } : {}) }}>
        {notesColumnContent(row)}
      </td>
    </tr>
  );
}

function rowKey(row: PrintRow | OverviewRow, index: number): string {
  // Positions are stable for one rendering of a row list; the kind keeps
  // React from reusing a header's element for a scene.
  return `${row.kind}-${row.groupId}-${index}`;
}

/** The rows of a character document, as table rows. */
export function PrintRows({ rows, variant }: { rows: readonly PrintRow[]; variant: PrintVariant }) {
  return (
    <>
      {rows.map((row, index) => {
        const key = rowKey(row, index);
        switch (row.kind) {
          case 'day-header':
          case 'unassigned-header':
            return <DayHeaderRow key={key} row={row} columns={4} />;
          case 'costume-box':
            return <CostumeBoxRow key={key} row={row} />;
          case 'scene':
            return <PrintSceneRow key={key} row={row} variant={variant} />;
        }
      })}
    </>
  );
}

export function OverviewPrintSceneRow({ row }: { row: OverviewSceneRowData }) {
  const { scene, characters } = row.sw;
  const { principals, others } = row.part?.continued
    ? { principals: '', others: '' }
    : overviewCharactersText(characters);
  return (
    <tr style={keepTogether} data-scene-row={scene.id}>
      <SceneCell scene={scene} withEpisode locationsById={row.locationsById} detailsById={row.detailsById} />
      <td style={printStyles.bodyCell}>{synopsisContent(scene.synopsis, row.part)}</td>
      <td style={printStyles.bodyCell}>
        {principals !== '' && <div style={{ fontWeight: 600 }}>{principals}</div>}
        {others !== '' && <div style={{ color: '#666', ...(principals !== '' ? { marginTop: 2 } : {}) }}>{others}</div>}
      </td>
    </tr>
  );
}

/** The rows of the overview, as table rows. */
export function OverviewRows({ rows }: { rows: readonly OverviewRow[] }) {
  return (
    <>
      {rows.map((row, index) =>
        row.kind === 'scene' ? (
          <OverviewPrintSceneRow key={rowKey(row, index)} row={row} />
        ) : (
          <DayHeaderRow key={rowKey(row, index)} row={row} columns={3} />
        ),
      )}
    </>
  );
}
