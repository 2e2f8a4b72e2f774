import { useEffect, useLayoutEffect, useRef, useState } from 'react';
import { cn } from '../ui';
import { CellPickList, PickEntry } from './CellPickList';
import { useGridContext } from './GridContext';
import { closedList, listAfterTyping, suggestKeyDown, suggestMatches, type SuggestListState } from './suggestList';
import { useCommitOnRemoval, useLocalCellValue } from './useLocalCellValue';

export interface SuggestCellProps {
  value: string;
  onChange: (text: string) => void;
  rowIndex: number;
  colIndex: number;
  /** The texts offered in the pick list. */
  options: readonly string[];
  /** The grid's suggestion for this cell, or none. */
  placeholder?: string | null | undefined;
  disabled?: boolean;
  /** Told of every keystroke's text, before the text is committed on leaving. */
  onType?: ((text: string) => void) | undefined;
}

// What the field and its invisible copy share, so that both wrap at the same places.
const WRAPPED_TEXT = 'whitespace-pre-wrap break-words py-0.5 text-sm';

/** A text cell with a filtered pick list of known texts (locations and their details). */
export function SuggestCell({
  value,
  onChange,
  rowIndex,
  colIndex,
  options,
  placeholder,
  disabled = false,
  onType,
}: SuggestCellProps) {
  const grid = useGridContext();
  const { local, setLocal, localRef } = useLocalCellValue(value);
  useCommitOnRemoval(localRef, value, onChange);
  const [list, setList] = useState<SuggestListState>(closedList);
  const [focused, setFocused] = useState(false);
  const listRef = useRef<HTMLDivElement>(null);
  const unfocusTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => () => clearTimeout(unfocusTimer.current), []);

  const hasList = options.length > 0 && !disabled;
  const open = hasList && list.open;

  useLayoutEffect(() => {
    if (!open) return;
    listRef.current?.querySelector('[data-highlighted]')?.scrollIntoView?.({ block: 'nearest' });
  }, [open, list.highlight]);

  const choose = (option: string) => {
    setLocal(option);
    onChange(option);
    setList(closedList);
  };

  // Made only while the list is open.
  const renderList = () => {
    const matches = suggestMatches(options, local);
    return (
      <div ref={listRef}>
        {matches.length === 0 ? (
          <div className="px-2 py-1 text-xs text-muted-foreground">No matches</div>
        ) : (
          matches.map((option, i) => (
            <PickEntry
              key={`${i}:${option}`}
              className="text-sm"
              highlighted={i === list.highlight}
              onHighlight={() => setList({ open: true, highlight: i })}
              onChoose={() => choose(option)}
            >
              {option}
            </PickEntry>
          ))
        )}
      </div>
    );
  };

  return (
    // The text area and an invisible copy of its text share one grid cell: the
    // copy wraps like the field and gives it, and so the row, the height of the
    // whole text, focused or not, without measuring anything. A suggestion
    // shown in an empty cell stays on one line.
    <div className={cn('group relative grid h-full', hasList && 'pr-6')}>
      <span aria-hidden="true" className={cn(WRAPPED_TEXT, 'invisible col-start-1 row-start-1')}>
        {`${local}\u200b`}
      </span>
      <textarea
        data-row={rowIndex}
        data-col={colIndex}
        aria-label={grid?.columnName(colIndex)}
        rows={1}
        value={local}
        placeholder={placeholder ?? undefined}
        disabled={disabled}
        title={focused ? undefined : local || undefined}
        onChange={(event) => {
          const text = event.target.value;
          setLocal(text);
          onType?.(text);
          setList(listAfterTyping(options, text));
        }}
        onFocus={() => {
          clearTimeout(unfocusTimer.current);
          setFocused(true);
        }}
        onBlur={() => {
          onChange(localRef.current);
          setList(closedList);
          unfocusTimer.current = setTimeout(() => setFocused(false), 0);
        }}
        onKeyDown={(event) => {
          const text = localRef.current;
          const outcome = suggestKeyDown(event.key, list, suggestMatches(options, text), text, placeholder);
          if (outcome.preventDefault) event.preventDefault();
          if (outcome.list !== list) setList(outcome.list);
          const { action } = outcome;
          if (action.kind === 'choose') {
            choose(action.option);
          } else if (action.kind === 'moveDown') {
            if (action.commit !== null) {
              setLocal(action.commit);
              onChange(action.commit);
            }
            grid?.focusRowBelow(rowIndex, colIndex);
          }
        }}
        className={cn(
          WRAPPED_TEXT,
          'col-start-1 row-start-1 block min-h-7 w-full resize-none overflow-hidden bg-transparent outline-none',
          'placeholder:italic placeholder:text-muted-foreground/40 focus:bg-primary/5',
          'disabled:cursor-not-allowed disabled:opacity-40',
        )}
      />
      {hasList && (
        <CellPickList
          open={open}
          onOpenChange={(next) => setList(next ? { open: true, highlight: 0 } : closedList)}
          onToggle={() => setList(open ? closedList : { open: true, highlight: 0 })}
          listClassName="max-w-[16rem]"
          maxHeightPx={192}
        >
          {renderList}
        </CellPickList>
      )}
    </div>
  );
}

export interface LightSuggestCellProps {
  value: string;
  placeholder?: string | null | undefined;
  disabled?: boolean;
  /** Whether the live cell has a pick list (and keeps room for its button). */
  hasList: boolean;
}

/** The suggest cell of a light row: its text wrapped as the field wraps it, at the same height. */
export function LightSuggestCell({ value, placeholder, disabled = false, hasList }: LightSuggestCellProps) {
  // One element where the live cell has four: the box of the field's grid, holding the copy's text.
  return (
    <div
      className={cn(
        WRAPPED_TEXT,
        value === '' ? 'h-7 overflow-clip italic text-muted-foreground/40' : 'h-full min-h-7',
        hasList && 'pr-6',
        disabled && 'opacity-40',
      )}
    >
      {value === '' ? (placeholder ?? '') : `${value}\u200b`}
    </div>
  );
}
