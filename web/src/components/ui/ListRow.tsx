import type { ComponentProps, ReactNode } from 'react';
import { cn } from './cn';

export interface ListRowProps extends Omit<ComponentProps<'div'>, 'content'> {
  identifier?: ReactNode;
  content: ReactNode;
  actions?: ReactNode;
}

/** A press anywhere runs onClick, on an action too unless the action stops it. */
export function ListRow({ identifier, content, actions, className, ...props }: ListRowProps) {
  return (
    <div
      className={cn('group/row flex cursor-pointer items-center gap-3 rounded-md border px-3 py-2', className)}
      {...props}
    >
      {identifier !== undefined && <div className="shrink-0">{identifier}</div>}
      <div className="min-w-0 flex-1">{content}</div>
      {actions !== undefined && (
        <div className="flex shrink-0 items-center gap-1 opacity-0 transition-opacity group-hover/row:opacity-100 focus-within:opacity-100">
          {actions}
        </div>
      )}
    </div>
  );
}
