import { describe, expect, it } from 'vitest';
import { suggestNextValue } from './suggestNextValue';

describe('suggestNextValue', () => {
  it.each([
    ['07', '08'],
    ['A9', 'A10'],
    ['99', '100'],
    ['009', '010'],
    ['1.9', '1.10'],
    [' 12 ', '13'],
    ['12B7', '12B8'],
    ['S 019', 'S 020'],
    ['90071992547409919', '90071992547409920'],
  ])('%j → %j', (text, next) => {
    expect(suggestNextValue(text)).toBe(next);
  });

  it.each(['12A', '', '   ', 'ABC'])('%j gives none', (text) => {
    expect(suggestNextValue(text)).toBeNull();
  });
});
