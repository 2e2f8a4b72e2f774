// Pixel widths of the grid's columns: the owner's width texts, widened to fit
// their headers, with the container's spare width shared among the flexible
// columns in proportion to their widths.

/** Width of the grid's row-number column, counted apart from the data columns. */
export const ROW_NUMBER_WIDTH_PX = 16;

const REM_PX = 16;
const HEADER_PADDING_PX = 22;
const SORT_ICON_PX = 18;

/** A column's width in whole pixels, or null for an automatic width. */
export type ColumnWidth = number | null;

/** "3.5rem" → 56, "12.5px" → 13, "40" → 40; anything unreadable → 0. */
export function parseCssWidth(text: string | null | undefined): number {
  if (!text) return 0;
  const value = text.trim().toLowerCase();
  // A plain decimal number only: no sign, exponent or "Infinity" slips through.
  const number = /^[0-9]+(?:\.[0-9]+)?/.exec(value);
  if (!number) return 0;
  const amount = Number(number[0]);
  // Math.round takes halves upward, as widths are never negative here.
  return Math.round(value.endsWith('rem') ? amount * REM_PX : amount);
}

let measuringCanvas: HTMLCanvasElement | null = null;

/**
 * The least width of each header text, measured at semibold in the header's
 * font; the sort column leaves room for its icon. All 0 without a 2D context.
 */
export function measureHeaderFit(
  headerElement: Element,
  headers: readonly string[],
  isSorted: (column: number) => boolean,
): number[] {
  measuringCanvas ??= document.createElement('canvas');
  const context = measuringCanvas.getContext('2d');
  if (!context) return headers.map(() => 0);
  const style = getComputedStyle(headerElement);
  context.font = `600 ${style.fontSize} ${style.fontFamily}`;
  return headers.map(
    (text, column) =>
      Math.ceil(context.measureText(text).width) + HEADER_PADDING_PX + (isSorted(column) ? SORT_ICON_PX : 0),
  );
}

export interface ResolveColumnWidthsInput {
  columnCount: number;
  columnWidths?: readonly (string | null | undefined)[] | undefined;
  headerFitPx: readonly number[];
  hiddenColumns?: ReadonlySet<number> | undefined;
  collapsedColumns?: ReadonlySet<number> | undefined;
  contentSizedColumns?: ReadonlySet<number> | undefined;
}

export function resolveColumnWidths({
  columnCount,
  columnWidths,
  headerFitPx,
  hiddenColumns,
  collapsedColumns,
  contentSizedColumns,
}: ResolveColumnWidthsInput): ColumnWidth[] {
  const result: ColumnWidth[] = [];
  for (let column = 0; column < columnCount; column += 1) {
    if (hiddenColumns?.has(column)) {
      result.push(null);
      continue;
    }
    const given = parseCssWidth(columnWidths?.[column]);
    let width: number;
    if (collapsedColumns?.has(column) || contentSizedColumns?.has(column)) width = given;
    else width = Math.max(given, headerFitPx[column] ?? 0);
    result.push(width > 0 ? width : null);
  }
  return result;
}

function sumWidths(widths: readonly ColumnWidth[]): number {
  return widths.reduce<number>((sum, width) => sum + (width ?? 0), 0);
}

/** The table is never narrower than its columns plus the row-number column. */
export function tableMinWidthOf(resolved: readonly ColumnWidth[]): number {
  return sumWidths(resolved) + ROW_NUMBER_WIDTH_PX;
}

export interface ShareSurplusInput {
  resolved: readonly ColumnWidth[];
  availableWidth: number;
  collapsedColumns?: ReadonlySet<number> | undefined;
  fixedColumns?: ReadonlySet<number> | undefined;
}

export function shareSurplusWidth({
  resolved,
  availableWidth,
  collapsedColumns,
  fixedColumns,
}: ShareSurplusInput): ColumnWidth[] {
  const widths = [...resolved];
  const total = sumWidths(resolved);
  if (!(availableWidth > total)) return widths;
  const flexible: number[] = [];
  resolved.forEach((width, column) => {
    if (width !== null && !collapsedColumns?.has(column) && !fixedColumns?.has(column)) flexible.push(column);
  });
  const weight = flexible.reduce((sum, column) => sum + (resolved[column] ?? 0), 0);
  if (weight === 0) return widths;
  const surplus = availableWidth - total;
  let given = 0;
  flexible.forEach((column, place) => {
    const own = resolved[column] ?? 0;
    // The last flexible column takes the remainder, so the shares add up exactly.
    const share = place === flexible.length - 1 ? surplus - given : Math.floor((surplus * own) / weight);
    given += share;
    widths[column] = own + share;
  });
  return widths;
}

/**
 * The grid's column template: the row-number column, then each shown column
 * at its width; a column without one shares what room is left.
 */
export function gridColumnTemplate(widths: readonly ColumnWidth[], hidden: ReadonlySet<number>): string {
  const tracks = [`${ROW_NUMBER_WIDTH_PX}px`];
  widths.forEach((width, column) => {
    if (!hidden.has(column)) tracks.push(width === null ? 'minmax(0,1fr)' : `${width}px`);
  });
  return tracks.join(' ');
}
