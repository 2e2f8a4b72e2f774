// One "Save failed" message per screen, fed by per-call mutation options.
import { useCallback, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { errorText } from './errorText';

export interface SaveErrorOptions {
  onSuccess: () => void;
  onError: (error: unknown) => void;
  onSettled?: () => void;
}

export interface SaveError {
  message: string | null;
  /** Clears the message and runs `after` on success; sets it on failure. */
  saveOptions: (after?: () => void) => SaveErrorOptions;
  /** As for a save, but `after` runs on success and failure alike (it closes the confirmation). */
  deleteOptions: (after?: () => void) => SaveErrorOptions;
}

export function useSaveError(): SaveError {
  const { t } = useTranslation();
  const [message, setMessage] = useState<string | null>(null);

  const fail = useCallback(
    (error: unknown) => {
      const text = errorText(error);
      // An empty rejection text means no message; screens treat '' as none.
      setMessage(text === '' ? '' : t('setup_save_failed', { error: text }));
    },
    [t],
  );

  const saveOptions = useCallback(
    (after?: () => void): SaveErrorOptions => ({
      onSuccess: () => {
        setMessage(null);
        after?.();
      },
      onError: fail,
    }),
    [fail],
  );

  const deleteOptions = useCallback(
    (after?: () => void): SaveErrorOptions => ({
      onSuccess: () => setMessage(null),
      onError: fail,
      onSettled: () => after?.(),
    }),
    [fail],
  );

  return { message, saveOptions, deleteOptions };
}
