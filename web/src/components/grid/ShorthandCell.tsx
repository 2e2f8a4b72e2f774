import { useState } from 'react';
import { cn } from '../ui';
import { useTranslation } from 'react-i18next';
import { CellPickList, PickEntry } from './CellPickList';
import { useGridContext } from './GridContext';
import {
  normalizeShorthand,
  shorthandEnterText,
  shorthandMark,
  shorthandPickEntries,
  type Translate,
} from './shorthand';
import { readFromOneLine, shownOnOneLine } from './oneLineText';
import { useCommitOnRemoval, useLocalCellValue } from './useLocalCellValue';

export interface ShorthandCellProps {
  value: string;
  onChange: (text: string) => void;
  rowIndex: number;
  colIndex: number;
  /** The grid's suggestion for this cell, or none. */
  placeholder?: string | null | undefined;
  /** The text shown for the row's stored values, which is valid as it stands. */
  stored?: string | null | undefined;
}

/** The INT/EXT and time-of-day cell: typed code, validity mark and a list of the twelve pairs. */
export function ShorthandCell({ value, onChange, rowIndex, colIndex, placeholder, stored }: ShorthandCellProps) {
  const { t } = useTranslation();
  const translate: Translate = (key) => t(key);
  const grid = useGridContext();
  const { local, setLocal, localRef } = useLocalCellValue(value);
  const [open, setOpen] = useState(false);

  const commit = (text: string) => {
    const display = normalizeShorthand(text, translate);
    setLocal(display);
    onChange(display);
  };
  useCommitOnRemoval(localRef, value, commit);

  // Made only while the list is open.
  const renderEntries = () =>
    shorthandPickEntries(translate).map((entry) => (
      <PickEntry
        key={`${entry.intExt}/${entry.timeOfDay}`}
        className="font-mono text-sm"
        onChoose={() => {
          commit(entry.text);
          setOpen(false);
        }}
      >
        {entry.text}
      </PickEntry>
    ));

  return (
    <div className="group relative flex h-full items-start gap-1 pr-6">
      <input
        type="text"
        data-row={rowIndex}
        data-col={colIndex}
        aria-label={grid?.columnName(colIndex)}
        value={shownOnOneLine(local)}
        placeholder={placeholder || 'I/T'}
        onChange={(event) => setLocal(readFromOneLine(event.target.value))}
        onBlur={() => {
          setOpen(false);
          commit(localRef.current);
        }}
        onKeyDown={(event) => {
          if (event.key !== 'Enter') return;
          event.preventDefault();
          commit(shorthandEnterText(localRef.current, placeholder));
          grid?.focusRowBelow(rowIndex, colIndex);
        }}
        className="block h-7 w-full min-w-0 bg-transparent font-mono text-sm outline-none placeholder:italic placeholder:text-muted-foreground/40"
      />
      <ShorthandMark text={local} stored={stored} />
      <CellPickList
        open={open}
        onOpenChange={setOpen}
        onToggle={() => setOpen((current) => !current)}
        label={t('shorthand_pick')}
        listClassName="max-w-[14rem]"
      >
        {renderEntries}
      </CellPickList>
    </div>
  );
}

/** The validity mark beside a shorthand cell's text. */
function ShorthandMark({ text, stored }: { text: string; stored: string | null | undefined }) {
  const mark = shorthandMark(text, stored);
  if (mark.kind === 'invalid')
    return (
      <span
        title={mark.message}
        aria-label={mark.message}
        className="mt-1.5 flex size-4 shrink-0 items-center justify-center rounded-full bg-destructive/15 text-[9px] font-bold text-destructive"
      >
        !
      </span>
    );
  if (mark.kind === 'valid') return <span className="mt-1 shrink-0 text-xs text-green-600 dark:text-green-400">✓</span>;
  return null;
}

/** The shorthand cell of a light row: the code (or suggestion) where the field shows it, and its mark. */
export function LightShorthandCell({
  value,
  placeholder,
  stored,
}: Pick<ShorthandCellProps, 'value' | 'placeholder' | 'stored'>) {
  return (
    <div className="relative flex h-full items-start gap-1 pr-6">
      <span
        className={cn(
          'flex h-7 w-full min-w-0 items-center overflow-clip whitespace-pre font-mono text-sm',
          value === '' && 'italic text-muted-foreground/40',
        )}
      >
        {value === '' ? placeholder || 'I/T' : shownOnOneLine(value)}
      </span>
      <ShorthandMark text={value} stored={stored} />
    </div>
  );
}
