import type { UseQueryResult } from '@tanstack/react-query';
import { useTranslation } from 'react-i18next';
import { errorText } from '../api/errorText';
import { Button, cn } from './ui';

/** What a screen needs of each list it reads. */
export type ListRead = Pick<UseQueryResult<unknown>, 'data' | 'error' | 'isError' | 'refetch'>;

/** The reads that failed with nothing to show: a screen then shows `ReadFailed`, never an empty list. */
export function failedReads(reads: readonly ListRead[]): ListRead[] {
  return reads.filter((read) => read.isError && read.data === undefined);
}

/**
 * What a data screen shows in place of lists it could not read: that it could
 * not, the backend's reason, and a button that asks again for what failed.
 * A list shown empty here would invite the user to type again what the file still holds.
 */
export function ReadFailed({ reads, className }: { reads: readonly ListRead[]; className?: string }) {
  const { t } = useTranslation();
  const failed = failedReads(reads);
  return (
    <div
      role="alert"
      data-read-failed
      className={cn('flex flex-col items-center gap-2 p-8 text-center text-sm', className)}
    >
      <p className="font-medium">{t('error_loading_data')}</p>
      {failed[0] && <p className="max-w-full text-muted-foreground wrap-anywhere">{errorText(failed[0].error)}</p>}
      <Button variant="outline" size="sm" onClick={() => failed.forEach((read) => void read.refetch())}>
        {t('load_retry')}
      </Button>
    </div>
  );
}
