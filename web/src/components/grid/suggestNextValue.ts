/**
 * The next number of a running sequence (07 → 08, A9 → A10, 1.9 → 1.10),
 * keeping the zero padding of the old digits; null when the text does not end
 * in a digit.
 */
export function suggestNextValue(text: string): string | null {
  const trimmed = text.trim();
  // The lazy prefix leaves the whole digit run to the second group.
  const match = /^(.*?)([0-9]+)$/s.exec(trimmed);
  if (!match) return null;
  const prefix = match[1] ?? '';
  const digits = match[2] ?? '';
  // BigInt keeps long runs exact.
  const next = (BigInt(digits) + 1n).toString();
  return prefix + next.padStart(digits.length, '0');
}
