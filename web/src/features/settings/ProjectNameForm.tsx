// The open project's title, changed in place; the backend renames its file too.
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { getAppSettings, renameProject } from '../../api/commands';
import { errorText } from '../../api/errorText';
import type { ProjectInfo } from '../../api/types';
import type { AppDispatch } from '../../lib/appPhase';
import { Button, Label, TextInput } from '../../components/ui';

export interface ProjectNameFormProps {
  meta: ProjectInfo;
  projectPath: string | null;
  dispatch: AppDispatch;
}

export function ProjectNameForm({ meta, projectPath, dispatch }: ProjectNameFormProps) {
  const { t } = useTranslation();
  // Taken from the title once; after a rename the field keeps what was typed.
  const [name, setName] = useState(meta.title);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);

  const trimmed = name.trim();
  const canRename = !busy && trimmed !== '' && projectPath !== null && trimmed !== meta.title.trim();

  async function submit() {
    if (busy || trimmed === '' || projectPath === null) return;
    setError(null);
    setBusy(true);
    try {
      const renamed = await renameProject(projectPath, trimmed);
      // The file has moved: the shell learns the new path from fresh settings.
      const settings = await getAppSettings();
      dispatch({ type: 'PROJECT_RENAMED', settings, meta: renamed });
    } catch (failure) {
      setError(t('rename_failed', { error: errorText(failure) }));
    } finally {
      setBusy(false);
    }
  }

  return (
    <div className="flex flex-col gap-2">
      <Label htmlFor="project-name">{t('settings_project_name')}</Label>
      <div className="flex items-center gap-2">
        <TextInput
          id="project-name"
          value={name}
          disabled={busy}
          onChange={(event) => {
            setName(event.target.value);
            setError(null);
          }}
          onKeyDown={(event) => {
            // Enter sends even an unchanged title, unlike the button.
            if (event.key === 'Enter') {
              event.preventDefault();
              void submit();
            }
          }}
          className="flex-1"
        />
        <Button size="sm" disabled={!canRename} onClick={() => void submit()}>
          {t('settings_rename_save')}
        </Button>
      </div>
      {error !== null && (
        <p role="alert" className="text-xs text-destructive">
          {error}
        </p>
      )}
    </div>
  );
}
