import type { VirtualItem } from '@tanstack/react-virtual';
import { Trash2 } from 'lucide-react';
import { memo, useLayoutEffect, useRef, type RefObject } from 'react';
import { useTranslation } from 'react-i18next';
import { Button, cn } from '../ui';

export interface DeleteGutterProps {
  /** The drawn rows; their offsets are inside the scroll container, header included. */
  items: readonly VirtualItem[];
  /** The grid's scroll container, whose vertical scrolling the gutter follows. */
  scrollRef: RefObject<HTMLElement | null>;
  hoveredRow: number | null;
  focusedRow: number | null;
  /** Whether the row at a display position has a non-blank text cell. */
  hasText: (position: number) => boolean;
  dataIndexOf: (position: number) => number;
  onDeleteRow: (dataRow: number) => void;
}

/** A delete button beside each row with text, shown while the row is hovered or focused. */
export function DeleteGutter({
  items,
  scrollRef,
  hoveredRow,
  focusedRow,
  hasText,
  dataIndexOf,
  onDeleteRow,
}: DeleteGutterProps) {
  const { t } = useTranslation();
  const label = t('delete');
  const stripRef = useRef<HTMLDivElement>(null);

  // The buttons stay where their rows are in the scrolled content; only the
  // strip holding them moves with the grid's scrolling, written at each
  // scroll without drawing anything again.
  useLayoutEffect(() => {
    const scroller = scrollRef.current;
    const strip = stripRef.current;
    if (!scroller || !strip) return;
    const follow = () => {
      strip.style.transform = `translateY(${-scroller.scrollTop}px)`;
    };
    follow();
    scroller.addEventListener('scroll', follow, { passive: true });
    return () => scroller.removeEventListener('scroll', follow);
  }, [scrollRef]);

  return (
    <div className="relative w-7 shrink-0 overflow-hidden">
      <div ref={stripRef} className="absolute inset-x-0 top-0">
        {items.map((item) => {
          if (!hasText(item.index)) return null;
          return (
            <GutterButton
              key={item.key}
              top={item.start}
              height={item.size}
              shown={item.index === hoveredRow || item.index === focusedRow}
              dataRow={dataIndexOf(item.index)}
              label={label}
              onDeleteRow={onDeleteRow}
            />
          );
        })}
      </div>
    </div>
  );
}

interface GutterButtonProps {
  top: number;
  height: number;
  shown: boolean;
  dataRow: number;
  label: string;
  onDeleteRow: (dataRow: number) => void;
}

const GutterButton = memo(function GutterButton({
  top,
  height,
  shown,
  dataRow,
  label,
  onDeleteRow,
}: GutterButtonProps) {
  return (
    <div
      className={cn(
        'absolute inset-x-0 flex items-center justify-center transition-opacity',
        shown ? 'opacity-100' : 'pointer-events-none opacity-0',
      )}
      style={{ top, height }}
    >
      <Button
        variant="ghost"
        size="icon-sm"
        tabIndex={-1}
        aria-label={label}
        className="text-muted-foreground hover:text-destructive"
        onClick={() => onDeleteRow(dataRow)}
      >
        {/* A hidden slot draws nothing: every drawn row with text has one. */}
        {shown && <Trash2 size={14} />}
      </Button>
    </div>
  );
});
