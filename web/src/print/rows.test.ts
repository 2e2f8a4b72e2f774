import { describe, expect, it } from 'vitest';
import {
  UNASSIGNED_GROUP,
  buildCostumeRuns,
  buildListRows,
  buildOverviewRows,
  buildSheetGroups,
  buildSheetRows,
  type PrintRow,
} from './rows';
import { assignments, character, context, costume, costumesById, day, entry, overviewEntry } from './testFixtures';

/** A compact picture of a row list: D3 header, U header, S7 scene, B2 costume box. */
function shape(rows: readonly { kind: string }[]): string[] {
  return rows.map((row) => {
    const r = row as PrintRow;
    switch (r.kind) {
      case 'day-header':
        return `D${r.storyDay.id}`;
      case 'unassigned-header':
        return 'U';
      case 'costume-box':
        return `B${r.run.costume.id}@${r.run.firstSceneId}`;
      case 'scene':
        return `S${'scene' in r ? r.scene.scene.id : 0}`;
    }
  });
}

describe('buildListRows', () => {
  it('gives a header per day, then its scenes, and the unassigned group last', () => {
    const rows = buildListRows(
      [
        { story_day: day(3), scenes: [entry(10), entry(11)] },
        { story_day: day(4), scenes: [entry(12)] },
      ],
      [entry(20)],
      context(),
    );
    expect(shape(rows)).toEqual(['D3', 'S10', 'S11', 'D4', 'S12', 'U', 'S20']);
    expect(rows.map((r) => r.groupId)).toEqual([3, 3, 3, 4, 4, UNASSIGNED_GROUP, UNASSIGNED_GROUP]);
  });

  it('gives no rows for an empty history and no unassigned header without unassigned scenes', () => {
    expect(buildListRows([], [], context())).toEqual([]);
    expect(shape(buildListRows([{ story_day: day(1), scenes: [entry(1)] }], [], context()))).toEqual(['D1', 'S1']);
  });

  it('attaches the scene assignment and its costume, leaving out a costume that is not known', () => {
    const ctx = context({
      assignmentsByScene: assignments([
        [1, 5],
        [2, 99],
      ]),
      costumesById: costumesById(costume(5)),
      printMode: 'costume',
    });
    const rows = buildListRows([], [entry(1), entry(2), entry(3)], ctx).filter((r) => r.kind === 'scene');
    expect(rows.map((r) => [r.assignment?.costume_id, r.costume?.id])).toEqual([
      [5, 5],
      [99, undefined],
      [undefined, undefined],
    ]);
    expect(rows.every((r) => r.printMode === 'costume' && r.characterId === 1)).toBe(true);
  });
});

describe('buildCostumeRuns', () => {
  const known = costumesById(costume(1), costume(2), costume(3));
  it.each([
    [
      'A, B, A',
      [
        [1, 1],
        [2, 2],
        [3, 1],
      ],
      [
        [1, 1],
        [2, 2],
        [1, 3],
      ],
    ],
    [
      'A, hidden B, A is one run',
      [
        [1, 1],
        [2, 2, false],
        [3, 1],
      ],
      [[1, 1]],
    ],
    [
      'a scene without assignment neither starts nor ends a run',
      [
        [1, 1],
        [3, 1],
      ],
      [[1, 1]],
    ],
    [
      'an unknown costume is skipped',
      [
        [1, 1],
        [2, 99],
        [3, 2],
      ],
      [
        [1, 1],
        [2, 3],
      ],
    ],
    [
      'nothing visible gives no run',
      [
        [1, 1, false],
        [2, 2, false],
      ],
      [],
    ],
  ] as const)('%s', (_name, given, expected) => {
    const scenes = [entry(1), entry(2), entry(3)];
    const runs = buildCostumeRuns(scenes, assignments(given), known);
    expect(runs.map((r) => [r.costume.id, r.firstSceneId])).toEqual(expected);
  });
});

describe('buildSheetRows and buildSheetGroups', () => {
  it('shows the first run on top and puts a box before the scene where each later run starts', () => {
    const ctx = context({
      assignmentsByScene: assignments([
        [1, 1],
        [2, 1],
        [3, 2],
        [4, 1],
      ]),
      costumesById: costumesById(costume(1), costume(2)),
    });
    const { rows, topRun } = buildSheetRows([entry(1), entry(2), entry(3), entry(4)], 7, ctx);
    expect(topRun).toEqual({ costume: costume(1), firstSceneId: 1 });
    expect(shape(rows)).toEqual(['S1', 'S2', 'B2@3', 'S3', 'B1@4', 'S4']);
    expect(rows.every((r) => r.groupId === 7)).toBe(true);
  });

  it('has no top run and no boxes when no assignment is visible', () => {
    const ctx = context({ assignmentsByScene: assignments([[1, 1, false]]), costumesById: costumesById(costume(1)) });
    const result = buildSheetRows([entry(1), entry(2)], 7, ctx);
    expect(result.topRun).toBeUndefined();
    expect(shape(result.rows)).toEqual(['S1', 'S2']);
  });

  it('gives one group per day, then the unassigned group without a day', () => {
    const groups = buildSheetGroups(
      {
        character: character(1),
        story_days: [
          { story_day: day(3), scenes: [entry(1)] },
          { story_day: day(4), scenes: [entry(2)] },
        ],
        unassigned_scenes: [entry(3)],
      },
      new Map(),
      new Map(),
      assignments([[2, 1]]),
      costumesById(costume(1)),
      'notes',
    );
    expect(groups.map((g) => [g.storyDay?.id, shape(g.rows), g.topRun?.costume.id])).toEqual([
      [3, ['S1'], undefined],
      [4, ['S2'], 1],
      [undefined, ['S3'], undefined],
    ]);
    expect(groups[2]!.rows[0]!.groupId).toBe(UNASSIGNED_GROUP);
  });
});

describe('buildOverviewRows', () => {
  it('lays out days and unassigned scenes like the list, keeping empty days as headers', () => {
    const rows = buildOverviewRows(
      [
        { story_day: day(1), scenes: [overviewEntry(10)] },
        { story_day: day(2), scenes: [] },
      ],
      [overviewEntry(20)],
      new Map(),
      new Map(),
    );
    expect(rows.map((r) => (r.kind === 'scene' ? `S${r.sw.scene.id}` : `${r.kind}:${r.groupId}`))).toEqual([
      'day-header:1',
      'S10',
      'day-header:2',
      'unassigned-header:-1',
      'S20',
    ]);
  });
});
