// A one-line field drops the line breaks of the text it is given, so a cell
// text holding one (a quoted spreadsheet cell pasted whole) would show
// without it, and the first keystroke would store what is shown. The field
// shows each break as a mark instead, and what is typed is read back with the
// marks as breaks again: an edit keeps the breaks the user did not touch.

const LINE_FEED_MARK = '\u21b5';
const RETURN_MARK = '\u240d';

/** The cell text as a one-line field shows it. */
export function shownOnOneLine(text: string): string {
  return /[\n\r]/.test(text) ? text.replaceAll('\n', LINE_FEED_MARK).replaceAll('\r', RETURN_MARK) : text;
}

/** The cell text of what a one-line field holds. */
export function readFromOneLine(shown: string): string {
  return shown.includes(LINE_FEED_MARK) || shown.includes(RETURN_MARK)
    ? shown.replaceAll(LINE_FEED_MARK, '\n').replaceAll(RETURN_MARK, '\r')
    : shown;
}
