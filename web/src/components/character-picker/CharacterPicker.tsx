import * as Popover from '@radix-ui/react-popover';
import { PlusIcon, SearchIcon } from 'lucide-react';
import {
  useImperativeHandle,
  useRef,
  useState,
  type KeyboardEvent,
  type MouseEvent,
  type ReactNode,
  type Ref,
  type RefObject,
} from 'react';
import { useTranslation } from 'react-i18next';
import type { Character, CharacterType } from '../../api/types';
import { Badge, Button, buttonClasses, cn } from '../ui';
import {
  allowedCharacters,
  characterLabel,
  chosenCharacters,
  pickerCandidates,
  type AllowedCharacters,
} from './pickerLists';

/** Lets a table cell open the list from the keyboard. */
export interface CharacterPickerHandle {
  /** Opens the list with `text` as its search, or adds `text` to the search of the open list. */
  openWith: (text: string) => void;
}

export interface CharacterPickerProps {
  ref?: Ref<CharacterPickerHandle> | undefined;
  allCharacters: readonly Character[];
  selectedIds: readonly number[];
  onAdd: (id: number) => void;
  onRemove: (id: number) => void;
  /** Only characters of these types are shown and offered. */
  allowedTypes?: readonly CharacterType[] | undefined;
  /** With it, the list offers "Select all". */
  onSelectAll?: (() => void) | undefined;
  /** The small form of the scene table's cells. */
  compact?: boolean;
  /** Badges drawn with an outline (the staged characters of a table row). */
  copySelectedIds?: ReadonlySet<number> | undefined;
  onShiftClickBadge?: ((id: number) => void) | undefined;
  onBadgeMouseDown?: ((id: number) => void) | undefined;
}

// Unclipped: the name cuts itself off, and a clip of its own per badge costs every frame.
const badgeClassName = (copySelected: boolean) =>
  cn(
    'max-w-full cursor-default gap-1 overflow-visible pr-0.5',
    copySelected && 'outline-2 outline-offset-1 outline-primary outline-solid',
  );
const COMPACT_ADD = 'h-5 px-1 text-muted-foreground';
// Cut with an ellipsis by clipping, not by a hidden overflow: a box with a
// hidden overflow is a scroll container, which WebKit paints as a layer of
// its own, and a table's view holds dozens of badges in every scroll frame.
const BADGE_NAME = 'min-w-0 overflow-clip text-ellipsis whitespace-nowrap';

