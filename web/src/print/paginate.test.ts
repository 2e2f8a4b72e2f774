import { afterEach, beforeEach, describe, expect, it, vi, type MockInstance } from 'vitest';
import { LIST_FIRST_PAGE_OFFSET, LIST_ROW_BUDGET } from './geometry';
import { paginateList, paginateRows, paginateSheet } from './paginate';
import { assignments, costume, costumesById, day, entry, source } from './testFixtures';

type R = { kind: string; groupId: number; name: string; part?: { continued: boolean } };
const h = (name: string, groupId: number): R => ({ kind: 'day-header', groupId, name });
const box = (name: string, groupId: number): R => ({ kind: 'costume-box', groupId, name });
const s = (name: string, groupId: number): R => ({ kind: 'scene', groupId, name });
/** Piece `k` of a scene row cut into pieces. */
const piece = (name: string, groupId: number, k: number): R => ({
  ...s(`${name}${k}`, groupId),
  part: { continued: k > 0 },
});

function names(pages: { rows: R[] }[]): string[][] {
  return pages.map((page) => page.rows.map((row) => row.name));
}

let warn: MockInstance<typeof console.warn>;
beforeEach(() => {
  warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
});
afterEach(() => warn.mockRestore());

describe('paginateRows', () => {
  it.each([
    {
      name: 'rows adding up to exactly the capacity share a page',
      rows: [s('a', 1), s('b', 1), s('c', 1)],
      heights: [40, 60, 1],
      expected: [['a', 'b'], ['c']],
    },
    {
      name: 'a header that does not fit with its first row moves to the next page with it',
      rows: [s('a', 1), h('H', 2), s('b', 2)],
      heights: [80, 10, 20],
      expected: [['a'], ['H', 'b']],
    },
    {
      name: 'a costume box is kept with the scene after it',
      rows: [s('a', 1), box('B', 1), s('b', 1)],
      heights: [70, 20, 20],
      expected: [['a'], ['B', 'b']],
    },
    {
      name: 'a header followed by another group counts as a single row',
      rows: [s('a', 1), h('H', 2), h('K', 3), s('b', 3)],
      heights: [85, 15, 10, 10],
      expected: [
        ['a', 'H'],
        ['K', 'b'],
      ],
    },
    {
      name: 'a header that ends the list is a single row',
      rows: [s('a', 1), h('H', 2)],
      heights: [90, 10],
      expected: [['a', 'H']],
    },
    {
      name: 'an oversized row closes a page that still had room and leaves the next one empty',
      rows: [s('a', 1), s('big', 1), s('b', 1)],
      heights: [10, 150, 10],
      expected: [['a'], ['big'], ['b']],
    },
    {
      name: 'the later pieces of a cut row each open a page, even with room left beside the piece before',
      rows: [s('a', 1), piece('p', 1, 0), piece('p', 1, 1), piece('p', 1, 2), s('b', 1)],
      heights: [10, 85, 5, 5, 10],
      expected: [['a', 'p0'], ['p1'], ['p2', 'b']],
    },
    {
      name: 'an oversized header unit goes alone on its page',
      rows: [s('a', 1), h('H', 2), s('big', 2), s('b', 2)],
      heights: [10, 20, 90, 10],
      expected: [['a'], ['H', 'big'], ['b']],
    },
  ])('$name', ({ rows, heights, expected }) => {
    expect(names(paginateRows(rows, heights, 100, 1))).toEqual(expected);
  });

  it('gives no page for no rows', () => {
    expect(paginateRows([], [], 100, 1)).toEqual([]);
  });

  it('numbers pages from the first page number and gives each the last number as total', () => {
    const pages = paginateRows([s('a', 1), s('b', 1), s('c', 1)], [60, 60, 60], 100, 5);
    expect(pages.map((p) => [p.pageNumber, p.totalPages])).toEqual([
      [5, 7],
      [6, 7],
      [7, 7],
    ]);
  });

  it('takes the first-page offset off the first page only', () => {
    const pages = paginateRows([s('a', 1), s('b', 1), s('c', 1), s('d', 1)], [50, 50, 50, 50], 100, 1, 50);
    expect(names(pages)).toEqual([['a'], ['b', 'c'], ['d']]);
  });

  it('warns with the capacity in force: a list unit of 950 px on the first page goes alone', () => {
    const rows = [h('H', 1), s('a', 1), s('b', 1)];
    const pages = paginateRows(rows, [50, 900, 20], 978, 1, 52);
    expect(names(pages)).toEqual([['H', 'a'], ['b']]);
    expect(warn).toHaveBeenCalledWith(
      '[paginateRows] Atomic unit (header + first row) exceeds page height: 950px > 926px',
    );
  });

  it('warns for a single row against the full capacity after the first page', () => {
    paginateRows([s('a', 1), s('big', 1)], [100, 120], 100, 1, 0);
    expect(warn).toHaveBeenCalledWith('[paginateRows] Single row exceeds page height: 120px > 100px');
  });

  it('refuses heights that do not match the rows', () => {
    expect(() => paginateRows([s('a', 1), s('b', 1)], [10], 100, 1)).toThrow(RangeError);
  });
});

