// A scene row taller than any page is drawn in pieces, one per page: each
// piece shows the next words of the synopsis and of the notes column, and the
// pieces after the first repeat the scene cell so the reader knows whose text
// goes on. Nothing of the row is left off the paper.
import type { SceneRowData } from './rows';
import { hasText } from './text';

/** Rows that must not end a page while the first row of their group follows. */
export const LEADING_KINDS: ReadonlySet<string> = new Set(['day-header', 'unassigned-header', 'costume-box']);

/** Character ranges [from, to) of the texts one piece shows. */
export interface RowPiece {
  synopsis: readonly [number, number];
  notes: readonly [number, number];
  /** A piece after the first: the scene cell again, no characters cell. */
  continued: boolean;
}

/** A row's pieces with their measured heights. */
export interface MeasuredPiece extends RowPiece {
  height: number;
}

/** The pieces of the rows that needed them, by the row's position in the measured list. */
export type RowPieces = ReadonlyMap<number, readonly MeasuredPiece[]>;

/** A run of the notes column's text, bold or not. */
export interface TextSegment {
  text: string;
  bold: boolean;
  /** The break between the costume part and the actor notes (drawn as a line break). */
  lineBreak?: boolean;
}

/** The notes column as text runs: the costume worn (its name bold), then the actor notes. */
export function notesSegments(
  row: Pick<SceneRowData, 'assignment' | 'costume' | 'printMode' | 'scene'>,
): TextSegment[] {
  const { assignment, costume, printMode } = row;
  const costumePart: TextSegment[] =
    assignment && costume
      ? [
          { text: costume.name, bold: true },
          ...(hasText(assignment.notes) ? [{ text: ` — ${assignment.notes}`, bold: false }] : []),
        ]
      : [];
  const actorNotes: TextSegment[] = hasText(row.scene.actor_notes)
    ? [{ text: row.scene.actor_notes, bold: false }]
    : [];
  switch (printMode) {
    case 'notes':
      return actorNotes;
    case 'costume':
      return costumePart;
    case 'both':
      return [
        ...costumePart,
        ...(costumePart.length > 0 && actorNotes.length > 0 ? [{ text: '\n', bold: false, lineBreak: true }] : []),
        ...actorNotes,
      ];
  }
}

export function segmentsText(segments: readonly TextSegment[]): string {
  return segments.map((segment) => segment.text).join('');
}

/** The runs that fall into [from, to) of the joined text. */
export function sliceSegments(segments: readonly TextSegment[], [from, to]: readonly [number, number]): TextSegment[] {
  const out: TextSegment[] = [];
  let start = 0;
  for (const segment of segments) {
    const end = start + segment.text.length;
    const a = Math.max(from, start);
    const b = Math.min(to, end);
    if (a < b) out.push({ ...segment, text: segment.text.slice(a - start, b - start) });
    start = end;
  }
  return out;
}

/** The places a text may be cut: the start of every word, and its end. */
export function wordStarts(text: string): number[] {
  const starts: number[] = [];
  for (let i = 0; i < text.length; i += 1) {
    if (!/\s/.test(text[i]!) && (i === 0 || /\s/.test(text[i - 1]!))) starts.push(i);
  }
  starts.push(text.length);
  return starts;
}

/** The range of a text a piece shows, without the spaces at the cut. */
export function pieceText(text: string, [from, to]: readonly [number, number]): string {
  return text.slice(from, to).trimEnd();
}

/**
 * The rows and heights with every row that has pieces replaced by one row per
 * piece. `offset` is the position of `rows[0]` in the measured list.
 */
export function expandPieces<R extends { kind: string }>(
  rows: readonly R[],
  heights: readonly number[],
  pieces: RowPieces | undefined,
  offset = 0,
): { rows: R[]; heights: number[] } {
  if (heights.length !== rows.length) {
    // Heights belong to rows by position; a shifted list would put every
    // page break in the wrong place without anyone noticing.
    throw new RangeError(`[paginateRows] ${rows.length} rows but ${heights.length} heights`);
  }
  if (!pieces || pieces.size === 0) return { rows: [...rows], heights: [...heights] };
  const outRows: R[] = [];
  const outHeights: number[] = [];
  rows.forEach((row, i) => {
    const own = pieces.get(offset + i);
    if (!own || row.kind !== 'scene') {
      outRows.push(row);
      outHeights.push(heights[i]!);
      return;
    }
    for (const { height, ...part } of own) {
      outRows.push({ ...row, part });
      outHeights.push(height);
    }
  });
  return { rows: outRows, heights: outHeights };
}
