// Row models of the printed documents. A row is the unit that is measured and
// paginated; `groupId` ties a header or costume box to the rows after it, so
// the paginator can keep them together.
import type {
  Character,
  Costume,
  CostumeAssignment,
  Location,
  LocationDetail,
  OverviewScene,
  OverviewStoryDay,
  PrintMode,
  HistoryScene,
  HistoryStoryDay,
  StoryDay,
} from '../api/types';
import type { RowPiece } from './pieces';

/** Group id of the scenes without a story day. */
export const UNASSIGNED_GROUP = -1;

export interface RowContext {
  characterId: number;
  locationsById: ReadonlyMap<number, Location>;
  detailsById: ReadonlyMap<number, LocationDetail>;
  /** The character's assignments keyed by `scene_id`. */
  assignmentsByScene: ReadonlyMap<number, CostumeAssignment>;
  costumesById: ReadonlyMap<number, Costume>;
  printMode: PrintMode;
}

export interface CostumeRun {
  costume: Costume;
  firstSceneId: number;
}

export interface DayHeaderRowData {
  kind: 'day-header';
  storyDay: StoryDay;
  groupId: number;
}

export interface UnassignedHeaderRowData {
  kind: 'unassigned-header';
  groupId: number;
}

export interface CostumeBoxRowData {
  kind: 'costume-box';
  run: CostumeRun;
  groupId: number;
}

export interface SceneRowData {
  kind: 'scene';
  scene: HistoryScene;
  groupId: number;
  characterId: number;
  locationsById: ReadonlyMap<number, Location>;
  detailsById: ReadonlyMap<number, LocationDetail>;
  assignment?: CostumeAssignment;
  costume?: Costume;
  printMode: PrintMode;
  /** Set when the row is drawn in pieces: the part this row shows. */
  part?: RowPiece;
}

export interface OverviewSceneRowData {
  kind: 'scene';
  sw: OverviewScene;
  groupId: number;
  locationsById: ReadonlyMap<number, Location>;
  detailsById: ReadonlyMap<number, LocationDetail>;
  part?: RowPiece;
}

/** A row of the Quillamore list or the costume sheet. */
export type PrintRow = DayHeaderRowData | UnassignedHeaderRowData | CostumeBoxRowData | SceneRowData;

/** A row of the overview. */
export type OverviewRow = DayHeaderRowData | UnassignedHeaderRowData | OverviewSceneRowData;

/** One character's history as the print documents take it, with its lookups. */
export interface CharacterPrintSource {
  character: Character;
  story_days: readonly HistoryStoryDay[];
  unassigned_scenes: readonly HistoryScene[];
  locationsById: ReadonlyMap<number, Location>;
  detailsById: ReadonlyMap<number, LocationDetail>;
  assignmentsByScene: ReadonlyMap<number, CostumeAssignment>;
  costumesById: ReadonlyMap<number, Costume>;
  printMode: PrintMode;
}

export function rowContextOf(source: CharacterPrintSource): RowContext {
  return {
    characterId: source.character.id,
    locationsById: source.locationsById,
    detailsById: source.detailsById,
    assignmentsByScene: source.assignmentsByScene,
    costumesById: source.costumesById,
    printMode: source.printMode,
  };
}

export function makeSceneRow(entry: HistoryScene, groupId: number, ctx: RowContext): SceneRowData {
  const assignment = ctx.assignmentsByScene.get(entry.scene.id);
  const costume = assignment ? ctx.costumesById.get(assignment.costume_id) : undefined;
  return {
    kind: 'scene',
    scene: entry,
    groupId,
    characterId: ctx.characterId,
    locationsById: ctx.locationsById,
    detailsById: ctx.detailsById,
    assignment,
    costume,
    printMode: ctx.printMode,
  };
}

export function buildListRows(
  storyDays: readonly HistoryStoryDay[],
  unassignedScenes: readonly HistoryScene[],
  ctx: RowContext,
): PrintRow[] {
  const rows: PrintRow[] = [];
  for (const group of storyDays) {
    const groupId = group.story_day.id;
    rows.push({ kind: 'day-header', storyDay: group.story_day, groupId });
    for (const entry of group.scenes) rows.push(makeSceneRow(entry, groupId, ctx));
  }
  if (unassignedScenes.length > 0) {
    rows.push({ kind: 'unassigned-header', groupId: UNASSIGNED_GROUP });
    for (const entry of unassignedScenes) rows.push(makeSceneRow(entry, UNASSIGNED_GROUP, ctx));
  }
  return rows;
}

