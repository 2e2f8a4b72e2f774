import { useLayoutEffect, type RefObject } from 'react';

/**
 * While focused the text area is as high as its content, redone after every
 * change of the text; unfocused it drops that height and fills its cell again.
 */
export function useGrowingTextArea(ref: RefObject<HTMLTextAreaElement | null>, focused: boolean, text: string): void {
  useLayoutEffect(() => {
    const area = ref.current;
    if (!area) return;
    if (!focused) {
      area.style.height = '';
      return;
    }
    // Collapse first so the content height is measured, not the current box.
    area.style.height = 'auto';
    area.style.height = `${area.scrollHeight}px`;
  }, [ref, focused, text]);
}
