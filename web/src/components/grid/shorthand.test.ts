import { describe, expect, it } from 'vitest';
import { setupI18n } from '../../i18n/setup';
import {
  formatShorthand,
  normalizeShorthand,
  parseShorthand,
  shorthandEnterText,
  shorthandMark,
  shorthandPickEntries,
  type Translate,
} from './shorthand';

const i18n = setupI18n();
const en: Translate = i18n.getFixedT('en');
const de: Translate = i18n.getFixedT('de');

const timeError = (part: string) => `Unknown time of day: "${part}" — use T, N, M, A, or Dä`;
const intExtError = (part: string) => `Unknown INT/EXT value: "${part}" — use I, A, or I+A`;
const formatError = 'Expected X/Y format (e.g. I/T, A/N, I+A/M) or concatenated code (e.g. AT, IT, IN)';

describe('parseShorthand', () => {
  it.each([
    ['I/T', 'INT', 'DAY'],
    ['  i/t ', 'INT', 'DAY'],
    ['it', 'INT', 'DAY'],
    ['A/N', 'EXT', 'NIGHT'],
    ['I+A/M', 'INT/EXT', 'MORNING'],
    ['INT/EXT/DAY', 'INT/EXT', 'DAY'],
    ['ext/dä', 'EXT', 'EVENING'],
    ['adä', 'EXT', 'EVENING'],
    ['A/A', 'EXT', 'EVENING'],
    ['IA', 'INT', 'EVENING'],
    ['I+AN', 'INT/EXT', 'NIGHT'],
    ['INTDAY', 'INT', 'DAY'],
    ['EXTNIGHT', 'EXT', 'NIGHT'],
    ['AT', 'EXT', 'DAY'],
  ])('%j reads as %s / %s', (text, intExt, timeOfDay) => {
    expect(parseShorthand(text)).toEqual({ intExt, timeOfDay });
  });

  it.each([
    ['', 'Empty input'],
    ['   ', 'Empty input'],
    ['I/T/X', timeError('X')],
    ['INT/EXT/X', timeError('X')],
    ['X/T', intExtError('X')],
    ['I /T', intExtError('I ')],
    ['I+A/', timeError('')],
    ['ix', timeError('X')],
    ['INTX', timeError('X')],
    ['A', formatError],
  ])('%j is refused with its message', (text, error) => {
    expect(parseShorthand(text)).toEqual({ error });
  });

  it.each([
    ['INT', 'INT'],
    [' ext ', 'EXT'],
    ['int/ext', 'INT/EXT'],
    ['I', 'INT'],
    ['I+A', 'INT/EXT'],
  ])('%j alone reads as %s with no time of day', (text, intExt) => {
    expect(parseShorthand(text)).toEqual({ intExt, timeOfDay: null });
  });

  it.each([
    ['DAY', 'DAY'],
    ['t', 'DAY'],
    [' N ', 'NIGHT'],
    ['M', 'MORNING'],
    ['dä', 'EVENING'],
    ['evening', 'EVENING'],
  ])('%j alone reads as %s with no interior or exterior', (text, timeOfDay) => {
    expect(parseShorthand(text)).toEqual({ intExt: null, timeOfDay });
  });

  it('accepts every interior/exterior code with every time-of-day code across a slash', () => {
    const intExt = ['I', 'A', 'I+A', 'INT', 'EXT', 'INT/EXT'];
    const times = ['T', 'N', 'M', 'A', 'DÄ', 'DAY', 'NIGHT', 'MORNING', 'EVENING'];
    const refused = intExt
      .flatMap((a) => times.map((b) => `${a}/${b}`))
      .filter((code) => 'error' in parseShorthand(code));
    expect(refused).toEqual([]);
  });
});

describe('formatShorthand and normalizeShorthand', () => {
  it('joins the labels of the current language, or shows one alone', () => {
    expect(formatShorthand('INT/EXT', 'MORNING', en)).toBe('INT/EXT/MORNING');
    expect(formatShorthand('INT/EXT', 'MORNING', de)).toBe('I+A/M');
    expect(formatShorthand('INT', null, en)).toBe('INT');
    expect(formatShorthand(null, 'EVENING', de)).toBe('A');
    expect(formatShorthand(null, undefined, en)).toBe('');
  });

  it('shows an unknown stored value as stored rather than as a text key', () => {
    expect(formatShorthand('INT', 'DUSK', en)).toBe('INT/DUSK');
  });

  it.each([
    ['it', 'INT/DAY', 'I/T'],
    [' i/t ', 'INT/DAY', 'I/T'],
    ['adä', 'EXT/EVENING', 'A/A'],
    ['int', 'INT', 'I'],
    ['bogus', 'bogus', 'bogus'],
    ['  ', '  ', '  '],
  ])('%j becomes %j in English and %j in German', (text, english, german) => {
    expect(normalizeShorthand(text, en)).toBe(english);
    expect(normalizeShorthand(text, de)).toBe(german);
  });

  it('every pick-list entry reads back to its own pair in both languages', () => {
    for (const t of [en, de]) {
      const entries = shorthandPickEntries(t);
      expect(entries).toHaveLength(12);
      for (const { intExt, timeOfDay, text } of entries) {
        expect(parseShorthand(text)).toEqual({ intExt, timeOfDay });
      }
    }
    expect(
      shorthandPickEntries(en)
        .map((entry) => entry.text)
        .slice(0, 5),
    ).toEqual(['INT/DAY', 'INT/NIGHT', 'INT/MORNING', 'INT/EVENING', 'EXT/DAY']);
  });

  it('a stored value alone reads back in both languages, but A alone, the German exterior and evening, does not', () => {
    const heads = ['INT', 'EXT', 'INT/EXT'] as const;
    const times = ['DAY', 'NIGHT', 'MORNING', 'EVENING'] as const;
    for (const t of [en, de]) {
      for (const intExt of heads) {
        const shown = formatShorthand(intExt, null, t);
        if (shown !== 'A') expect(parseShorthand(shown)).toEqual({ intExt, timeOfDay: null });
      }
      for (const timeOfDay of times) {
        const shown = formatShorthand(null, timeOfDay, t);
        if (shown !== 'A') expect(parseShorthand(shown)).toEqual({ intExt: null, timeOfDay });
      }
    }
    expect('error' in parseShorthand(formatShorthand('EXT', null, de))).toBe(true);
    expect('error' in parseShorthand(formatShorthand(null, 'EVENING', de))).toBe(true);
  });
});

describe('shorthand cell logic', () => {
  it.each([
    ['', { kind: 'none' }],
    ['  ', { kind: 'none' }],
    ['I/T', { kind: 'valid' }],
    ['X/T', { kind: 'invalid', message: intExtError('X') }],
  ])('the mark of %j', (text, mark) => {
    expect(shorthandMark(text)).toEqual(mark);
  });

  it("a text shown for the row's stored values is marked valid even where it does not parse", () => {
    expect(shorthandMark(' a ', 'A')).toEqual({ kind: 'valid' });
    expect(shorthandMark('A', 'I/T')).toEqual({ kind: 'invalid', message: formatError });
  });

  it.each([
    ['', 'A/N', 'A/N'],
    ['', null, ''],
    [' ', 'A/N', ' '],
    ['I/T', 'A/N', 'I/T'],
  ])('Enter with %j and suggestion %j commits %j', (local, suggestion, committed) => {
    expect(shorthandEnterText(local, suggestion)).toBe(committed);
  });
});
