import * as AlertDialogPrimitive from '@radix-ui/react-alert-dialog';
import type { ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { Button } from './Button';

export interface ConfirmDeleteDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  title: ReactNode;
  onConfirm: () => void;
  children?: ReactNode;
}

/**
 * An alert dialog: focus starts on Cancel, so Enter right after opening
 * cancels; a press outside does nothing.
 */
export function ConfirmDeleteDialog({ open, onOpenChange, title, onConfirm, children }: ConfirmDeleteDialogProps) {
  const { t } = useTranslation();
  return (
    <AlertDialogPrimitive.Root open={open} onOpenChange={onOpenChange}>
      <AlertDialogPrimitive.Portal>
        <AlertDialogPrimitive.Overlay className="qm-fade-fast fixed inset-0 z-50 bg-black/10 supports-[backdrop-filter]:backdrop-blur-sm" />
        <AlertDialogPrimitive.Content
          onCloseAutoFocus={(event) => event.preventDefault()}
          className="qm-pop-fast fixed left-1/2 top-1/2 z-50 grid w-full max-w-[calc(100%-2rem)] -translate-x-1/2 -translate-y-1/2 gap-4 overflow-hidden rounded-xl bg-background p-4 outline-none ring-1 ring-foreground/10 sm:max-w-sm"
        >
          <div className="grid gap-1.5 text-center sm:text-left">
            <AlertDialogPrimitive.Title className="text-base font-medium">{title}</AlertDialogPrimitive.Title>
            <AlertDialogPrimitive.Description className="text-balance text-sm text-muted-foreground">
              {children}
            </AlertDialogPrimitive.Description>
          </div>
          <div className="-mx-4 -mb-4 flex flex-col-reverse gap-2 rounded-b-xl border-t bg-surface-raised p-4 sm:flex-row sm:justify-end">
            <AlertDialogPrimitive.Cancel asChild>
              <Button variant="outline">{t('cancel')}</Button>
            </AlertDialogPrimitive.Cancel>
            <AlertDialogPrimitive.Action asChild>
              <Button variant="default" onClick={onConfirm}>
                {t('delete')}
              </Button>
            </AlertDialogPrimitive.Action>
          </div>
        </AlertDialogPrimitive.Content>
      </AlertDialogPrimitive.Portal>
    </AlertDialogPrimitive.Root>
  );
}
