import { twMerge } from 'tailwind-merge';

type ClassValue = string | false | null | undefined;

/** Joins class names; where two utilities set the same property, the later one wins. */
export function cn(...classes: ClassValue[]): string {
  return twMerge(classes.filter(Boolean).join(' '));
}

// Shared by every control: the keyboard-focus ring and the invalid state.
export const focusRing = 'outline-none focus-visible:border-ring focus-visible:ring-[3px] focus-visible:ring-ring/50';
export const invalidRing =
  'aria-invalid:border-destructive aria-invalid:ring-[3px] aria-invalid:ring-destructive/20 dark:aria-invalid:ring-destructive/40';
