import { autoUpdate, FloatingPortal, offset, size, useDismiss, useFloating, useInteractions } from '@floating-ui/react';
import { useLayoutEffect, useRef, type ReactNode, type RefObject } from 'react';
import { cn } from '../ui';

export interface CellPickListProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  /** The button was clicked. */
  onToggle: () => void;
  /** Tooltip and accessible label of the button. */
  label?: string | undefined;
  /** Width limits of the list. */
  listClassName: string;
  /** Height limit of the list; it never reaches past the window either. */
  maxHeightPx?: number | undefined;
  /** The list's entries, asked for only while it is open (every cell of a table has a pick list). */
  children: () => ReactNode;
}

/**
 * The small button at a cell's top right corner and the floating list it
 * opens. Neither takes the focus, so typing goes on in the cell's field. The
 * button is there only while the pointer is over the surrounding `group` or the list is open.
 * Only an open list sets up its positioning and dismissal: every cell of a
 * table has a closed one.
 */
export function CellPickList({
  open,
  onOpenChange,
  onToggle,
  label,
  listClassName,
  maxHeightPx,
  children,
}: CellPickListProps) {
  const buttonRef = useRef<HTMLButtonElement>(null);
  return (
    <>
      <button
        ref={buttonRef}
        type="button"
        tabIndex={-1}
        aria-label={label}
        title={label}
        aria-haspopup="listbox"
        aria-expanded={open}
        className={cn(
          // Its chevron is a background image, not an element: every cell of every drawn row has one.
          'qm-chevron-mark absolute right-0.5 top-0.5 size-5 rounded-sm hover:bg-muted',
          // Hidden ones take no box.
          open ? 'block' : 'hidden group-hover:block',
        )}
        onMouseDown={(event) => event.preventDefault()}
        onClick={onToggle}
      />
      {open && (
        <FloatingPickList
          buttonRef={buttonRef}
          onOpenChange={onOpenChange}
          listClassName={listClassName}
          maxHeightPx={maxHeightPx ?? Infinity}
        >
          {children}
        </FloatingPickList>
      )}
    </>
  );
}

interface FloatingPickListProps extends Pick<CellPickListProps, 'onOpenChange' | 'listClassName' | 'children'> {
  buttonRef: RefObject<HTMLButtonElement | null>;
  maxHeightPx: number;
}

function FloatingPickList({ buttonRef, onOpenChange, listClassName, maxHeightPx, children }: FloatingPickListProps) {
  const { refs, floatingStyles, context } = useFloating({
    open: true,
    onOpenChange,
    placement: 'bottom-start',
    whileElementsMounted: autoUpdate,
    middleware: [
      offset(2),
      size({
        apply({ rects, availableHeight, elements }) {
          elements.floating.style.minWidth = `${rects.reference.width}px`;
          elements.floating.style.maxHeight = `${Math.max(0, Math.min(availableHeight, maxHeightPx))}px`;
        },
      }),
    ],
  });
  useLayoutEffect(() => refs.setReference(buttonRef.current), [refs, buttonRef]);
  // Keys stay with the cell's own handling; a press outside closes the list.
  const dismiss = useDismiss(context, { escapeKey: false });
  const { getFloatingProps } = useInteractions([dismiss]);

  return (
    <FloatingPortal>
      <div
        ref={refs.setFloating}
        role="listbox"
        style={floatingStyles}
        className={cn(
          'z-50 w-max overflow-y-auto rounded-md bg-popover p-1 text-popover-foreground shadow-md ring-1 ring-foreground/10',
          listClassName,
        )}
        {...getFloatingProps({
          // A press inside the list keeps the focus in the cell and is no press on a grid cell.
          onMouseDown: (event) => {
            event.preventDefault();
            event.stopPropagation();
          },
        })}
      >
        {children()}
      </div>
    </FloatingPortal>
  );
}

export interface PickEntryProps {
  highlighted?: boolean;
  onChoose: () => void;
  onHighlight?: () => void;
  className?: string;
  children: ReactNode;
}

/** One entry of a cell's pick list. */
export function PickEntry({ highlighted = false, onChoose, onHighlight, className, children }: PickEntryProps) {
  return (
    <div
      role="option"
      aria-selected={highlighted}
      data-highlighted={highlighted ? '' : undefined}
      className={cn(
        'cursor-pointer truncate rounded-sm px-2 py-1 hover:bg-accent hover:text-accent-foreground',
        highlighted && 'bg-accent text-accent-foreground',
        className,
      )}
      onMouseEnter={onHighlight}
      onClick={onChoose}
    >
      {children}
    </div>
  );
}
