import { ChevronDown, ChevronUp } from 'lucide-react';
import { memo, type RefObject } from 'react';
import { cn } from '../ui';

export interface SortState {
  column: number;
  direction: 'asc' | 'desc';
}

export interface GridHeaderProps {
  headerRef: RefObject<HTMLDivElement | null>;
  headers: readonly string[];
  hiddenColumns: ReadonlySet<number>;
  collapsedColumns: ReadonlySet<number>;
  sortableColumns?: ReadonlySet<number> | undefined;
  sortState?: SortState | null | undefined;
  onToggleSort?: ((col: number) => void) | undefined;
  onColumnCollapseToggle?: ((col: number) => void) | undefined;
}

/**
 * The sticky header row: "#", then each drawn column with its sort and collapse
 * controls. Drawn again only when its own inputs change, not on every scroll.
 */
export const GridHeader = memo(function GridHeader({
  headerRef,
  headers,
  hiddenColumns,
  collapsedColumns,
  sortableColumns,
  sortState,
  onToggleSort,
  onColumnCollapseToggle,
}: GridHeaderProps) {
  return (
    <div ref={headerRef} role="rowgroup" className="sticky top-0 z-10 bg-muted">
      <div role="row" className="grid border-b [grid-template-columns:var(--grid-columns)]">
        <div role="columnheader" className="flex items-center justify-center py-2 font-medium text-muted-foreground">
          #
        </div>
        {headers.map((header, col) => {
          if (hiddenColumns.has(col)) return null;
          const collapsed = collapsedColumns.has(col);
          const sorted = sortState?.column === col ? sortState.direction : null;
          const sortable = !collapsed && !!sortableColumns?.has(col) && !!onToggleSort;
          return (
            <div
              key={col}
              role="columnheader"
              title={header}
              aria-sort={sorted === 'asc' ? 'ascending' : sorted === 'desc' ? 'descending' : undefined}
              className={cn(
                'relative flex min-w-0 items-center px-2 py-2 text-left',
                sortable && 'cursor-pointer hover:bg-foreground/5',
              )}
              onClick={sortable ? () => onToggleSort?.(col) : undefined}
            >
              <div
                className={cn(
                  'flex min-w-0 items-center gap-1',
                  sorted ? 'font-semibold text-foreground' : 'font-medium',
                  collapsed && 'invisible pointer-events-none',
                )}
              >
                <span className="truncate">{header}</span>
                {sorted === 'asc' && <ChevronUp size={14} className="shrink-0" />}
                {sorted === 'desc' && <ChevronDown size={14} className="shrink-0" />}
              </div>
              {onColumnCollapseToggle && (
                <div
                  role="separator"
                  aria-orientation="vertical"
                  aria-label={`Toggle ${header} column`}
                  title={`Toggle ${header}`}
                  className={cn(
                    'absolute inset-y-0 right-0 cursor-pointer hover:bg-foreground/10',
                    collapsed ? 'w-3' : 'w-2',
                  )}
                  onClick={(event) => {
                    event.preventDefault();
                    event.stopPropagation();
                    onColumnCollapseToggle(col);
                  }}
                />
              )}
            </div>
          );
        })}
      </div>
    </div>
  );
});
