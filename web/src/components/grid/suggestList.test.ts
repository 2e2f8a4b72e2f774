import { describe, expect, it } from 'vitest';
import {
  closedList,
  listAfterTyping,
  suggestKeyDown,
  suggestMatches,
  type SuggestKeyOutcome,
  type SuggestListState,
} from './suggestList';

const options = ['Paris', 'Parkhaus', 'Berlin'];

describe('suggestMatches and typing', () => {
  it('matches by containment, ignoring case, in the options order', () => {
    expect(suggestMatches(options, 'AR')).toEqual(['Paris', 'Parkhaus']);
    expect(suggestMatches(options, '')).toEqual(options);
    expect(suggestMatches(options, 'x')).toEqual([]);
  });

  it.each([
    ['par', { open: true, highlight: 0 }],
    ['paris', closedList],
    ['pari', { open: true, highlight: 0 }],
    ['zzz', closedList],
  ])('typing %j', (text, list) => {
    expect(listAfterTyping(options, text)).toEqual(list);
  });
});

describe('suggestKeyDown', () => {
  /** Runs keys in order from a typed text, as the cell would. */
  function press(text: string, keys: string[], placeholder: string | null = null) {
    const matches = suggestMatches(options, text);
    let list: SuggestListState = listAfterTyping(options, text);
    let last: SuggestKeyOutcome = { list, preventDefault: false, action: { kind: 'none' } };
    for (const key of keys) {
      last = suggestKeyDown(key, list, matches, text, placeholder);
      list = last.list;
    }
    return last;
  }

  it('par, ArrowDown, Enter chooses Parkhaus', () => {
    expect(press('par', ['ArrowDown', 'Enter']).action).toEqual({ kind: 'choose', option: 'Parkhaus' });
  });

  it('the highlight stops at both ends of the matches', () => {
    expect(press('par', ['ArrowDown', 'ArrowDown', 'ArrowDown']).list).toEqual({ open: true, highlight: 1 });
    expect(press('par', ['ArrowDown', 'ArrowUp', 'ArrowUp']).list).toEqual({ open: true, highlight: 0 });
  });

  it('paris closes the list; ArrowDown opens it again on the one match', () => {
    const outcome = press('paris', ['ArrowDown']);
    expect(outcome.list).toEqual({ open: true, highlight: 0 });
    expect(press('paris', ['ArrowDown', 'Enter']).action).toEqual({ kind: 'choose', option: 'Paris' });
  });

  it('a highlight beyond the matches chooses the last match', () => {
    const outcome = suggestKeyDown('Enter', { open: true, highlight: 5 }, ['Paris', 'Parkhaus'], 'par', null);
    expect(outcome.action).toEqual({ kind: 'choose', option: 'Parkhaus' });
  });

  it('Escape closes an open list and is left alone with a closed one', () => {
    expect(press('par', ['Escape'])).toMatchObject({ list: closedList, preventDefault: true });
    expect(press('zzz', ['Escape']).preventDefault).toBe(false);
    expect(press('zzz', ['ArrowUp']).preventDefault).toBe(false);
  });

  it.each([
    ['', 'Paris', 'Paris'],
    ['', null, null],
    ['zzz', 'Paris', null],
  ])(
    'Enter with the list closed on %j and placeholder %j moves down, committing %j first',
    (text, placeholder, commit) => {
      const outcome = suggestKeyDown('Enter', closedList, suggestMatches(options, text), text, placeholder);
      expect(outcome).toMatchObject({ preventDefault: true, action: { kind: 'moveDown', commit } });
    },
  );
});