/**
 * The runs of one costume over consecutive scenes, counting only assignments
 * shown on the sheet. Scenes without a visible, known costume neither start
 * nor end a run, so A, hidden B, A is one run of A.
 */
export function buildCostumeRuns(
  scenes: readonly HistoryScene[],
  assignmentsByScene: ReadonlyMap<number, CostumeAssignment>,
  costumesById: ReadonlyMap<number, Costume>,
): CostumeRun[] {
  const runs: CostumeRun[] = [];
  let lastCostumeId: number | null = null;
  for (const entry of scenes) {
    const assignment = assignmentsByScene.get(entry.scene.id);
    if (!assignment || !assignment.show_in_costume_sheet) continue;
    const costume = costumesById.get(assignment.costume_id);
    if (!costume || costume.id === lastCostumeId) continue;
    runs.push({ costume, firstSceneId: entry.scene.id });
    lastCostumeId = costume.id;
  }
  return runs;
}

export interface SheetGroupRows {
  rows: PrintRow[];
  /** The first run, shown in the photo area of the group's first page. */
  topRun?: CostumeRun;
}

export function buildSheetRows(scenes: readonly HistoryScene[], groupId: number, ctx: RowContext): SheetGroupRows {
  const [topRun, ...laterRuns] = buildCostumeRuns(scenes, ctx.assignmentsByScene, ctx.costumesById);
  const runStartingAt = new Map(laterRuns.map((run) => [run.firstSceneId, run]));
  const rows: PrintRow[] = [];
  for (const entry of scenes) {
    const run = runStartingAt.get(entry.scene.id);
    if (run) rows.push({ kind: 'costume-box', run, groupId });
    rows.push(makeSceneRow(entry, groupId, ctx));
  }
  return topRun ? { rows, topRun } : { rows };
}

export interface SheetGroup extends SheetGroupRows {
  /** Absent for the scenes without a story day. */
  storyDay?: StoryDay;
}

export function buildSheetGroups(
  history: Pick<CharacterPrintSource, 'character' | 'story_days' | 'unassigned_scenes'>,
  locationsById: ReadonlyMap<number, Location>,
  detailsById: ReadonlyMap<number, LocationDetail>,
  assignmentsByScene: ReadonlyMap<number, CostumeAssignment>,
  costumesById: ReadonlyMap<number, Costume>,
  printMode: PrintMode,
): SheetGroup[] {
  const ctx: RowContext = {
    characterId: history.character.id,
    locationsById,
    detailsById,
    assignmentsByScene,
    costumesById,
    printMode,
  };
  const groups: SheetGroup[] = history.story_days.map((day) => ({
    storyDay: day.story_day,
    ...buildSheetRows(day.scenes, day.story_day.id, ctx),
  }));
  if (history.unassigned_scenes.length > 0) {
    groups.push(buildSheetRows(history.unassigned_scenes, UNASSIGNED_GROUP, ctx));
  }
  return groups;
}

/** The sheet groups of one character's source. */
export function sheetGroupsOf(source: CharacterPrintSource): SheetGroup[] {
  return buildSheetGroups(
    source,
    source.locationsById,
    source.detailsById,
    source.assignmentsByScene,
    source.costumesById,
    source.printMode,
  );
}

/** Every sheet row of one character in page order: what the sheet measurer is given. */
export function sheetRowsOf(source: CharacterPrintSource): PrintRow[] {
  return sheetGroupsOf(source).flatMap((group) => group.rows);
}

/** The list rows of one character's source. */
export function listRowsOf(source: CharacterPrintSource): PrintRow[] {
  return buildListRows(source.story_days, source.unassigned_scenes, rowContextOf(source));
}

export function buildOverviewRows(
  storyDays: readonly OverviewStoryDay[],
  unassignedScenes: readonly OverviewScene[],
  locationsById: ReadonlyMap<number, Location>,
  detailsById: ReadonlyMap<number, LocationDetail>,
): OverviewRow[] {
  const rows: OverviewRow[] = [];
  const sceneRow = (sw: OverviewScene, groupId: number): OverviewSceneRowData => ({
    kind: 'scene',
    sw,
    groupId,
    locationsById,
    detailsById,
  });
  for (const group of storyDays) {
    const groupId = group.story_day.id;
    rows.push({ kind: 'day-header', storyDay: group.story_day, groupId });
    for (const sw of group.scenes) rows.push(sceneRow(sw, groupId));
  }
  if (unassignedScenes.length > 0) {
    rows.push({ kind: 'unassigned-header', groupId: UNASSIGNED_GROUP });
    for (const sw of unassignedScenes) rows.push(sceneRow(sw, UNASSIGNED_GROUP));
  }
  return rows;
}
