// The INT/EXT and time-of-day shorthand of the scene table: one short code
// such as I/T for two stored values, read in either interface language.

export type IntExt = 'INT' | 'EXT' | 'INT/EXT';
export type TimeOfDay = 'DAY' | 'NIGHT' | 'MORNING' | 'EVENING';

/** A heading without a time of day (INT alone) leaves the time absent, a time alone (NIGHT) the heading. */
export type ShorthandResult =
  { intExt: IntExt; timeOfDay: TimeOfDay | null } | { intExt: null; timeOfDay: TimeOfDay } | { error: string };

/** A translate function as i18next hands it out; only plain keys are asked for. */
export type Translate = (key: string) => string;

export const intExtCodes: ReadonlyMap<string, IntExt> = new Map([
  ['I', 'INT'],
  ['A', 'EXT'],
  ['I+A', 'INT/EXT'],
  ['INT', 'INT'],
  ['EXT', 'EXT'],
  ['INT/EXT', 'INT/EXT'],
]);

export const timeOfDayCodes: ReadonlyMap<string, TimeOfDay> = new Map([
  ['T', 'DAY'],
  ['N', 'NIGHT'],
  ['M', 'MORNING'],
  ['A', 'EVENING'],
  ['DÄ', 'EVENING'],
  ['DAY', 'DAY'],
  ['NIGHT', 'NIGHT'],
  ['MORNING', 'MORNING'],
  ['EVENING', 'EVENING'],
]);

/** Tried in this order at the start of a code without a slash; the longer forms come first. */
export const shorthandPrefixes: readonly string[] = ['I+A', 'INT', 'EXT', 'I', 'A'];

const TIMES: readonly TimeOfDay[] = ['DAY', 'NIGHT', 'MORNING', 'EVENING'];

/** The pairs of the pick list, in the order shown. */
export const shorthandCombinations: readonly { intExt: IntExt; timeOfDay: TimeOfDay }[] = (
  ['INT', 'EXT', 'INT/EXT'] as const
).flatMap((intExt) => TIMES.map((timeOfDay) => ({ intExt, timeOfDay })));

const EMPTY_INPUT = 'Empty input';
const FORMAT_HINT = 'Expected X/Y format (e.g. I/T, A/N, I+A/M) or concatenated code (e.g. AT, IT, IN)';

function unknownTime(part: string): string {
  return `Unknown time of day: "${part}" — use T, N, M, A, or Dä`;
}

function unknownIntExt(part: string): string {
  return `Unknown INT/EXT value: "${part}" — use I, A, or I+A`;
}

export function parseShorthand(text: string): ShorthandResult {
  // toUpperCase also raises letters with diacritics (dä → DÄ).
  const code = text.trim().toUpperCase();
  if (code === '') return { error: EMPTY_INPUT };
  // A alone stays unread: it is the German label of both the exterior and the evening.
  const intExtAlone = intExtCodes.get(code);
  const timeAlone = timeOfDayCodes.get(code);
  if (intExtAlone && !timeAlone) return { intExt: intExtAlone, timeOfDay: null };
  if (timeAlone && !intExtAlone) return { intExt: null, timeOfDay: timeAlone };

  if (code.includes('/')) {
    // INT/EXT holds a slash itself, so every slash is tried as the divider.
    for (let at = code.indexOf('/'); at !== -1; at = code.indexOf('/', at + 1)) {
      const intExt = intExtCodes.get(code.slice(0, at));
      const timeOfDay = timeOfDayCodes.get(code.slice(at + 1));
      if (intExt && timeOfDay) return { intExt, timeOfDay };
    }
    const first = code.slice(0, code.indexOf('/'));
    if (intExtCodes.has(first)) return { error: unknownTime(code.slice(code.lastIndexOf('/') + 1)) };
    return { error: unknownIntExt(first) };
  }

  for (const prefix of shorthandPrefixes) {
    if (!code.startsWith(prefix)) continue;
    const rest = code.slice(prefix.length);
    // A prefix with nothing after it leaves the decision to a shorter one.
    if (rest === '') continue;
    const timeOfDay = timeOfDayCodes.get(rest);
    if (!timeOfDay) return { error: unknownTime(rest) };
    return { intExt: intExtCodes.get(prefix) as IntExt, timeOfDay };
  }
  return { error: FORMAT_HINT };
}

const KNOWN_VALUES: ReadonlySet<string> = new Set(['INT', 'EXT', 'INT/EXT', ...TIMES]);

function label(value: string, t: Translate): string {
  // A stored value outside the known ones is shown as stored rather than as a text key.
  return KNOWN_VALUES.has(value) ? t(`shorthand_${value}`) : value;
}

/** The display form of two stored values in the current language; either may be absent. */
export function formatShorthand(
  intExt: string | null | undefined,
  timeOfDay: string | null | undefined,
  t: Translate,
): string {
  const parts: string[] = [];
  if (intExt) parts.push(label(intExt, t));
  if (timeOfDay) parts.push(label(timeOfDay, t));
  return parts.join('/');
}

/** A code that parses becomes its display form; anything else stays as typed. */
export function normalizeShorthand(text: string, t: Translate): string {
  if (text.trim() === '') return text;
  const result = parseShorthand(text);
  return 'error' in result ? text : formatShorthand(result.intExt, result.timeOfDay, t);
}

export type ShorthandMark = { kind: 'none' } | { kind: 'valid' } | { kind: 'invalid'; message: string };

/** The same code, whatever its letter case and the blanks around it. */
export function sameShorthandCode(a: string, b: string): boolean {
  return a.trim().toUpperCase() === b.trim().toUpperCase();
}

/**
 * The validity mark beside a shorthand field, from the text as typed so far;
 * `kept` is the text shown for the row's stored values, which stand for it
 * even where it does not parse (A alone).
 */
export function shorthandMark(text: string, kept?: string | null): ShorthandMark {
  if (text.trim() === '') return { kind: 'none' };
  if (kept != null && sameShorthandCode(text, kept)) return { kind: 'valid' };
  const result = parseShorthand(text);
  return 'error' in result ? { kind: 'invalid', message: result.error } : { kind: 'valid' };
}

/** The pick list's entries: each pair with its display form in the current language. */
export function shorthandPickEntries(t: Translate): { intExt: IntExt; timeOfDay: TimeOfDay; text: string }[] {
  return shorthandCombinations.map((pair) => ({ ...pair, text: formatShorthand(pair.intExt, pair.timeOfDay, t) }));
}

/**
 * The text that Enter in a shorthand field commits, before normalising: an
 * empty field takes the row's suggestion when there is one.
 */
export function shorthandEnterText(local: string, suggestion: string | null | undefined): string {
  return local === '' && suggestion ? suggestion : local;
}
