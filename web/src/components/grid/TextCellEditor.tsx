import type { KeyboardEvent } from 'react';
import { cn } from '../ui';
import type { CellTextAccess } from './useGridKeyboard';
import { readFromOneLine, shownOnOneLine } from './oneLineText';
import { useCommitOnRemoval, useLocalCellValue } from './useLocalCellValue';

export interface TextCellEditorProps {
  value: string;
  /** Called on every loss of focus, changed or not. */
  onCommit: (dataRow: number, col: number, text: string) => void;
  dataRow: number;
  col: number;
  collapsed: boolean;
  selected: boolean;
  onFocus: () => void;
  onKeyDown: (event: KeyboardEvent<HTMLInputElement>, text: CellTextAccess) => void;
  placeholder?: string | null | undefined;
  /** The column's name, as the field's accessible name. */
  label?: string | undefined;
}

/** The grid's default cell: a one-line field over a local copy of the text. */
export function TextCellEditor({
  value,
  onCommit,
  dataRow,
  col,
  collapsed,
  selected,
  onFocus,
  onKeyDown,
  placeholder,
  label,
}: TextCellEditorProps) {
  const { local, setLocal, localRef } = useLocalCellValue(value);
  useCommitOnRemoval(localRef, value, (text) => onCommit(dataRow, col, text));
  const access: CellTextAccess = { get: () => localRef.current, set: setLocal };
  return (
    <input
      type="text"
      data-row={dataRow}
      data-col={col}
      aria-label={label}
      value={shownOnOneLine(local)}
      placeholder={local === '' ? (placeholder ?? undefined) : undefined}
      tabIndex={collapsed ? -1 : undefined}
      onChange={(event) => setLocal(readFromOneLine(event.target.value))}
      onBlur={() => onCommit(dataRow, col, localRef.current)}
      onFocus={onFocus}
      onKeyDown={(event) => onKeyDown(event, access)}
      className={cn(
        'block h-full min-h-8 w-full min-w-0 bg-transparent px-1 py-0.5 outline-none',
        'placeholder:italic placeholder:text-muted-foreground/40',
        'focus:bg-primary/5 focus:ring-1 focus:ring-inset focus:ring-primary/30',
        selected && 'bg-primary/10 focus:bg-primary/10',
        collapsed && 'invisible pointer-events-none',
      )}
    />
  );
}

export interface LightTextCellProps {
  value: string;
  placeholder?: string | null | undefined;
  collapsed: boolean;
  selected: boolean;
}

/**
 * The classes of a light row's default cell, which holds its text (or
 * suggestion) itself where the field shows it: one line, centred in the
 * same box, the whole cell tinted when selected.
 */
export function lightTextCellClass({ value, collapsed, selected }: Omit<LightTextCellProps, 'placeholder'>): string {
  return cn(
    'flex min-h-8 min-w-0 items-center overflow-clip whitespace-pre px-1 py-0.5',
    value === '' && 'italic text-muted-foreground/40',
    selected && 'bg-primary/10',
    collapsed && 'invisible',
  );
}
