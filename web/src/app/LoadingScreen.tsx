import { useTranslation } from 'react-i18next';

/** Shown until start-up decides; `error` is the text of a failed start-up. */
export function LoadingScreen({ error }: { error?: string | null }) {
  const { t } = useTranslation();
  return (
    <div className="flex h-screen w-full items-center justify-center bg-background p-6 text-center text-sm text-muted-foreground">
      {error ? <p role="alert">{error}</p> : <p>{t('loading')}</p>}
    </div>
  );
}
