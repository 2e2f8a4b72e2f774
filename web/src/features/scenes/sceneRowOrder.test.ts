import { describe, expect, it } from 'vitest';
import type { SortState } from '../../components/grid/SpreadsheetGrid';
import { computeRowOrder, episodesOfRows, nextSortState } from './sceneRowOrder';
import { referenceRow, sceneSuggestion } from './sceneSuggestions';

type Cells = Partial<Record<'ep' | 'num' | 'title' | 'sh' | 'loc' | 'det' | 'day', string>>;

function row(c: Cells): string[] {
  return [c.ep ?? '', c.num ?? '', c.title ?? '', c.sh ?? '', c.loc ?? '', c.det ?? '', '', '', '', c.day ?? ''];
}

const NONE = new Set<never>();

function sorted(rows: string[][], column: number, direction: SortState['direction'] = 'asc') {
  return computeRowOrder({
    rows,
    charIdRows: rows.map(() => []),
    sort: { column, direction },
    episodes: NONE,
    characters: NONE,
  });
}

describe('sorting the rows', () => {
  it('by scene number groups by episode first, blank episodes last, numbers naturally', () => {
    const rows = [
      row({ num: '10' }),
      row({ ep: '2', num: '1' }),
      row({ ep: '1', num: '10' }),
      row({ ep: '1', num: '2' }),
      row({ num: '9' }),
    ];
    expect(sorted(rows, 1)).toEqual([3, 2, 1, 4, 0]);
  });

  // Rows 0-2 hold a value, row 3 a blank cell, row 4 no scene number at all.
  it.each([
    ['episode', 0, [row({ ep: '10', num: '1' }), row({ ep: '2', num: '2' }), row({ ep: '1', num: '3' })], [2, 1, 0]],
    [
      'descriptor',
      2,
      [row({ title: 'b', num: '1' }), row({ title: 'C', num: '2' }), row({ title: 'a', num: '3' })],
      [2, 0, 1],
    ],
    [
      'shorthand',
      3,
      [row({ sh: 'INT/NIGHT', num: '1' }), row({ sh: 'EXT/DAY', num: '2' }), row({ sh: 'int/day', num: '3' })],
      [1, 2, 0],
    ],
    [
      'story day',
      9,
      [row({ day: '10', num: '1' }), row({ day: '-1', num: '2' }), row({ day: '9x', num: '3' })],
      [1, 2, 0],
    ],
  ])(
    'by %s: blank cells last ascending, first descending; unnumbered rows last either way',
    (_name, col, filled, ascending) => {
      const rows = [...filled, row({ num: '4' }), row({ title: 'a', ep: '0', sh: 'a', day: '0' })];
      expect(sorted(rows, col, 'asc')).toEqual([...ascending, 3, 4]);
      expect(sorted(rows, col, 'desc')).toEqual([3, ...[...ascending].reverse(), 4]);
    },
  );

  it('by location: case-insensitive, blank first ascending and last descending, ties by detail', () => {
    const rows = [
      row({ num: '1', loc: 'pub', det: 'Bar' }),
      row({ num: '2', loc: 'Dock' }),
      row({ num: '3', loc: 'Pub', det: 'attic' }),
      row({ num: '4' }),
    ];
    expect(sorted(rows, 4, 'asc')).toEqual([3, 1, 2, 0]);
    expect(sorted(rows, 4, 'desc')).toEqual([0, 2, 1, 3]);
  });

  it('keeps equal rows in data order', () => {
    const rows = [row({ num: '1', ep: 'A' }), row({ num: '2', ep: 'A' }), row({ num: '3', ep: 'A' })];
    expect(sorted(rows, 0, 'desc')).toEqual([0, 1, 2]);
  });

  it('cycles a column through ascending, descending and none; the scene number stays ascending', () => {
    let state: SortState | null = null;
    const seen: (SortState | null)[] = [];
    for (const col of [2, 2, 2, 1, 1, 0, 5]) {
      state = nextSortState(state, col);
      seen.push(state);
    }
    expect(seen).toEqual([
      { column: 2, direction: 'asc' },
      { column: 2, direction: 'desc' },
      null,
      { column: 1, direction: 'asc' },
      { column: 1, direction: 'asc' },
      { column: 0, direction: 'asc' },
      // Location detail is not sortable: nothing changes.
      { column: 0, direction: 'asc' },
    ]);
  });
});

describe('filtering the rows', () => {
  const rows = [row({ ep: '1', num: '1' }), row({ ep: '2', num: '2' }), row({ num: '3' }), row({})];
  const charIdRows = [[7], [8], [], []];

  it('gives no order without sort and filters', () => {
    expect(computeRowOrder({ rows, charIdRows, sort: null, episodes: NONE, characters: NONE })).toBeNull();
  });

  it('keeps rows of a selected episode and rows without one; a character filter drops rows without characters', () => {
    expect(computeRowOrder({ rows, charIdRows, sort: null, episodes: new Set(['2']), characters: NONE })).toEqual([
      1, 2, 3,
    ]);
    expect(computeRowOrder({ rows, charIdRows, sort: null, episodes: NONE, characters: new Set([7, 9]) })).toEqual([0]);
    expect(
      computeRowOrder({ rows, charIdRows, sort: null, episodes: new Set(['1']), characters: new Set([8]) }),
    ).toEqual([]);
  });

  it('offers the distinct trimmed episodes in natural order', () => {
    expect(episodesOfRows([row({ ep: ' 10 ' }), row({ ep: '2' }), row({ ep: '10' }), row({ ep: '  ' })])).toEqual([
      '2',
      '10',
    ]);
  });
});

describe('suggestions', () => {
  const rows = [
    row({ num: 'A09', sh: 'INT/DAY', loc: 'Pub', det: 'Bar', day: '3' }),
    row({ loc: 'Pub' }),
    row({ loc: 'pub' }),
    row({ num: 'Intro' }),
  ];

  it('takes the row shown above: natural order, or the previous entry of the order', () => {
    expect(referenceRow(null, 0)).toBeNull();
    expect(referenceRow(null, 2)).toBe(1);
    expect(referenceRow([3, 0, 2], 0)).toBe(3);
    expect(referenceRow([3, 0, 2], 3)).toBeNull();
    expect(referenceRow([3, 0, 2], 1)).toBeNull();
  });

  it.each([
    [1, 1, 'A10'],
    [1, 3, 'INT/DAY'],
    [1, 4, 'Pub'],
    [1, 5, 'Bar'],
    [1, 9, '3'],
    [1, 2, null],
    // The detail only follows the very same location text.
    [2, 5, null],
    // No trailing digits, no next number.
    [4, 1, null],
  ])('row %i, column %i: %j', (rowIndex, col, expected) => {
    expect(sceneSuggestion(rows, null, rowIndex, col)).toBe(expected);
  });
});