/** The chosen characters as badges with remove buttons, and an Add button with a searchable list. */
export function CharacterPicker({
  ref,
  allCharacters,
  selectedIds,
  onAdd,
  onRemove,
  allowedTypes,
  onSelectAll,
  compact = false,
  copySelectedIds,
  onShiftClickBadge,
  onBadgeMouseDown,
}: CharacterPickerProps) {
  const { t } = useTranslation();
  const [open, setOpen] = useState(false);
  const [search, setSearch] = useState('');
  const searchRef = useRef<HTMLInputElement>(null);
  const anchorRef = useRef<HTMLDivElement>(null);
  const addRef = useRef<HTMLButtonElement>(null);
  // Where the focus goes back to when a list opened from the keyboard closes.
  const returnFocus = useRef<HTMLElement | null>(null);
  const allowed = allowedCharacters(allCharacters, allowedTypes);
  const chosen = chosenCharacters(allowed, selectedIds);
  const canAdd = chosen.length < allowed.list.length;

  useImperativeHandle(
    ref,
    () => ({
      openWith: (text) => {
        if (!canAdd) return;
        if (open) {
          setSearch((current) => current + text);
          return;
        }
        returnFocus.current = document.activeElement instanceof HTMLElement ? document.activeElement : null;
        setSearch(text);
        setOpen(true);
      },
    }),
    [canAdd, open],
  );

  // In a table cell the buttons stay out of the tab order, so Tab moves from cell to cell.
  const tabIndex = compact ? -1 : undefined;

  if (chosen.length === 0 && allowed.list.length === 0) {
    return <span className="text-xs text-muted-foreground">{t('picker_no_characters')}</span>;
  }

  const pressBadge = (event: MouseEvent, id: number) => {
    if (event.shiftKey && onShiftClickBadge) {
      // Swallowed, so that the grid's selection stays as it is.
      event.preventDefault();
      event.stopPropagation();
      onShiftClickBadge(id);
      return;
    }
    onBadgeMouseDown?.(id);
  };

  const removeLabel = t('delete');

  const toggleByButton = () => {
    if (!open) {
      // Each opening by the Add button starts with an empty search, and gives the focus back to the button.
      returnFocus.current = null;
      setSearch('');
    }
    setOpen(!open);
  };

  // The closed picker is plain markup: a table draws thousands of them, and
  // only the one that opens sets up the popover.
  return (
    <>
      <div ref={anchorRef} className={cn('flex min-w-0 flex-wrap items-center', compact ? 'gap-1' : 'gap-1.5')}>
        {chosen.map((character) => (
          <Badge
            key={character.id}
            variant="secondary"
            data-character-badge={character.id}
            title={characterLabel(character)}
            className={badgeClassName(copySelectedIds?.has(character.id) ?? false)}
            onMouseDown={(event) => pressBadge(event, character.id)}
          >
            {compact ? (
              <>
                {character.role_number && <span className="text-muted-foreground">{character.role_number}</span>}
                <span className={BADGE_NAME}>{character.character_name}</span>
              </>
            ) : (
              <span className={BADGE_NAME}>{characterLabel(character)}</span>
            )}
            <button
              type="button"
              tabIndex={tabIndex}
              aria-label={`${removeLabel} ${character.character_name}`}
              // Its X is a background image, not an element (see qm-remove-mark).
              className="qm-remove-mark size-3.5 shrink-0 rounded-full hover:bg-foreground/10"
              // Neither the badge nor the cell sees this press.
              onMouseDown={(event) => event.stopPropagation()}
              onClick={() => onRemove(character.id)}
            />
          </Badge>
        ))}
        {canAdd && (
          <Button
            ref={addRef}
            variant="ghost"
            size={compact ? 'xs' : 'sm'}
            tabIndex={tabIndex}
            aria-haspopup="dialog"
            aria-expanded={open}
            data-state={open ? 'open' : 'closed'}
            className={cn(compact && COMPACT_ADD)}
            onClick={toggleByButton}
          >
            {/* In a table cell the plus is a background image, as the badges' X is. */}
            {compact ? <span aria-hidden="true" className="qm-add-mark size-3" /> : <PlusIcon />}
            {t('add')}
          </Button>
        )}
      </div>
      {open && (
        <PickerPopover
          anchorRef={anchorRef}
          addRef={addRef}
          searchRef={searchRef}
          returnFocus={returnFocus}
          compact={compact}
          onClose={() => setOpen(false)}
        >
          <PickerList
            allowed={allowed}
            selectedIds={selectedIds}
            compact={compact}
            searchRef={searchRef}
            search={search}
            onSearch={setSearch}
            onAdd={onAdd}
            onSelectAll={
              onSelectAll &&
              (() => {
                onSelectAll();
                setOpen(false);
              })
            }
          />
        </PickerPopover>
      )}
    </>
  );
}

export interface LightCharacterBadgesProps extends Pick<
  CharacterPickerProps,
  'allCharacters' | 'selectedIds' | 'allowedTypes' | 'copySelectedIds'
> {
  /** The texts of the Add button and of an empty list of characters. */
  addLabel: string;
  noCharactersLabel: string;
  /** The cell's box, which holds the badges itself (one element fewer in every light row). */
  boxClassName: string;
}

/**
 * A table cell's closed compact picker as plain markup, for rows drawn while
 * the table scrolls: the same badges and Add button, without their buttons'
 * behaviour or the picker's state.
 */
