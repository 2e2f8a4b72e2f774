// The project shell's settings: title, appearance, scene-table columns and
// what the printed character layouts show.
import { useId, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import type { PrintMode, ProjectInfo } from '../../api/types';
import type { AppDispatch } from '../../lib/appPhase';
import { cn } from '../../components/ui';
import { useCostumeSheetPrintMode, useHistoryPrintMode, useSceneColumnVisibility } from '../../data';
import type { TextKey } from '../../i18n/en';
import { switchLanguage, type LanguageCode } from '../../i18n/setup';
import { sceneColumns } from '../../data/sceneColumns';
import type { Theme } from '../../lib/theme/theme';
import { useTheme } from '../../lib/theme/themeContext';
import { ChoiceGroup } from './ChoiceButtons';
import { ProjectNameForm } from './ProjectNameForm';
import { ZoomControl } from './ZoomControl';

export interface SettingsPageProps {
  meta: ProjectInfo;
  projectPath: string | null;
  dispatch: AppDispatch;
}

const themes: readonly { value: Theme; key: TextKey }[] = [
  { value: 'light', key: 'settings_theme_light' },
  { value: 'dark', key: 'settings_theme_dark' },
  { value: 'system', key: 'settings_theme_system' },
];

// Each language is named in itself, whatever the interface language.
const languages: readonly { value: LanguageCode; label: string }[] = [
  { value: 'en', label: 'English' },
  { value: 'de', label: 'Deutsch' },
];

const printModes: readonly { value: PrintMode; key: TextKey }[] = [
  { value: 'notes', key: 'print_mode_notes' },
  { value: 'costume', key: 'print_mode_costume' },
  { value: 'both', key: 'print_mode_both' },
];

export function SettingsPage({ meta, projectPath, dispatch }: SettingsPageProps) {
  const { t } = useTranslation();
  return (
    <div data-page="settings" className="max-w-4xl p-6">
      <h1 className="text-lg font-semibold">{t('settings_heading')}</h1>
      {/* Columns rather than a grid: sections keep their height and flow down, then across. */}
      <div className="mt-6 lg:columns-2 lg:gap-6">
        <Panel title={t('settings_project')} className="bg-surface">
          <ProjectNameForm meta={meta} projectPath={projectPath} dispatch={dispatch} />
        </Panel>
        <Panel title={t('settings_appearance')}>
          <AppearanceOptions />
        </Panel>
        <Panel title={t('settings_scenes_table')}>
          <SceneColumnOptions />
        </Panel>
        <Panel title={t('settings_quillamore')}>
          <PrintModeOptions />
        </Panel>
      </div>
    </div>
  );
}

function Panel({ title, className, children }: { title: string; className?: string; children: ReactNode }) {
  const titleId = useId();
  return (
    <section
      aria-labelledby={titleId}
      className={cn('mb-6 break-inside-avoid rounded-[10px] bg-muted/30 p-4', className)}
    >
      <h2 id={titleId} className="mb-3 text-xs font-medium tracking-wider text-muted-foreground uppercase">
        {title}
      </h2>
      {children}
    </section>
  );
}

function AppearanceOptions() {
  const { t, i18n } = useTranslation();
  const { theme, setTheme } = useTheme();
  // Only an exact code marks a button, so a stored "de-AT" marks neither.
  const language = languages.find(({ value }) => value === i18n.language)?.value;
  return (
    <div className="flex flex-col gap-3">
      <ChoiceGroup
        caption={t('settings_theme')}
        choices={themes.map(({ value, key }) => ({ value, label: t(key) }))}
        active={theme}
        onChoose={setTheme}
      />
      <ChoiceGroup caption={t('settings_language')} choices={languages} active={language} onChoose={switchLanguage} />
      <ZoomControl />
    </div>
  );
}

function CheckboxRow({ label, checked, onChange }: { label: string; checked: boolean; onChange: () => void }) {
  return (
    <label className="flex cursor-pointer items-center gap-2 text-sm">
      <input type="checkbox" checked={checked} onChange={onChange} />
      <span>{label}</span>
    </label>
  );
}

function SceneColumnOptions() {
  const { t } = useTranslation();
  const { splitChars, isHidden, toggleColumn, toggleSplit, visibleHideableCols } = useSceneColumnVisibility();
  return (
    <div className="flex flex-col">
      <CheckboxRow label={t('settings_split_character_columns')} checked={splitChars} onChange={toggleSplit} />
      <div role="group" aria-label={t('settings_hide_columns_label')} className="mt-2 flex flex-col gap-2">
        <span aria-hidden className="text-xs font-medium text-muted-foreground">
          {t('settings_hide_columns_label')}
        </span>
        {visibleHideableCols.map(({ name, index }) => {
          const column = sceneColumns[index];
          return column ? (
            <CheckboxRow
              key={name}
              label={t(column.tKey)}
              checked={!isHidden(name)}
              onChange={() => toggleColumn(name)}
            />
          ) : null;
        })}
      </div>
    </div>
  );
}

function PrintModeOptions() {
  const { t } = useTranslation();
  const historyPrint = useHistoryPrintMode();
  const costumeSheet = useCostumeSheetPrintMode();
  const choices = printModes.map(({ value, key }) => ({ value, label: t(key) }));
  return (
    <div className="flex flex-col gap-3">
      <ChoiceGroup
        caption={t('settings_quillamore_print_mode')}
        choices={choices}
        active={historyPrint.mode}
        onChoose={historyPrint.setMode}
        disabled={!historyPrint.ready}
      />
      <ChoiceGroup
        caption={t('settings_costume_print_mode')}
        choices={choices}
        active={costumeSheet.mode}
        onChoose={costumeSheet.setMode}
        disabled={!costumeSheet.ready}
      />
    </div>
  );
}
