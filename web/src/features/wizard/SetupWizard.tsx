// The screen after a new project is created: start empty, or fill the project
// in three bulk tables (principals, extras, scenes) before the shell opens.
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import type { AppSettings, ProjectInfo } from '../../api/types';
import type { AppDispatch } from '../../lib/appPhase';
import { CharacterBulkTable } from '../characters';
import { SceneTableEditor } from '../scenes';
import { SetupModeSelect } from './SetupModeSelect';

export interface SetupWizardProps {
  meta: ProjectInfo;
  settings: AppSettings;
  dispatch: AppDispatch;
}

/** The wizard only moves forward; a table step is left once its save succeeded. */
export type SetupStep = 'mode-select' | 'principals' | 'extras' | 'scenes';

/** Examples of the shorthand cell, the same in every language. */
const SHORTHAND_EXAMPLES = ['I/T', 'A/N', 'I+A/M'] as const;

function ScenesSubtitle() {
  const { t } = useTranslation();
  return (
    <>
      {t('setup_scenes_subtitle')} {t('setup_scenes_shorthand_hint')}{' '}
      {SHORTHAND_EXAMPLES.map((code, i) => (
        <span key={code}>
          {i > 0 && ', '}
          <code className="font-mono">{code}</code>
        </span>
      ))}
      .
    </>
  );
}

export function SetupWizard({ meta, settings, dispatch }: SetupWizardProps) {
  const { t } = useTranslation();
  const [step, setStep] = useState<SetupStep>('mode-select');

  // The settings and meta are those the new project arrived with: nothing the
  // wizard stores changes them, so they are handed on without a fresh read.
  const finish = () => dispatch({ type: 'OPEN_SUCCESS', settings, meta });

  return (
    <main data-screen="project-setup" className="h-screen overflow-auto bg-background">
      {step === 'mode-select' && <SetupModeSelect onEmpty={finish} onImport={() => setStep('principals')} />}
      {step === 'principals' && (
        <CharacterBulkTable
          key="principals"
          type="principals"
          title={t('setup_principals_heading')}
          subtitle={t('setup_principals_subtitle')}
          actionLabel={t('setup_continue')}
          minRows={20}
          autoSave={false}
          onComplete={() => setStep('extras')}
        />
      )}
      {step === 'extras' && (
        <CharacterBulkTable
          key="extras"
          type="extras"
          title={t('setup_extras_heading')}
          subtitle={t('setup_extras_subtitle')}
          actionLabel={t('setup_continue')}
          minRows={20}
          autoSave={false}
          onComplete={() => setStep('scenes')}
        />
      )}
      {step === 'scenes' && (
        <SceneTableEditor
          title={t('setup_scenes_heading')}
          subtitle={<ScenesSubtitle />}
          actionLabel={t('setup_finish')}
          minRows={20}
          onComplete={finish}
        />
      )}
    </main>
  );
}
