import { useTranslation } from 'react-i18next';
import { cn } from '../../components/ui';
import { currentLanguage, switchLanguage, type LanguageCode } from '../../i18n/setup';

// Labels and names are the same in both languages.
const languages: { code: LanguageCode; label: string; name: string }[] = [
  { code: 'en', label: 'EN', name: 'English' },
  { code: 'de', label: 'DE', name: 'Deutsch' },
];

export function LanguageSwitch() {
  const { t, i18n } = useTranslation();
  const current = currentLanguage(i18n.language);
  return (
    <div
      role="radiogroup"
      aria-label={t('settings_language')}
      className="relative inline-grid grid-cols-2 rounded-full border bg-surface p-0.5 text-xs font-medium"
    >
      <span
        aria-hidden
        className={cn(
          'absolute inset-y-0.5 left-0.5 w-[calc(50%-2px)] rounded-full bg-primary transition-transform duration-200',
          current === 'de' && 'translate-x-full',
        )}
      />
      {languages.map(({ code, label, name }) => (
        <button
          key={code}
          type="button"
          role="radio"
          aria-checked={current === code}
          aria-label={name}
          title={name}
          onClick={() => {
            if (code !== current) switchLanguage(code);
          }}
          className={cn(
            'relative z-10 rounded-full px-3 py-1 transition-colors outline-none focus-visible:ring-[3px] focus-visible:ring-ring/50',
            current === code ? 'text-primary-foreground' : 'text-muted-foreground hover:text-foreground',
          )}
        >
          {label}
        </button>
      ))}
    </div>
  );
}