describe('paginateList', () => {
  it('reserves the character block on the first page', () => {
    const history = source({ story_days: [{ story_day: day(1), scenes: [entry(1), entry(2)] }] });
    // Header + first scene fit the first page exactly; the second scene does not.
    const firstRoom = LIST_ROW_BUDGET - LIST_FIRST_PAGE_OFFSET;
    const pages = paginateList(history, [26, firstRoom - 26, 10], 1);
    expect(pages.map((p) => p.rows.map((r) => r.kind))).toEqual([['day-header', 'scene'], ['scene']]);
  });
});

describe('paginateSheet', () => {
  const twoDays = source({
    story_days: [
      { story_day: day(1), scenes: [entry(1), entry(2), entry(3)] },
      { story_day: day(2), scenes: [entry(4), entry(5)] },
    ],
    assignmentsByScene: assignments([
      [1, 1],
      [4, 2],
      [5, 1],
    ]),
    costumesById: costumesById(costume(1), costume(2)),
  });

  it('starts every day on a page with the photo area and marks later pages as continued', () => {
    // Day 1: rows S1 S2 S3 (572 px on the first page); day 2: S4, B1, S5 (624 px).
    const heights = [300, 272, 100, 300, 200, 124];
    const pages = paginateSheet(twoDays, heights, 3);
    expect(
      pages.map((p) => ({
        day: p.storyDay?.id,
        rows: p.rows.map((r) => r.kind),
        photo: p.showPhotoBox,
        top: p.topRun?.costume.id,
        cont: p.isContinuation,
        first: p.isFirstPage,
        n: p.pageNumber,
        total: p.totalPages,
      })),
    ).toEqual([
      { day: 1, rows: ['scene', 'scene'], photo: true, top: 1, cont: false, first: true, n: 3, total: 0 },
      { day: 1, rows: ['scene'], photo: false, top: undefined, cont: true, first: false, n: 4, total: 0 },
      {
        day: 2,
        rows: ['scene', 'costume-box', 'scene'],
        photo: true,
        top: 2,
        cont: false,
        first: false,
        n: 5,
        total: 0,
      },
    ]);
  });

  it('fills 572 px on the character first page and 624 px on a later day first page', () => {
    // 300 + 273 overflows 572; 399 + 200 + 25 fills 624 exactly.
    const pages = paginateSheet(twoDays, [300, 273, 10, 399, 200, 25], 1);
    expect(pages.map((p) => [p.storyDay?.id, p.rows.length])).toEqual([
      [1, 1],
      [1, 2],
      [2, 3],
    ]);
  });

  it('gives the unassigned group a page of its own without a day', () => {
    const history = source({
      story_days: [{ story_day: day(1), scenes: [entry(1)] }],
      unassigned_scenes: [entry(2)],
    });
    const pages = paginateSheet(history, [10, 10], 1);
    expect(pages.map((p) => [p.storyDay?.id, p.isFirstPage, p.showPhotoBox, p.topRun])).toEqual([
      [1, true, true, undefined],
      [undefined, false, true, undefined],
    ]);
  });

  it('gives no page for a character without scenes', () => {
    expect(paginateSheet(source(), [], 1)).toEqual([]);
  });
});
