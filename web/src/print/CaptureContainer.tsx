// Where the PDF pages are rendered for capture: laid out normally (the
// renderer copies what is drawn, so it must not be hidden), but off-screen,
// out of the pointer's way and out of the accessibility tree.
import type { ReactNode, Ref } from 'react';

export function CaptureContainer({ ref, children }: { ref: Ref<HTMLDivElement>; children?: ReactNode }) {
  return (
    <div
      ref={ref}
      aria-hidden="true"
      data-capture-container=""
      style={{ position: 'absolute', left: -9999, top: 0, pointerEvents: 'none' }}
    >
      {children}
    </div>
  );
}
