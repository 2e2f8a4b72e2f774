import { useEffect, useState, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { Button } from '../ui';
import type { SaveProgress, SaveState } from './useRowSaveEngine';

export interface BulkEditorFrameProps {
  title?: string | undefined;
  /** Text, or text with inline markup such as code spans. */
  subtitle?: ReactNode;
  filledCount?: number | undefined;
  actionLabel?: string | undefined;
  isSaving?: boolean | undefined;
  onSave?: (() => void) | undefined;
  onBack?: (() => void) | undefined;
  backLabel?: string | undefined;
  errors?: readonly string[] | undefined;
  saveState?: SaveState | undefined;
  /** Numbers of the rows whose save failed, named by the state line. */
  failedRows?: readonly number[] | undefined;
  /** The running batch's count, shown once a save takes longer than a moment. */
  progress?: SaveProgress | null | undefined;
  children?: ReactNode;
}

/** A save shorter than this shows no count. */
export const COUNT_AFTER_MS = 1000;

/** Whether a batch has been running for longer than `COUNT_AFTER_MS`. */
function useLongRunning(running: boolean): boolean {
  const [long, setLong] = useState(false);
  useEffect(() => {
    if (!running) {
      setLong(false);
      return;
    }
    const timer = setTimeout(() => setLong(true), COUNT_AFTER_MS);
    return () => clearTimeout(timer);
  }, [running]);
  return long && running;
}

const SAVE_STATE_KEYS = {
  saving: 'table_saving',
  saved: 'table_saved',
  failed: 'table_save_failed',
} as const;

/** The frame of a bulk table: header with count and actions, error list, then the grid. */
export function BulkEditorFrame({
  title,
  subtitle,
  filledCount = 0,
  actionLabel,
  isSaving = false,
  onSave,
  onBack,
  backLabel,
  errors,
  saveState = 'idle',
  failedRows = [],
  progress = null,
  children,
}: BulkEditorFrameProps) {
  const { t } = useTranslation();
  const counting = useLongRunning(progress !== null && progress.total > 1);
  const stateText =
    saveState === 'idle'
      ? ''
      : saveState === 'failed' && failedRows.length > 0
        ? t('table_rows_not_saved', { count: failedRows.length, rows: failedRows.join(', ') })
        : saveState === 'saving' && counting && progress
          ? t('table_saving_count', { done: progress.done, total: progress.total })
          : t(SAVE_STATE_KEYS[saveState]);
  const showHeader = !!title || !!onBack || !!actionLabel;
  return (
    <div className="flex h-full min-h-0 flex-col">
      {showHeader && (
        <div className="flex items-center justify-between gap-4 border-b px-6 py-4">
          <div className="min-w-0">
            {title && <h2 className="text-lg font-semibold">{title}</h2>}
            {subtitle && <p className="text-sm text-muted-foreground">{subtitle}</p>}
          </div>
          <div className="flex shrink-0 items-center gap-3">
            {filledCount > 0 && (
              <span className="text-sm text-muted-foreground">{t('setup_entered', { count: filledCount })}</span>
            )}
            {onBack && (
              <Button variant="outline" onClick={onBack} disabled={isSaving}>
                {backLabel ?? t('bulk_edit_list_view')}
              </Button>
            )}
            {actionLabel && onSave && (
              <Button onClick={onSave} disabled={isSaving}>
                {isSaving ? t('setup_saving') : actionLabel}
              </Button>
            )}
          </div>
        </div>
      )}
      {/* The state line keeps its height and the messages come below the grid, so typing never moves the rows
          and no message hides one. */}
      <div className="flex min-h-0 flex-1 flex-col gap-3 overflow-hidden px-6 pt-1 pb-4">
        <p
          role="status"
          data-save-state={saveState}
          className={
            saveState === 'failed'
              ? 'h-4 text-right text-xs text-destructive'
              : 'h-4 text-right text-xs text-muted-foreground'
          }
        >
          {stateText}
        </p>
        {children}
        {errors && errors.length > 0 && (
          <div
            className="max-h-32 shrink-0 overflow-auto rounded-md border border-destructive/30 bg-destructive/10 px-3 py-2 text-sm text-destructive"
            role="alert"
          >
            {errors.map((error, i) => (
              <p key={i}>{error}</p>
            ))}
          </div>
        )}
      </div>
    </div>
  );
}
