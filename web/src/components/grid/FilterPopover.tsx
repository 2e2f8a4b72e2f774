import * as Popover from '@radix-ui/react-popover';
import { useRef, useState, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { Badge, Button, cn } from '../ui';

export interface FilterPopoverProps {
  triggerIcon?: ReactNode;
  triggerLabel: string;
  selectedCount: number;
  /** The popover's width class. */
  widthClass: string;
  /** Draws the list for the current search text. */
  renderList: (search: string) => ReactNode;
  onClear: () => void;
  clearIcon?: ReactNode;
}

/** The trigger, searchable checklist and clear button shared by the scene views' filters. */
export function FilterPopover({
  triggerIcon,
  triggerLabel,
  selectedCount,
  widthClass,
  renderList,
  onClear,
  clearIcon,
}: FilterPopoverProps) {
  const { t } = useTranslation();
  const [open, setOpen] = useState(false);
  // Kept while the filter is mounted, also across closing and opening.
  const [search, setSearch] = useState('');
  const searchRef = useRef<HTMLInputElement>(null);

  return (
    <div className="flex items-center gap-2">
      <Popover.Root open={open} onOpenChange={setOpen}>
        <Popover.Trigger asChild>
          <Button variant="outline" size="sm" className="text-muted-foreground">
            {triggerIcon}
            {triggerLabel}
            {selectedCount > 0 && (
              <Badge variant="secondary" className="text-xs">
                {selectedCount}
              </Badge>
            )}
          </Button>
        </Popover.Trigger>
        <Popover.Portal>
          <Popover.Content
            aria-label={triggerLabel}
            align="start"
            sideOffset={4}
            className={cn(
              'z-50 rounded-lg bg-popover p-2 text-popover-foreground shadow-md ring-1 ring-foreground/10',
              widthClass,
            )}
            onOpenAutoFocus={(event) => {
              event.preventDefault();
              searchRef.current?.focus();
            }}
          >
            <input
              ref={searchRef}
              type="text"
              value={search}
              onChange={(event) => setSearch(event.target.value)}
              placeholder={t('picker_search')}
              className="mb-2 h-7 w-full rounded-md border border-input bg-transparent px-2 text-sm outline-none focus-visible:border-ring"
            />
            <div className="max-h-56 overflow-y-auto">{renderList(search)}</div>
          </Popover.Content>
        </Popover.Portal>
      </Popover.Root>
      {selectedCount > 0 && (
        <Button variant="ghost" size="sm" className="text-muted-foreground" onClick={onClear}>
          {clearIcon}
          {t('scenes_filter_clear')}
        </Button>
      )}
    </div>
  );
}

export function NoMatches() {
  const { t } = useTranslation();
  return <p className="py-2 text-center text-xs text-muted-foreground">{t('picker_no_matches')}</p>;
}

export function CheckLine({
  checked,
  onToggle,
  children,
}: {
  checked: boolean;
  onToggle: () => void;
  children: ReactNode;
}) {
  // The whole line is the box's label, so a click anywhere on it toggles.
  return (
    <label className="flex cursor-pointer items-center gap-2 rounded-md px-1 py-1 text-sm hover:bg-muted">
      <input type="checkbox" checked={checked} onChange={onToggle} className="shrink-0" />
      <span className="min-w-0 truncate">{children}</span>
    </label>
  );
}
