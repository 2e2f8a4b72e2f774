import { FileText, Upload, type LucideIcon } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { cn, focusRing } from '../../components/ui/cn';

export interface SetupModeSelectProps {
  onEmpty: () => void;
  onImport: () => void;
}

interface ChoiceProps {
  icon: LucideIcon;
  title: string;
  description: string;
  onSelect: () => void;
}

function Choice({ icon: Icon, title, description, onSelect }: ChoiceProps) {
  return (
    <button
      type="button"
      onClick={onSelect}
      className={cn(
        'rounded-2xl border bg-card p-6 text-left text-card-foreground shadow-sm transition-all',
        'hover:-translate-y-0.5 hover:border-primary hover:bg-accent hover:shadow-md',
        focusRing,
      )}
    >
      <span className="mb-5 flex size-12 items-center justify-center rounded-xl bg-muted">
        <Icon className="size-6" aria-hidden="true" />
      </span>
      <span className="block text-lg font-semibold">{title}</span>
      <span className="block text-sm text-muted-foreground">{description}</span>
    </button>
  );
}

/** The wizard's first screen: start empty, or fill the project from bulk tables. */
export function SetupModeSelect({ onEmpty, onImport }: SetupModeSelectProps) {
  const { t } = useTranslation();
  return (
    <div className="flex min-h-screen items-center justify-center px-6">
      <div className="flex w-full max-w-[56rem] flex-col gap-8">
        <div className="text-center">
          <h1 className="text-[1.875rem] font-bold tracking-tight">{t('setup_heading')}</h1>
          <p className="mt-2 text-sm text-muted-foreground">{t('setup_subtitle')}</p>
        </div>
        <div className="mx-auto grid w-full max-w-[42rem] grid-cols-1 gap-4 sm:grid-cols-2">
          <Choice
            icon={FileText}
            title={t('setup_empty_title')}
            description={t('setup_empty_desc')}
            onSelect={onEmpty}
          />
          <Choice
            icon={Upload}
            title={t('setup_import_title')}
            description={t('setup_import_desc')}
            onSelect={onImport}
          />
        </div>
      </div>
    </div>
  );
}
