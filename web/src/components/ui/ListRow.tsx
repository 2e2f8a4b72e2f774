import type { ComponentProps, ReactNode } from 'react';
import { cn } from './cn';

export interface ListRowProps extends Omit<ComponentProps<'div'>, 'content'> {
  identifier?: ReactNode;
  content: ReactNode;
  actions?: ReactNode;
}

/**
 * A press anywhere runs onClick, on an action too unless the action stops it.
 * A row that opens something holds its content in a button, so that it takes
 * the focus and opens with Enter or Space like any control; its actions stay
 * beside that button rather than inside it.
 */
export function ListRow({ identifier, content, actions, className, onClick, ...props }: ListRowProps) {
  return (
    // eslint-disable-next-line jsx-a11y/click-events-have-key-events, jsx-a11y/no-static-element-interactions -- the mouse's shortcut: the row's own button takes the keyboard
    <div
      className={cn('group/row flex cursor-pointer items-center gap-3 rounded-md border px-3 py-2', className)}
      onClick={onClick}
      {...props}
    >
      {identifier !== undefined && <div className="shrink-0">{identifier}</div>}
      {onClick ? (
        <button
          type="button"
          className="block min-w-0 flex-1 cursor-pointer rounded-sm text-left outline-none focus-visible:ring-[3px] focus-visible:ring-ring/50"
        >
          {content}
        </button>
      ) : (
        <div className="min-w-0 flex-1">{content}</div>
      )}
      {actions !== undefined && (
        <div className="flex shrink-0 items-center gap-1 opacity-0 transition-opacity group-hover/row:opacity-100 focus-within:opacity-100">
          {actions}
        </div>
      )}
    </div>
  );
}
