import { describe, expect, it } from 'vitest';
import { collectStoryDayNumbers, parseStoryDayNumber } from './storyDayNumbers';

describe('parseStoryDayNumber', () => {
  it.each([
    ['', { kind: 'none' }],
    ['   ', { kind: 'none' }],
    ['7', { kind: 'number', value: 7 }],
    ['  12 ', { kind: 'number', value: 12 }],
    ['07', { kind: 'invalid' }],
    ['0', { kind: 'invalid' }],
    ['+3', { kind: 'invalid' }],
    ['-3', { kind: 'invalid' }],
    ['3.0', { kind: 'invalid' }],
    ['3a', { kind: 'invalid' }],
    ['1e3', { kind: 'invalid' }],
    ['3 4', { kind: 'invalid' }],
    ['99999999999999999999', { kind: 'invalid' }],
  ])('%j reads as %j', (text, expected) => {
    expect(parseStoryDayNumber(text)).toEqual(expected);
  });
});

describe('collectStoryDayNumbers', () => {
  const row = (num: string, day: string) => ['', num, '', '', '', '', '', '', '', day];

  it('keeps valid numbers once in first-seen order, lists invalid numbered rows, skips unnumbered rows', () => {
    const rows = [
      row('1', '3'),
      row('2', 'x'),
      row('', 'junk'),
      row('3', '1'),
      row('4', ' 3 '),
      row('5', ''),
      row('6', '0'),
    ];
    expect(collectStoryDayNumbers(rows)).toEqual({ numbers: [3, 1], invalidRows: [2, 7] });
  });
});
