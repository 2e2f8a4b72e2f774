// Cuts a measured row that no page could hold into pieces that fit. The row's
// own block is copied, its synopsis and notes cells are filled with ever
// different parts of their texts, and the copy is measured each time, so a
// piece is measured exactly as it will be drawn.
import {
  notesSegments,
  pieceText,
  segmentsText,
  sliceSegments,
  wordStarts,
  LEADING_KINDS,
  type MeasuredPiece,
  type TextSegment,
} from './pieces';
import type { OverviewRow, PrintRow } from './rows';

type MeasureBlock = (block: HTMLElement) => number;
type Range = readonly [number, number];

/** Positions of the cells in a scene row of a document. */
export interface SceneCells {
  characters: number;
  synopsis: number;
  notes?: number;
}

export const CHARACTER_DOCUMENT_CELLS: SceneCells = { characters: 1, synopsis: 2, notes: 3 };
export const OVERVIEW_CELLS: SceneCells = { synopsis: 1, characters: 2 };

function fillSegments(cell: HTMLElement, segments: readonly TextSegment[]) {
  const doc = cell.ownerDocument;
  cell.replaceChildren(
    ...segments.map((segment) => {
      if (segment.lineBreak) return doc.createElement('br');
      if (!segment.bold) return doc.createTextNode(segment.text);
      const strong = doc.createElement('strong');
      strong.textContent = segment.text;
      return strong;
    }),
  );
}

function trimmedSlice(segments: readonly TextSegment[], range: Range): TextSegment[] {
  const shown = sliceSegments(segments, range);
  const last = shown.at(-1);
  if (last && !last.lineBreak) shown[shown.length - 1] = { ...last, text: last.text.trimEnd() };
  return shown;
}

/**
 * The furthest word start after `from` such that `heightOf([from, end])` fits
 * `budget`; at least one word, so every piece moves on. `from` itself when
 * nothing is left.
 */
function furthestFit(starts: readonly number[], from: number, budget: number, heightOf: (range: Range) => number) {
  const ends = starts.filter((end) => end > from);
  if (ends.length === 0) return from;
  let low = 0;
  let high = ends.length - 1;
  let best = 0;
  while (low <= high) {
    const middle = (low + high) >> 1;
    if (heightOf([from, ends[middle]!]) <= budget) {
      best = middle;
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  return ends[best]!;
}

function splitRow(
  block: HTMLElement,
  row: PrintRow | OverviewRow,
  cells: SceneCells,
  firstBudget: number,
  budget: number,
  measure: MeasureBlock,
): MeasuredPiece[] {
  const copy = block.cloneNode(true) as HTMLElement;
  block.after(copy);
  try {
    const tds = copy.querySelectorAll<HTMLElement>('td');
    const synopsisCell = tds[cells.synopsis];
    const notesCell = cells.notes === undefined ? undefined : tds[cells.notes];
    const charactersCell = tds[cells.characters];
    if (!synopsisCell || !charactersCell) return [];
    const synopsis =
      row.kind === 'scene' ? (('sw' in row ? row.sw.scene.synopsis : row.scene.scene.synopsis) ?? '') : '';
    const segments = row.kind === 'scene' && !('sw' in row) && notesCell ? notesSegments(row) : [];
    const notes = segmentsText(segments);
    const synopsisStarts = wordStarts(synopsis);
    const notesStarts = wordStarts(notes);

    const show = (synopsisRange: Range, notesRange: Range) => {
      synopsisCell.textContent = pieceText(synopsis, synopsisRange);
      if (notesCell) fillSegments(notesCell, trimmedSlice(segments, notesRange));
      return measure(copy);
    };

    const pieces: MeasuredPiece[] = [];
    let atSynopsis = 0;
    let atNotes = 0;
    while (pieces.length === 0 || atSynopsis < synopsis.length || atNotes < notes.length) {
      const room = pieces.length === 0 ? firstBudget : budget;
      // A later piece repeats the scene cell; the characters are named once.
      if (pieces.length === 1) charactersCell.replaceChildren();
      // A row is as high as its highest cell: each text is fitted on its own.
      const synopsisEnd = furthestFit(synopsisStarts, atSynopsis, room, (range) => show(range, [atNotes, atNotes]));
      const notesEnd = furthestFit(notesStarts, atNotes, room, (range) => show([atSynopsis, atSynopsis], range));
      const synopsisRange: Range = [atSynopsis, synopsisEnd];
      const notesRange: Range = [atNotes, notesEnd];
      pieces.push({
        synopsis: synopsisRange,
        notes: notesRange,
        continued: pieces.length > 0,
        height: show(synopsisRange, notesRange),
      });
      atSynopsis = synopsisEnd;
      atNotes = notesEnd;
    }
    return pieces;
  } finally {
    copy.remove();
  }
}

/**
 * The pieces of every scene row taller than the room it can count on:
 * `minCapacity` (the page room every piece fits), or `firstRoom` of the row
 * for its first piece, less the header or costume box that moves with it when
 * it opens its group.
 */
export function splitTallRows(
  blocks: readonly HTMLElement[],
  heights: readonly number[],
  rows: readonly (PrintRow | OverviewRow)[],
  cells: SceneCells,
  minCapacity: number,
  measure: MeasureBlock,
  firstRoom: (index: number) => number = () => minCapacity,
): Map<number, MeasuredPiece[]> {
  const pieces = new Map<number, MeasuredPiece[]>();
  rows.forEach((_, i) => {
    const own = tallRowPieces(blocks, heights, rows, i, cells, minCapacity, measure, firstRoom);
    if (own) pieces.set(i, own);
  });
  return pieces;
}

/**
 * The pieces of row `i` when it is a scene row taller than the room it can
 * count on (see `splitTallRows`); needs the heights up to `i`.
 */
export function tallRowPieces(
  blocks: readonly HTMLElement[],
  heights: readonly number[],
  rows: readonly (PrintRow | OverviewRow)[],
  i: number,
  cells: SceneCells,
  minCapacity: number,
  measure: MeasureBlock,
  firstRoom: (index: number) => number = () => minCapacity,
): MeasuredPiece[] | undefined {
  const row = rows[i];
  if (row?.kind !== 'scene') return undefined;
  const before = rows[i - 1];
  const lead = before && LEADING_KINDS.has(before.kind) && before.groupId === row.groupId ? heights[i - 1]! : 0;
  const firstBudget = firstRoom(i) - lead;
  const block = blocks[i];
  if (heights[i]! <= firstBudget || !block) return undefined;
  const own = splitRow(block, row, cells, firstBudget, minCapacity, measure);
  return own.length > 1 ? own : undefined;
}
