import { autoUpdate, FloatingPortal, offset, size, useFloating } from '@floating-ui/react';
import { useState, type ComponentProps, type KeyboardEvent } from 'react';
import { cn, TextInput } from '../../components/ui';
import {
  closedList,
  listAfterTyping,
  suggestKeyDown,
  suggestMatches,
  type SuggestListState,
} from '../../components/grid';

export interface SuggestInputProps extends Omit<ComponentProps<'input'>, 'value' | 'onChange'> {
  value: string;
  onChange: (text: string) => void;
  /** Offered while typing; any other text may be typed as well. */
  suggestions: readonly string[];
}

/** A one-line text field with a floating list of known texts that contain what is typed. */
export function SuggestInput({
  value,
  onChange,
  suggestions,
  className,
  disabled,
  onKeyDown,
  onBlur,
  ...props
}: SuggestInputProps) {
  const [list, setList] = useState<SuggestListState>(closedList);
  const matches = suggestMatches(suggestions, value);
  const open = list.open && !disabled && matches.length > 0;
  const { refs, floatingStyles } = useFloating({
    open,
    placement: 'bottom-start',
    whileElementsMounted: autoUpdate,
    middleware: [
      offset(2),
      size({
        apply({ rects, availableHeight, elements }) {
          elements.floating.style.minWidth = `${rects.reference.width}px`;
          elements.floating.style.maxHeight = `${Math.max(0, Math.min(availableHeight, 240))}px`;
        },
      }),
    ],
  });

  const choose = (option: string) => {
    onChange(option);
    setList(closedList);
  };

  const keyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    const outcome = suggestKeyDown(event.key, { ...list, open }, matches, value, null);
    // Enter without an open list is the form's: it submits.
    if (outcome.action.kind === 'moveDown') {
      onKeyDown?.(event);
      return;
    }
    setList(outcome.list);
    if (outcome.preventDefault) {
      event.preventDefault();
      // Escape or Enter spent on the list is not the form's Escape or Enter.
      event.stopPropagation();
    }
    if (outcome.action.kind === 'choose') choose(outcome.action.option);
    onKeyDown?.(event);
  };

  return (
    <>
      <TextInput
        ref={refs.setReference}
        value={value}
        disabled={disabled}
        role="combobox"
        aria-autocomplete="list"
        aria-expanded={open}
        autoComplete="off"
        className={className}
        onChange={(event) => {
          onChange(event.target.value);
          setList(listAfterTyping(suggestions, event.target.value));
        }}
        onKeyDown={keyDown}
        onFocus={() => setList(listAfterTyping(suggestions, value))}
        onBlur={(event) => {
          setList(closedList);
          onBlur?.(event);
        }}
        {...props}
      />
      {open && (
        <FloatingPortal>
          <div
            ref={refs.setFloating}
            role="listbox"
            style={floatingStyles}
            className="z-50 w-max overflow-y-auto rounded-md bg-popover p-1 text-sm text-popover-foreground shadow-md ring-1 ring-foreground/10"
            // The focus stays in the field while an entry is pressed.
            onMouseDown={(event) => event.preventDefault()}
          >
            {matches.map((option, index) => (
              <div
                key={`${index}:${option}`}
                role="option"
                aria-selected={index === list.highlight}
                className={cn(
                  'cursor-pointer truncate rounded-sm px-2 py-1 hover:bg-accent hover:text-accent-foreground',
                  index === list.highlight && 'bg-accent text-accent-foreground',
                )}
                onMouseEnter={() => setList({ open: true, highlight: index })}
                onClick={() => choose(option)}
              >
                {option}
              </div>
            ))}
          </div>
        </FloatingPortal>
      )}
    </>
  );
}
