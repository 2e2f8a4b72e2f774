import { useTranslation } from 'react-i18next';
import { cn } from './ui';

/** What a data screen shows until its lists have arrived. */
export function TableLoading({ className }: { className?: string }) {
  const { t } = useTranslation();
  return <div className={cn('p-4 text-center text-sm text-muted-foreground', className)}>{t('loading')}</div>;
}
