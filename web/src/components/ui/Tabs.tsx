import * as TabsPrimitive from '@radix-ui/react-tabs';
import { createContext, useContext, type ComponentProps } from 'react';
import { cn, focusRing } from './cn';

export function Tabs({ className, orientation = 'horizontal', ...props }: ComponentProps<typeof TabsPrimitive.Root>) {
  return (
    <TabsPrimitive.Root
      orientation={orientation}
      className={cn('flex gap-2 data-[orientation=horizontal]:flex-col', className)}
      {...props}
    />
  );
}

export type TabsListVariant = 'default' | 'line';
const ListVariant = createContext<TabsListVariant>('default');

export function TabsList({
  className,
  variant = 'default',
  ...props
}: ComponentProps<typeof TabsPrimitive.List> & { variant?: TabsListVariant }) {
  return (
    <ListVariant.Provider value={variant}>
      <TabsPrimitive.List
        data-variant={variant}
        className={cn(
          'inline-flex w-fit items-center justify-center rounded-lg p-[3px] text-muted-foreground data-[orientation=horizontal]:h-8 data-[orientation=vertical]:h-fit data-[orientation=vertical]:flex-col',
          variant === 'default' ? 'bg-muted' : 'gap-1 bg-transparent',
          className,
        )}
        {...props}
      />
    </ListVariant.Provider>
  );
}

export function TabsTrigger({ className, ...props }: ComponentProps<typeof TabsPrimitive.Trigger>) {
  const variant = useContext(ListVariant);
  return (
    <TabsPrimitive.Trigger
      className={cn(
        'relative inline-flex h-[calc(100%-1px)] flex-1 items-center justify-center gap-1.5 whitespace-nowrap rounded-md border border-transparent px-1.5 py-0.5 text-sm font-medium text-foreground/60 transition-all hover:text-foreground disabled:pointer-events-none disabled:opacity-50 dark:text-muted-foreground dark:hover:text-foreground',
        focusRing,
        variant === 'default'
          ? 'data-[state=active]:bg-background data-[state=active]:text-foreground data-[state=active]:shadow-sm dark:data-[state=active]:border-input dark:data-[state=active]:bg-input/30'
          : "bg-transparent data-[state=active]:text-foreground after:absolute after:inset-x-0 after:-bottom-[5px] after:h-0.5 after:bg-foreground after:opacity-0 after:content-[''] data-[state=active]:after:opacity-100",
        className,
      )}
      {...props}
    />
  );
}

/** Only the active panel exists; leaving a tab drops its state. */
export function TabsContent({ className, ...props }: ComponentProps<typeof TabsPrimitive.Content>) {
  return <TabsPrimitive.Content className={cn('flex-1 text-sm outline-none', className)} {...props} />;
}
