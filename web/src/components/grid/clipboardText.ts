// The tab-separated text that spreadsheets put on the clipboard and read from
// it. A cell holding a tab, a line break or a double quote is written in
// quotes, with its own quotes doubled; every other cell is written as it is.

/** Where a quoted cell starting at `start` ends, and its text; null when it is no well-formed quoted cell. */
function readQuoted(text: string, start: number): { value: string; end: number } | null {
  let value = '';
  let at = start + 1;
  for (;;) {
    const quote = text.indexOf('"', at);
    if (quote === -1) return null;
    value += text.slice(at, quote);
    if (text[quote + 1] === '"') {
      value += '"';
      at = quote + 2;
      continue;
    }
    let end = quote + 1;
    // Rows that end with CRLF leave the carriage return behind the closing quote.
    if (text[end] === '\r' && (end + 1 === text.length || text[end + 1] === '\n')) end += 1;
    const next = text[end];
    return end === text.length || next === '\t' || next === '\n' ? { value, end } : null;
  }
}

/** The end of a cell written as it is: the next tab or line feed. */
function plainEnd(text: string, start: number): number {
  for (let at = start; at < text.length; at++) {
    const c = text[at];
    if (c === '\t' || c === '\n') return at;
  }
  return text.length;
}

/**
 * The rows of clipboard text, each a list of cell texts as written (not
 * trimmed). Only a final line feed ends the text: every other line, empty or
 * not, is a row. A cell that starts with a quote runs to its closing quote,
 * with tabs and line breaks inside kept; one that does not close, or has more
 * text after its closing quote, is read as written.
 */
export function parseClipboardText(text: string): string[][] {
  const rows: string[][] = [];
  let row: string[] = [];
  let at = 0;
  for (;;) {
    const quoted = text[at] === '"' ? readQuoted(text, at) : null;
    const end = quoted ? quoted.end : plainEnd(text, at);
    row.push(quoted ? quoted.value : text.slice(at, end));
    if (end === text.length) break;
    at = end + 1;
    if (text[end] === '\t') continue;
    rows.push(row);
    row = [];
    if (at === text.length) return rows;
  }
  rows.push(row);
  return rows;
}

function quoted(value: string): string {
  return /[\t\n\r"]/.test(value) ? `"${value.replaceAll('"', '""')}"` : value;
}

/** Cells joined by tabs, rows by line feeds, with no final line feed. */
export function formatClipboardText(rows: readonly (readonly string[])[]): string {
  return rows.map((cells) => cells.map(quoted).join('\t')).join('\n');
}
