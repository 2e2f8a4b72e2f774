import { Slot } from '@radix-ui/react-slot';
import type { ComponentProps } from 'react';
import { cn, focusRing, invalidRing } from './cn';

export type BadgeVariant = 'default' | 'secondary' | 'destructive' | 'outline' | 'ghost' | 'link';

const variants: Record<BadgeVariant, string> = {
  default: 'bg-primary text-primary-foreground',
  secondary: 'bg-secondary text-secondary-foreground',
  destructive: 'bg-destructive/10 text-destructive dark:bg-destructive/20',
  outline: 'border-border text-foreground',
  ghost: 'hover:bg-muted',
  link: 'text-primary underline-offset-4 hover:underline',
};

export interface BadgeProps extends ComponentProps<'span'> {
  variant?: BadgeVariant;
  asChild?: boolean;
}

export function Badge({ variant = 'default', asChild, className, ...props }: BadgeProps) {
  const Comp = asChild ? Slot : 'span';
  return (
    <Comp
      className={cn(
        'inline-flex h-5 w-fit shrink-0 items-center justify-center gap-1 overflow-hidden whitespace-nowrap rounded-full border border-transparent px-2 py-0.5 text-xs font-medium [&>svg]:pointer-events-none [&>svg]:size-3',
        focusRing,
        invalidRing,
        variants[variant],
        className,
      )}
      {...props}
    />
  );
}
