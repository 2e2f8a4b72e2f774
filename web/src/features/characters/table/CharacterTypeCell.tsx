import { memo } from 'react';
import { useTranslation } from 'react-i18next';
import { cn, Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '../../../components/ui';
import { extraTypeOptions } from './characterColumns';
import { readExtraType } from './extraTypes';

export interface CharacterTypeCellProps {
  /** The cell's text: a type value, blank, or whatever was pasted. */
  value: string;
  dataRow: number;
  onChange: (dataRow: number, value: string) => void;
}

// Blank is stored as "extra", so the placeholder names that choice.
const BLANK_LABEL = extraTypeOptions[0]?.label ?? '';

/** The Type cell of the extras table: a compact drop-down over the extra types. */
function CharacterTypeCellView({ value, dataRow, onChange }: CharacterTypeCellProps) {
  const { t } = useTranslation();
  const trimmed = value.trim();
  // A typed or pasted label shows as the type it names.
  const read = trimmed === '' ? null : readExtraType(trimmed);
  const option = extraTypeOptions.find((candidate) => candidate.value === read);
  return (
    <Select value={option?.value ?? trimmed} onValueChange={(next) => onChange(dataRow, next)}>
      <SelectTrigger
        aria-label={t('char_type')}
        className={cn(
          'h-7 w-full border-0 bg-transparent px-1 text-xs shadow-none',
          'dark:bg-transparent dark:hover:bg-transparent',
        )}
      >
        {/* Pasted text that is no type shows as it is, beside its row's message. */}
        <SelectValue placeholder={BLANK_LABEL}>{option?.label ?? trimmed}</SelectValue>
      </SelectTrigger>
      <SelectContent position="popper">
        {extraTypeOptions.map((choice) => (
          <SelectItem key={choice.value} value={choice.value} className="text-xs">
            {choice.label}
          </SelectItem>
        ))}
      </SelectContent>
    </Select>
  );
}

export const CharacterTypeCell = memo(CharacterTypeCellView);