export function LightCharacterBadges({
  allCharacters,
  selectedIds,
  allowedTypes,
  copySelectedIds,
  addLabel,
  noCharactersLabel,
  boxClassName,
}: LightCharacterBadgesProps) {
  const allowed = allowedCharacters(allCharacters, allowedTypes);
  const chosen = chosenCharacters(allowed, selectedIds);
  if (chosen.length === 0 && allowed.list.length === 0) {
    return (
      <div className={boxClassName}>
        <span className="text-xs text-muted-foreground">{noCharactersLabel}</span>
      </div>
    );
  }
  return (
    // Lines packed at the top, as the live picker's own box lies at the top of the cell.
    <div className={cn(boxClassName, 'flex min-w-0 flex-wrap content-start items-center gap-1')}>
      {chosen.map((character) => (
        <Badge
          key={character.id}
          variant="secondary"
          className={badgeClassName(copySelectedIds?.has(character.id) ?? false)}
        >
          {character.role_number && <span className="text-muted-foreground">{character.role_number}</span>}
          <span className={BADGE_NAME}>{character.character_name}</span>
          <span className="qm-remove-mark size-3.5 shrink-0 rounded-full" />
        </Badge>
      ))}
      {chosen.length < allowed.list.length && (
        <span className={buttonClasses('ghost', 'xs', COMPACT_ADD)}>
          <span aria-hidden="true" className="qm-add-mark size-3" />
          {addLabel}
        </span>
      )}
    </div>
  );
}

interface PickerPopoverProps {
  anchorRef: RefObject<HTMLDivElement | null>;
  addRef: RefObject<HTMLButtonElement | null>;
  searchRef: RefObject<HTMLInputElement | null>;
  /** Where the focus goes on closing, when the list was opened from the keyboard. */
  returnFocus: RefObject<HTMLElement | null>;
  compact: boolean;
  onClose: () => void;
  children: ReactNode;
}

/** The open list's popover, anchored to the badge row. */
function PickerPopover({ anchorRef, addRef, searchRef, returnFocus, compact, onClose, children }: PickerPopoverProps) {
  const { t } = useTranslation();
  // A press elsewhere closes the list and leaves the focus where it went.
  const pressedOutside = useRef(false);
  const focusGivenBack = useRef(false);
  const giveFocusBack = () => {
    if (focusGivenBack.current) return;
    focusGivenBack.current = true;
    const back = returnFocus.current ?? (pressedOutside.current ? null : addRef.current);
    returnFocus.current = null;
    if (back?.isConnected) back.focus();
  };
  return (
    <Popover.Root open onOpenChange={(next) => next || onClose()}>
      <Popover.Anchor virtualRef={anchorRef} />
      <Popover.Portal>
        <Popover.Content
          aria-label={t('nav_characters')}
          align="start"
          sideOffset={4}
          className={cn(
            'z-50 rounded-lg bg-popover p-2 text-popover-foreground shadow-md ring-1 ring-foreground/10',
            compact ? 'w-56' : 'w-64',
          )}
          onOpenAutoFocus={(event) => {
            event.preventDefault();
            const field = searchRef.current;
            field?.focus();
            // Typing goes on after the text that opened the list.
            field?.setSelectionRange(field.value.length, field.value.length);
          }}
          onInteractOutside={(event) => {
            // The Add button closes the list itself.
            if (event.target instanceof Node && addRef.current?.contains(event.target)) event.preventDefault();
            else pressedOutside.current = true;
          }}
          // Escape gives the focus back within its own key handler: the list closes
          // later, and keys typed meanwhile (Tab to the next cell) must start from there.
          onEscapeKeyDown={giveFocusBack}
          onCloseAutoFocus={(event) => {
            event.preventDefault();
            giveFocusBack();
          }}
          // React passes events on through the portal to the picker's owner; presses
          // in the list are no presses on a table cell (which would take the focus and close it).
          onMouseDown={(event) => event.stopPropagation()}
          onDoubleClick={(event) => event.stopPropagation()}
        >
          {children}
        </Popover.Content>
      </Popover.Portal>
    </Popover.Root>
  );
}

