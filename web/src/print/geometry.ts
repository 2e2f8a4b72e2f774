// Fixed page geometry of the printed documents, in CSS pixels at 96 per inch.
// The PDF pages and the paginator share these numbers; the budgets are the
// heights the rows of one page may fill once header, column headers and footer
// are drawn.

export const PORTRAIT_PAGE = { width: 794, height: 1122 } as const;
export const LANDSCAPE_PAGE = { width: 1122, height: 794 } as const;

export const PAGE_PADDING = '40px 50px';

/** Width of the rows' table: the page width less 2 × 50 px of side padding. */
export const PORTRAIT_CONTENT_WIDTH = 694;
export const LANDSCAPE_CONTENT_WIDTH = 1022;

/** The height inside a portrait page's padding: 1122 px less 2 × 40 px. */
const PORTRAIT_INNER_HEIGHT = 1042;
// What stands on every page besides its rows, each with room of its own: the
// page header, the column headers and the footer.
const PAGE_HEADER_ROOM = 36;
const COLUMN_HEADER_ROOM = 28;
const PAGE_FOOTER_ROOM = 30;

export const LIST_ROW_BUDGET = PORTRAIT_INNER_HEIGHT - PAGE_HEADER_ROOM - COLUMN_HEADER_ROOM - PAGE_FOOTER_ROOM;
/** The character block on a character's first list page. */
export const LIST_FIRST_PAGE_OFFSET = 52;

export const SHEET_ROW_BUDGET = 916;
/** The photo area on the first page of every day group. */
export const SHEET_PHOTO_OFFSET = 292;
/** The character block on a character's first sheet page. */
export const SHEET_CHARACTER_OFFSET = 52;

export const OVERVIEW_ROW_BUDGET = 622;
/** The title block on the overview's first page. */
export const OVERVIEW_FIRST_PAGE_OFFSET = 40;

// The least room for rows that any page of a document has: a row or a header
// with its first row no higher than this fits on a page wherever it falls.
export const LIST_MIN_ROW_ROOM = LIST_ROW_BUDGET - LIST_FIRST_PAGE_OFFSET;
export const SHEET_MIN_ROW_ROOM = SHEET_ROW_BUDGET - SHEET_PHOTO_OFFSET - SHEET_CHARACTER_OFFSET;
export const OVERVIEW_MIN_ROW_ROOM = OVERVIEW_ROW_BUDGET - OVERVIEW_FIRST_PAGE_OFFSET;

export const LIST_COLUMN_WIDTHS = ['21%', '22%', '32%', '25%'] as const;
export const SHEET_COLUMN_WIDTHS = ['20%', '20%', '30%', '30%'] as const;
export const OVERVIEW_COLUMN_WIDTHS = ['19%', '41%', '40%'] as const;

/**
 * The room for a document's content on one printed page of the window's
 * print, in CSS px. The paper and its margins come from the print dialog, not
 * from the page: WebKitGTK lays the page out 1.25 times as wide as the
 * printable width and scales it down, so A4 with the dialog's usual margins
 * (0.25 in at the top and sides, 0.56 in below) has about 979 px, US Letter
 * about 917. Pages cut for 900 px fit either, with a little to spare.
 */
export const PRINTED_PAGE_HEIGHT = 900;
