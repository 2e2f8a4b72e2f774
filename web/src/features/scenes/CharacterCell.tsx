import { useRef, type KeyboardEvent } from 'react';
import {
  CharacterPicker,
  LightCharacterBadges,
  type CharacterPickerHandle,
  type CharacterPickerProps,
  type LightCharacterBadgesProps,
} from '../../components/character-picker';
import { useGridContext, type ArrowKey } from '../../components/grid';

export interface CharacterCellProps extends Omit<CharacterPickerProps, 'ref' | 'compact'> {
  row: number;
  col: number;
  onDoubleClick: () => void;
}

const ARROW_KEYS: ReadonlySet<string> = new Set<ArrowKey>(['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight']);

const CELL_BOX = 'h-full min-h-7 rounded-sm outline-none';

/** A scene-table cell holding a row's cast: Tab and the arrow keys reach it, Enter or typing opens its picker. */
export function CharacterCell({ row, col, onDoubleClick, ...picker }: CharacterCellProps) {
  const grid = useGridContext();
  const pickerRef = useRef<CharacterPickerHandle>(null);

  const pressKey = (event: KeyboardEvent<HTMLDivElement>) => {
    // Keys from the picker's list reach here through its portal; they are the list's own.
    if (event.target !== event.currentTarget || event.ctrlKey || event.metaKey || event.altKey) return;
    if (ARROW_KEYS.has(event.key) && !event.shiftKey) {
      event.preventDefault();
      grid?.focusNeighbour(row, col, event.key as ArrowKey);
    } else if (event.key === 'Enter') {
      event.preventDefault();
      pickerRef.current?.openWith('');
    } else if (event.key.length === 1 && event.key !== ' ') {
      event.preventDefault();
      pickerRef.current?.openWith(event.key);
    }
  };

  return (
    <div
      tabIndex={0}
      data-grid-cell={`${row}:${col}`}
      data-character-cell={`${row}:${col}`}
      className={`${CELL_BOX} focus:bg-primary/5 focus:ring-1 focus:ring-inset focus:ring-primary/30`}
      // The grid keeps the press from focusing anything; the box takes the focus itself,
      // so the row counts as focused and the grid's shortcuts apply.
      onMouseDown={(event) => event.currentTarget.focus({ preventScroll: true })}
      onDoubleClick={onDoubleClick}
      onKeyDown={pressKey}
    >
      <CharacterPicker ref={pickerRef} compact {...picker} />
    </div>
  );
}

/** The cast cell of a light row: its badges as the closed picker draws them. */
export function LightCharacterCell(props: Omit<LightCharacterBadgesProps, 'boxClassName'>) {
  return <LightCharacterBadges {...props} boxClassName={CELL_BOX} />;
}