interface PickerListProps {
  allowed: AllowedCharacters;
  selectedIds: readonly number[];
  compact: boolean;
  searchRef: RefObject<HTMLInputElement | null>;
  search: string;
  onSearch: (text: string) => void;
  onAdd: (id: number) => void;
  onSelectAll: (() => void) | undefined;
}

/** The search field and the candidates; the arrow keys move the highlight, Enter adds the highlighted one. */
function PickerList({
  allowed,
  selectedIds,
  compact,
  searchRef,
  search,
  onSearch,
  onAdd,
  onSelectAll,
}: PickerListProps) {
  const { t } = useTranslation();
  const [highlight, setHighlight] = useState(0);
  const { principals, extras } = pickerCandidates(allowed, selectedIds, search);
  const candidates = [...principals, ...extras];
  const highlightIndex = Math.min(highlight, candidates.length - 1);
  const highlighted = candidates[highlightIndex];

  const changeSearch = (text: string) => {
    onSearch(text);
    setHighlight(0);
  };

  const add = (id: number) => {
    onAdd(id);
    changeSearch('');
    searchRef.current?.focus();
  };

  const pressKey = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
      event.preventDefault();
      const step = event.key === 'ArrowDown' ? 1 : -1;
      setHighlight(Math.max(0, Math.min(candidates.length - 1, highlightIndex + step)));
    } else if (event.key === 'Enter') {
      event.preventDefault();
      if (highlighted) add(highlighted.id);
    }
  };

  const candidate = (character: Character) => (
    <button
      key={character.id}
      type="button"
      data-candidate={character.id}
      data-highlighted={character === highlighted || undefined}
      className={cn(
        'flex w-full min-w-0 items-baseline gap-1 rounded-md px-2 py-1 text-left text-sm hover:bg-muted',
        character === highlighted && 'bg-muted',
      )}
      // The focus stays in the search field, so typing goes on after an addition.
      onMouseDown={(event) => event.preventDefault()}
      onClick={() => add(character.id)}
    >
      {compact ? (
        <>
          {character.role_number && <span className="shrink-0 text-muted-foreground">{character.role_number}</span>}
          <span className="truncate">{character.character_name}</span>
          {character.actor_name && <span className="truncate text-muted-foreground">({character.actor_name})</span>}
        </>
      ) : (
        <span className="truncate">{characterLabel(character)}</span>
      )}
    </button>
  );

  const showSelectAll = !!onSelectAll && search === '' && allowed.list.length > 1;

  return (
    <>
      <div className="relative mb-2">
        <SearchIcon className="pointer-events-none absolute left-2 top-1/2 size-3.5 -translate-y-1/2 text-muted-foreground" />
        <input
          ref={searchRef}
          type="text"
          value={search}
          onChange={(event) => changeSearch(event.target.value)}
          onKeyDown={pressKey}
          placeholder={t('picker_search')}
          className="h-7 w-full rounded-md border border-input bg-transparent pl-7 pr-2 text-sm outline-none focus-visible:border-ring"
        />
      </div>
      <div className={cn('overflow-y-auto', compact ? 'max-h-48' : 'max-h-56')}>
        {showSelectAll && (
          <button
            type="button"
            className="w-full rounded-md px-2 py-1 text-left text-sm font-medium hover:bg-muted"
            onClick={onSelectAll}
          >
            {t('bulk_export_select_all')}
          </button>
        )}
        {principals.length > 0 && (
          <>
            <p className="px-2 pb-0.5 pt-1 text-xs font-medium text-muted-foreground">{t('char_principals')}</p>
            {principals.map(candidate)}
          </>
        )}
        {extras.length > 0 && (
          <>
            <p className="px-2 pb-0.5 pt-1 text-xs font-medium text-muted-foreground">{t('char_extras')}</p>
            {extras.map(candidate)}
          </>
        )}
        {principals.length === 0 && extras.length === 0 && (
          <p className="py-2 text-center text-xs text-muted-foreground">{t('picker_no_matches')}</p>
        )}
      </div>
    </>
  );
}
