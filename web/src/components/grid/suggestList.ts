// The pick list of a suggesting text cell (locations and their details), as
// pure steps so that the cell only draws the state and carries out actions.

export interface SuggestListState {
  open: boolean;
  /** Index into the current matches. */
  highlight: number;
}

export const closedList: SuggestListState = { open: false, highlight: 0 };

/** The options that contain the text, ignoring letter case, in the options' order. */
export function suggestMatches(options: readonly string[], text: string): string[] {
  const needle = text.toLowerCase();
  return options.filter((option) => option.toLowerCase().includes(needle));
}

/**
 * The list after the text changed by typing: open on the first match, unless
 * nothing matches or the one match is the text itself apart from case.
 */
export function listAfterTyping(options: readonly string[], text: string): SuggestListState {
  const matches = suggestMatches(options, text);
  if (matches.length === 0) return closedList;
  if (matches.length === 1 && matches[0]?.toLowerCase() === text.toLowerCase()) return closedList;
  return { open: true, highlight: 0 };
}

export type SuggestKeyAction =
  | { kind: 'none' }
  /** Take this option's text, commit it and close the list. */
  | { kind: 'choose'; option: string }
  /** Commit `commit` first when it is given, then move to the row below. */
  | { kind: 'moveDown'; commit: string | null };

export interface SuggestKeyOutcome {
  list: SuggestListState;
  preventDefault: boolean;
  action: SuggestKeyAction;
}

const NOTHING: SuggestKeyAction = { kind: 'none' };

/** One key press in the cell; keys without a binding come back untouched. */
export function suggestKeyDown(
  key: string,
  list: SuggestListState,
  matches: readonly string[],
  local: string,
  placeholder: string | null | undefined,
): SuggestKeyOutcome {
  const last = Math.max(0, matches.length - 1);
  switch (key) {
    case 'ArrowDown':
      if (list.open)
        return {
          list: { open: true, highlight: Math.min(list.highlight + 1, last) },
          preventDefault: true,
          action: NOTHING,
        };
      if (matches.length > 0) return { list: { open: true, highlight: 0 }, preventDefault: true, action: NOTHING };
      return { list, preventDefault: true, action: NOTHING };
    case 'ArrowUp':
      if (list.open)
        return {
          list: { open: true, highlight: Math.max(list.highlight - 1, 0) },
          preventDefault: true,
          action: NOTHING,
        };
      return { list, preventDefault: false, action: NOTHING };
    case 'Escape':
      if (list.open) return { list: closedList, preventDefault: true, action: NOTHING };
      return { list, preventDefault: false, action: NOTHING };
    case 'Enter': {
      if (list.open && matches.length > 0) {
        const option = matches[Math.min(list.highlight, last)] as string;
        return { list: closedList, preventDefault: true, action: { kind: 'choose', option } };
      }
      const commit = local === '' && placeholder ? placeholder : null;
      return { list, preventDefault: true, action: { kind: 'moveDown', commit } };
    }
    default:
      return { list, preventDefault: false, action: NOTHING };
  }
}
