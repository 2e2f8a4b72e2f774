import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  defaultSavePath,
  distinctFileNames,
  exportFileName,
  exportPrintTitle,
  folderOf,
  layoutFileToken,
  overviewFileName,
  sanitizeFilePart,
  todayStamp,
} from './fileNames';

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date(2024, 2, 5, 23, 30));
});
afterEach(() => {
  vi.useRealTimers();
});

describe('file-name parts', () => {
  it.each([
    ['Anna Maria', 'AnnaMaria'],
    ['  PROJ_ ', 'PROJ_'],
    ['a/b\\c..d', 'abcd'],
    ['../../etc', 'etc'],
    ['Jürgen Öhl', 'Jrgenhl'],
    ['Мария', ''],
    ['x-1_y\t2\n', 'x-1_y2'],
  ])('sanitizes %j to %j', (text, expected) => {
    expect(sanitizeFilePart(text)).toBe(expected);
  });

  it('stamps the local date with padded month and day', () => {
    expect(todayStamp()).toBe('2024-03-05');
    expect(todayStamp(new Date(2025, 10, 21))).toBe('2025-11-21');
  });

  it('names the layouts', () => {
    expect(layoutFileToken('list')).toBe('QuillamoreList');
    expect(layoutFileToken('sheet')).toBe('CostumeSheet');
    expect(layoutFileToken('anything')).toBe('CostumeSheet');
  });
});

describe('exportFileName', () => {
  it.each([
    [
      {
        layout: 'list',
        mode: 'separate',
        characterName: 'Anna Maria',
        roleNumber: '5',
        prefix: 'PROJ_',
        suffix: '_v1',
      },
      'PROJ_5_AnnaMaria_QuillamoreList_2024-03-05_v1.pdf',
    ],
    [{ layout: 'sheet', mode: 'separate', characterName: 'Bob', roleNumber: null }, 'Bob_CostumeSheet_2024-03-05.pdf'],
    [{ layout: 'sheet', mode: 'separate', characterName: 'Bob', roleNumber: '' }, 'Bob_CostumeSheet_2024-03-05.pdf'],
    // The role test is made before sanitizing.
    [{ layout: 'list', mode: 'separate', characterName: 'Bob', roleNumber: '§' }, '_Bob_QuillamoreList_2024-03-05.pdf'],
    [
      { layout: 'list', mode: 'separate', characterName: 'Bob', prefix: 'a/../b c', suffix: '/x.' },
      'abcBob_QuillamoreList_2024-03-05x.pdf',
    ],
    [{ layout: 'list', mode: 'combined', characterName: 'Bob', roleNumber: '5' }, 'All_QuillamoreList_2024-03-05.pdf'],
    [{ layout: 'sheet', mode: 'combined', prefix: 'P_', suffix: '_S' }, 'P_All_CostumeSheet_2024-03-05_S.pdf'],
    [{ layout: 'list', mode: 'separate' }, 'All_QuillamoreList_2024-03-05.pdf'],
  ] as const)('%j gives %s', (input, expected) => {
    expect(exportFileName(input)).toBe(expected);
  });

  it('gives the print titles without affixes or extension', () => {
    expect(exportPrintTitle('list', { character_name: 'Anna Maria', role_number: '05' })).toBe(
      '05_AnnaMaria_QuillamoreList_2024-03-05',
    );
    expect(exportPrintTitle('sheet', { character_name: 'Anna', role_number: null })).toBe(
      'Anna_CostumeSheet_2024-03-05',
    );
    expect(exportPrintTitle('sheet')).toBe('All_CostumeSheet_2024-03-05');
    expect(overviewFileName()).toBe('Overview_2024-03-05.pdf');
  });
});

describe('names of separate files', () => {
  it('keeps distinct names and numbers repeats, ignoring case', () => {
    expect(distinctFileNames(['a.pdf', 'b.pdf', 'A.pdf', 'a.pdf', 'a_2.pdf'])).toEqual([
      'a.pdf',
      'b.pdf',
      'A_2.pdf',
      'a_3.pdf',
      'a_2_2.pdf',
    ]);
  });
});

describe('paths', () => {
  it.each([
    ['/home/u/out/x.pdf', '/home/u/out'],
    ['C:\\Users\\u\\x.pdf', 'C:\\Users\\u'],
    ['/mixed\\dir/x.pdf', '/mixed\\dir'],
    ['x.pdf', ''],
    ['/x.pdf', ''],
  ])('the folder of %s is %j', (path, folder) => {
    expect(folderOf(path)).toBe(folder);
  });

  it('proposes the name in the stored folder, or alone', () => {
    expect(defaultSavePath('/out', 'a.pdf')).toBe('/out/a.pdf');
    expect(defaultSavePath(null, 'a.pdf')).toBe('a.pdf');
    expect(defaultSavePath('', 'a.pdf')).toBe('a.pdf');
  });
});
