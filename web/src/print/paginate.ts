// Cuts measured rows into pages. Pure arithmetic over heights measured once,
// so no page is ever laid out twice.
import type { StoryDay } from '../api/types';
import {
  LIST_FIRST_PAGE_OFFSET,
  LIST_ROW_BUDGET,
  SHEET_CHARACTER_OFFSET,
  SHEET_PHOTO_OFFSET,
  SHEET_ROW_BUDGET,
} from './geometry';
import { LEADING_KINDS, expandPieces, type RowPieces } from './pieces';
import { listRowsOf, sheetGroupsOf, type CharacterPrintSource, type CostumeRun, type PrintRow } from './rows';

export interface PrintPage<R> {
  rows: R[];
  pageNumber: number;
  totalPages: number;
}

export interface SheetPage {
  storyDay?: StoryDay;
  rows: PrintRow[];
  showPhotoBox: boolean;
  topRun?: CostumeRun;
  isContinuation: boolean;
  isFirstPage: boolean;
  pageNumber: number;
  totalPages: number;
}

interface PaginatedRow {
  kind: string;
  groupId: number;
  /** A piece of a row cut for pages of its own; a later piece opens a page. */
  part?: { continued: boolean };
}

/**
 * Fills pages of `pageHeight` px with rows of the given heights (same order).
 * The first page has `firstPageOffset` px less room. A header (or costume box)
 * and the first row of its group move together; a row or such a pair taller
 * than the room in force goes alone on a page of its own, and the later pieces
 * of a row cut into pieces each open a page.
 */
export function paginateRows<R extends PaginatedRow>(
  rows: readonly R[],
  heights: readonly number[],
  pageHeight: number,
  firstPageNumber: number,
  firstPageOffset = 0,
): PrintPage<R>[] {
  if (heights.length !== rows.length) {
    // Heights belong to rows by position; a shifted list would put every
    // page break in the wrong place without anyone noticing.
    throw new RangeError(`[paginateRows] ${rows.length} rows but ${heights.length} heights`);
  }
  const pages: R[][] = [];
  let current: R[] = [];
  let used = 0;
  let capacity = pageHeight - firstPageOffset;

  const emit = (pageRows: R[]) => {
    pages.push(pageRows);
    capacity = pageHeight;
  };
  const close = () => {
    if (current.length === 0) return;
    emit(current);
    current = [];
    used = 0;
  };

  let i = 0;
  while (i < rows.length) {
    const row = rows[i]!;
    const height = heights[i]!;
    const next = rows[i + 1];
    if (LEADING_KINDS.has(row.kind) && next !== undefined && next.groupId === row.groupId) {
      const unit = height + heights[i + 1]!;
      if (unit > capacity) {
        console.warn(`[paginateRows] Atomic unit (header + first row) exceeds page height: ${unit}px > ${capacity}px`);
        close();
        emit([row, next]);
      } else {
        if (used + unit > capacity) close();
        current.push(row, next);
        used += unit;
      }
      i += 2;
      continue;
    }
    // A piece was cut to fill a page: had it room beside the piece before it,
    // the page would show the scene twice, the second time with the end of
    // its texts alone.
    if (row.part?.continued) close();
    if (height > capacity) {
      console.warn(`[paginateRows] Single row exceeds page height: ${height}px > ${capacity}px`);
      close();
      emit([row]);
    } else {
      if (used + height > capacity) close();
      current.push(row);
      used += height;
    }
    i += 1;
  }
  close();

  const totalPages = firstPageNumber + pages.length - 1;
  return pages.map((pageRows, k) => ({ rows: pageRows, pageNumber: firstPageNumber + k, totalPages }));
}

/**
 * The list pages of one character; `heights` are those of its list rows and
 * `pieces` the parts of the rows too tall for a page.
 */
export function paginateList(
  source: CharacterPrintSource,
  heights: readonly number[],
  firstPageNumber: number,
  pieces?: RowPieces,
): PrintPage<PrintRow>[] {
  const expanded = expandPieces(listRowsOf(source), heights, pieces);
  return paginateRows(expanded.rows, expanded.heights, LIST_ROW_BUDGET, firstPageNumber, LIST_FIRST_PAGE_OFFSET);
}

/**
 * The sheet pages of one character; `heights` are those of all its sheet rows
 * in group order. Every group starts a page with the photo area; `totalPages`
 * is left at 0 for the capture to fill in.
 */
export function paginateSheet(
  source: CharacterPrintSource,
  heights: readonly number[],
  firstPageNumber: number,
  pieces?: RowPieces,
): SheetPage[] {
  const groups = sheetGroupsOf(source);
  const rowCount = groups.reduce((sum, group) => sum + group.rows.length, 0);
  if (heights.length !== rowCount) {
    throw new RangeError(`[paginateSheet] ${rowCount} rows but ${heights.length} heights`);
  }
  const pages: SheetPage[] = [];
  let next = firstPageNumber;
  let opening = true;
  let start = 0;
  for (const group of groups) {
    const slice = heights.slice(start, start + group.rows.length);
    const expanded = expandPieces(group.rows, slice, pieces, start);
    start += group.rows.length;
    const offset = SHEET_PHOTO_OFFSET + (opening ? SHEET_CHARACTER_OFFSET : 0);
    const groupPages = paginateRows(expanded.rows, expanded.heights, SHEET_ROW_BUDGET, next, offset);
    groupPages.forEach((page, k) => {
      pages.push({
        storyDay: group.storyDay,
        rows: page.rows,
        showPhotoBox: k === 0,
        topRun: k === 0 ? group.topRun : undefined,
        isContinuation: k > 0,
        isFirstPage: opening && k === 0,
        pageNumber: page.pageNumber,
        totalPages: 0,
      });
      next = page.pageNumber + 1;
      opening = false;
    });
  }
  return pages;
}
