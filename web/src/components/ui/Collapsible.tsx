import * as CollapsiblePrimitive from '@radix-ui/react-collapsible';

// Starts closed; the trigger exposes data-state for the chevron's turn, and
// the content exists only while open.
export const Collapsible = CollapsiblePrimitive.Root;
export const CollapsibleTrigger = CollapsiblePrimitive.Trigger;
export const CollapsibleContent = CollapsiblePrimitive.Content;
