import { describe, expect, it } from 'vitest';
import { formatClipboardText, parseClipboardText } from './clipboardText';

describe('parseClipboardText', () => {
  it.each([
    ['cells and rows', 'a\tb\nc', [['a', 'b'], ['c']]],
    ['a final line feed ends the text', 'a\tb\n', [['a', 'b']]],
    ['one blank cell', '\n', [['']]],
    ['blank lines are rows', 'a\n\n\nb\n', [['a'], [''], [''], ['b']]],
    ['CRLF rows keep their carriage returns for the trim', 'a\r\n\r\nb\r\n', [['a\r'], ['\r'], ['b\r']]],
    ['a quoted cell keeps its line breaks and tabs', '"x\ny\tz"\tw\r\n', [['x\ny\tz', 'w\r']]],
    ['doubled quotes are one quote', '"Der ""Kaiser"""\t""', [['Der "Kaiser"', '']]],
    ['a quote inside a plain cell is text', 'say "hi"\tx', [['say "hi"', 'x']]],
    ['a quote that never closes is text', '"open\tb\nc', [['"open', 'b'], ['c']]],
    ['text after the closing quote reads the cell as written', '"Jack" Jr.\tx', [['"Jack" Jr.', 'x']]],
  ])('%s', (_name, text, rows) => {
    expect(parseClipboardText(text)).toEqual(rows);
  });
});

describe('formatClipboardText', () => {
  it('quotes only the cells that need it, and reads back unchanged', () => {
    const rows = [
      ['Sie kommt an.\nEr geht.', 'plain', ''],
      ['a\tb', '"quoted"', 'CR\r'],
    ];
    const text = formatClipboardText(rows);
    expect(text).toBe('"Sie kommt an.\nEr geht."\tplain\t\n"a\tb"\t"""quoted"""\t"CR\r"');
    expect(parseClipboardText(text)).toEqual(rows);
  });
});
