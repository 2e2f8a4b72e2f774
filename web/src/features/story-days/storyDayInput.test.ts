import { describe, expect, it } from 'vitest';
import { storyDay } from '../../test/locationRecords';
import { buildStoryDayInput, nextDayNumber, sortDays } from './storyDayInput';

const fields = (number: string, title = '', date = '', notes = '') => ({ number, title, date, notes });

describe('story day input', () => {
  it.each([
    [[], 1],
    [[1, 2, 5], 6],
    [[5, 1], 6],
  ])('with days numbered %j the next number is %i', (numbers, expected) => {
    expect(nextDayNumber(numbers.map((n, i) => storyDay(i + 1, n)))).toBe(expected);
  });

  it('sorts by number on a copy, days sharing a number in the order received', () => {
    const days = [storyDay(1, 3), storyDay(2, 1), storyDay(3, 3), storyDay(4, 2)];
    expect(sortDays(days).map((d) => d.id)).toEqual([2, 4, 1, 3]);
    expect(days.map((d) => d.id)).toEqual([1, 2, 3, 4]);
  });

  it.each([
    ['4', 4],
    [' 12 ', 12],
    ['', 9],
    ['0', 9],
    ['-3', 9],
    ['2.5', 9],
    ['abc', 9],
  ])('the number text %j gives day %i', (text, expected) => {
    expect(buildStoryDayInput(fields(text), 9).day_number).toBe(expected);
  });

  it('trims texts, sends blanks as null, and names the id only for an existing day', () => {
    const created = buildStoryDayInput(fields('1', '  The storm  ', '   ', ''), 2);
    expect(created).toEqual({ day_number: 1, title: 'The storm', date: null, notes: null });
    expect('id' in created).toBe(false);
    expect(buildStoryDayInput(fields('3', 'a  b', 'Mon Jan 5', ' late '), 2, 7)).toEqual({
      id: 7,
      day_number: 3,
      title: 'a  b',
      date: 'Mon Jan 5',
      notes: 'late',
    });
  });
});
