import { useId } from 'react';
import { useTranslation } from 'react-i18next';
import {
  cn,
  Label,
  NONE_VALUE,
  Select,
  SelectContent,
  SelectItem,
  SelectTrigger,
  SelectValue,
} from '../../components/ui';

export interface EnumSelectProps {
  label: string;
  /** A stored value, or the none mark. */
  value: string;
  options: readonly string[];
  onChange: (value: string) => void;
  /** Names the trigger for the page's own lookups. */
  name?: string;
}

/** Filled fields are drawn on the page background so that they stand out from the muted form. */
export const filledFieldClass = 'bg-background dark:bg-secondary';

export function EnumSelect({ label, value, options, onChange, name }: EnumSelectProps) {
  const { t } = useTranslation();
  const id = useId();
  return (
    <div className="grid gap-1">
      <Label htmlFor={id} className="text-xs text-muted-foreground">
        {label}
      </Label>
      <Select value={value} onValueChange={onChange}>
        <SelectTrigger id={id} data-field={name} className={cn('h-8 w-full', value !== NONE_VALUE && filledFieldClass)}>
          <SelectValue placeholder="—" />
        </SelectTrigger>
        <SelectContent>
          <SelectItem value={NONE_VALUE}>—</SelectItem>
          {options.map((option) => (
            <SelectItem key={option} value={option}>
              {t(`enum_${option}`)}
            </SelectItem>
          ))}
        </SelectContent>
      </Select>
    </div>
  );
}
