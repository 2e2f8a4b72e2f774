import { useId } from 'react';
import { cn, focusRing } from '../../components/ui/cn';

export interface Choice<T extends string> {
  value: T;
  label: string;
}

export interface ChoiceGroupProps<T extends string> {
  caption: string;
  choices: readonly Choice<T>[];
  /** The active choice; undefined leaves every button inactive. */
  active: T | undefined;
  onChoose: (value: T) => void;
  disabled?: boolean;
}

/**
 * A captioned row of buttons, one of them active. A press always reports its
 * value, also for the active button: callers decide whether that matters.
 */
export function ChoiceGroup<T extends string>({ caption, choices, active, onChoose, disabled }: ChoiceGroupProps<T>) {
  const captionId = useId();
  return (
    <div role="group" aria-labelledby={captionId} className="flex flex-col gap-2">
      <span id={captionId} className="text-sm font-medium">
        {caption}
      </span>
      <div className="flex flex-wrap gap-1">
        {choices.map(({ value, label }) => (
          <button
            key={value}
            type="button"
            aria-pressed={value === active}
            disabled={disabled}
            onClick={() => onChoose(value)}
            className={cn(
              'rounded-lg border px-3 py-1.5 text-sm transition-colors disabled:cursor-not-allowed disabled:opacity-50',
              focusRing,
              value === active
                ? 'border-primary bg-primary font-medium text-primary-foreground'
                : 'border-input hover:bg-accent/50',
            )}
          >
            {label}
          </button>
        ))}
      </div>
    </div>
  );
}
