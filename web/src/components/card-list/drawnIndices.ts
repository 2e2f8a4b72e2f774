import { defaultRangeExtractor, type Range } from '@tanstack/react-virtual';

/**
 * The indices a card list draws: those in view with their margin, and beside
 * them the first and the last card, the focused card with its two neighbours
 * and the cards that must keep their state (an open form). So the keyboard
 * always finds the next card in the page's order: Tab into the list from above
 * lands on the first card, Shift+Tab from below on the last, and Tab from a
 * focused card that was scrolled away goes on to the card after it.
 */
export function drawnIndices(range: Range, focused: number, kept: readonly number[]): number[] {
  const indices = new Set(defaultRangeExtractor(range));
  const add = (index: number) => {
    if (index >= 0 && index < range.count) indices.add(index);
  };
  add(0);
  add(range.count - 1);
  if (focused >= 0) for (const index of [focused - 1, focused, focused + 1]) add(index);
  for (const index of kept) add(index);
  return [...indices].sort((a, b) => a - b);
}
