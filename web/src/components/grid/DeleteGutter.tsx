import type { VirtualItem } from '@tanstack/react-virtual';
import { Trash2 } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { Button, cn } from '../ui';

export interface DeleteGutterProps {
  /** The drawn rows; their offsets are inside the scroll container, header included. */
  items: readonly VirtualItem[];
  scrollOffset: number;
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
  scrollOffset,
  hoveredRow,
  focusedRow,
  hasText,
  dataIndexOf,
  onDeleteRow,
}: DeleteGutterProps) {
  const { t } = useTranslation();
  return (
    <div className="relative w-7 shrink-0 overflow-hidden">
      {items.map((item) => {
        if (!hasText(item.index)) return null;
        const shown = item.index === hoveredRow || item.index === focusedRow;
        const dataRow = dataIndexOf(item.index);
        return (
          <div
            key={item.key}
            className={cn(
              'absolute inset-x-0 flex items-center justify-center transition-opacity',
              shown ? 'opacity-100' : 'pointer-events-none opacity-0',
            )}
            style={{ top: item.start - scrollOffset, height: item.size }}
          >
            <Button
              variant="ghost"
              size="icon-sm"
              tabIndex={-1}
              aria-label={t('delete')}
              className="text-muted-foreground hover:text-destructive"
              onClick={() => onDeleteRow(dataRow)}
            >
              <Trash2 size={14} />
            </Button>
          </div>
        );
      })}
    </div>
  );
}
