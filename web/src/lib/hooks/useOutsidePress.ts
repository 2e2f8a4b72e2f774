import { useEffect, type RefObject } from 'react';

/**
 * Floating layers live in portals outside the owner's element, yet a press in
 * them (a select list, a suggestion list, a popover, a dialog) belongs to the
 * owner's work, so it is not a press outside.
 */
const floatingLayerSelector = [
  '[data-radix-popper-content-wrapper]',
  '[data-floating-ui-portal]',
  '[role="listbox"]',
  '[role="dialog"]',
  '[role="alertdialog"]',
  '[data-dismissable-layer]',
].join(',');

export function isInFloatingLayer(target: EventTarget | null): boolean {
  const element = target instanceof Element ? target : target instanceof Node ? target.parentElement : null;
  return element?.closest(floatingLayerSelector) != null;
}

/** Calls `onOutsidePress` on every pointer press outside `ref`'s element while mounted. */
export function useOutsidePress(ref: RefObject<HTMLElement | null>, onOutsidePress: () => void): void {
  useEffect(() => {
    const listener = (event: PointerEvent) => {
      const target = event.target;
      if (target instanceof Node && ref.current?.contains(target)) return;
      if (isInFloatingLayer(target)) return;
      onOutsidePress();
    };
    // Capture phase: the owner hears of the press before whatever was pressed reacts to it.
    document.addEventListener('pointerdown', listener, true);
    return () => document.removeEventListener('pointerdown', listener, true);
  }, [ref, onOutsidePress]);
}
