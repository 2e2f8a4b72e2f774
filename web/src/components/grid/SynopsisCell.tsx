import { useRef, useState } from 'react';
import { cn } from '../ui';
import { useGridContext } from './GridContext';
import { useGrowingTextArea } from './useGrowingTextArea';
import { useCommitOnRemoval, useLocalCellValue } from './useLocalCellValue';

export interface SynopsisCellProps {
  value: string;
  onChange: (text: string) => void;
  rowIndex: number;
  colIndex: number;
}

/** A wrapping text cell that grows to its whole text while it is edited; Enter moves down. */
export function SynopsisCell({ value, onChange, rowIndex, colIndex }: SynopsisCellProps) {
  const grid = useGridContext();
  const { local, setLocal, localRef } = useLocalCellValue(value);
  useCommitOnRemoval(localRef, value, onChange);
  const [focused, setFocused] = useState(false);
  const areaRef = useRef<HTMLTextAreaElement>(null);
  useGrowingTextArea(areaRef, focused, local);

  return (
    <textarea
      ref={areaRef}
      data-row={rowIndex}
      data-col={colIndex}
      aria-label={grid?.columnName(colIndex)}
      rows={1}
      value={local}
      onChange={(event) => setLocal(event.target.value)}
      onFocus={() => setFocused(true)}
      onBlur={() => {
        setFocused(false);
        onChange(localRef.current);
      }}
      onKeyDown={(event) => {
        if (event.key !== 'Enter') return;
        // No line break can be typed: Enter moves to the row below.
        event.preventDefault();
        grid?.focusRowBelow(rowIndex, colIndex);
      }}
      className={cn(
        'block h-full min-h-7 w-full resize-none overflow-hidden bg-transparent py-0.5 text-sm outline-none',
        'focus:bg-primary/5',
      )}
    />
  );
}

/**
 * The synopsis cell of a light row: the text as the unfocused field shows it,
 * wrapped and cut at the row's height; like the field, it asks the row for no
 * more than one line.
 */
export function LightSynopsisCell({ value }: { value: string }) {
  return (
    <div className="block h-full min-h-7 w-full overflow-clip whitespace-pre-wrap break-words py-0.5 text-sm [contain:size]">
      {value}
    </div>
  );
}
