// The start screen: open, create, reopen, duplicate and retitle project files.
import { CopyIcon, PencilIcon } from 'lucide-react';
import { useState, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import {
  createProject,
  duplicateProjectFile,
  getAppSettings,
  openProject,
  removeRecentProject,
  renameProject,
} from '../../api/commands';
import { errorText } from '../../api/errorText';
import { openDialog, saveDialog, type DialogFilter } from '../../api/host';
import type { AppSettings, RecentProject } from '../../api/types';
import type { AppDispatch } from '../../lib/appPhase';
import { Button, Dialog, DialogContent, DialogHeader, DialogTitle, TextInput } from '../../components/ui';
import { LanguageSwitch } from './LanguageSwitch';
import { duplicatePath, titleFromPath, withProjectExtension } from './projectPaths';

export interface DashboardProps {
  settings: AppSettings;
  dispatch: AppDispatch;
}

interface RenameTarget {
  path: string;
  title: string;
}

export function Dashboard({ settings, dispatch }: DashboardProps) {
  const { t } = useTranslation();
  const [message, setMessage] = useState<string | null>(null);
  const [renameTarget, setRenameTarget] = useState<RenameTarget | null>(null);
  const [renameText, setRenameText] = useState('');
  const [renameBusy, setRenameBusy] = useState(false);
  const [renameError, setRenameError] = useState<string | null>(null);

  const filters: DialogFilter[] = [{ name: t('dashboard_db_filter'), extensions: ['db'] }];

  async function openPath(path: string): Promise<void> {
    const meta = await openProject(path);
    dispatch({ type: 'OPEN_SUCCESS', settings: await getAppSettings(), meta });
  }

  async function handleOpen() {
    setMessage(null);
    const path = await openDialog({ title: t('dashboard_open_dialog'), filters, multiple: false, directory: false });
    if (path === null) return;
    try {
      await openPath(path);
    } catch (error) {
      setMessage(t('dashboard_open_failed', { error: errorText(error) }));
    }
  }

  async function handleNew() {
    setMessage(null);
    const chosen = await saveDialog({ title: t('dashboard_new_dialog'), filters });
    if (chosen === null) return;
    const path = withProjectExtension(chosen);
    try {
      const meta = await createProject(path, titleFromPath(path));
      dispatch({ type: 'CREATE_SUCCESS', settings: await getAppSettings(), meta });
    } catch (error) {
      setMessage(t('dashboard_create_failed', { error: errorText(error) }));
    }
  }

  async function handleOpenRecent(entry: RecentProject) {
    setMessage(null);
    try {
      await openPath(entry.path);
    } catch (error) {
      setMessage(t('dashboard_open_failed', { error: errorText(error) }));
      // The file is gone or broken: drop its card, keep the message.
      try {
        await removeRecentProject(entry.path);
        dispatch({ type: 'SETTINGS_LOADED', settings: await getAppSettings() });
      } catch {
        // The card stays; the message already says what went wrong.
      }
    }
  }

  async function handleDuplicate(entry: RecentProject) {
    setMessage(null);
    const chosen = await saveDialog({
      title: t('dashboard_duplicate_dialog'),
      defaultPath: duplicatePath(entry.path, entry.title),
      filters,
    });
    if (chosen === null) return;
    const path = withProjectExtension(chosen);
    try {
      await duplicateProjectFile(entry.path, path, titleFromPath(path));
      dispatch({ type: 'SETTINGS_LOADED', settings: await getAppSettings() });
    } catch (error) {
      setMessage(t('dashboard_duplicate_failed', { error: errorText(error) }));
    }
  }

  function startRename(entry: RecentProject) {
    setRenameTarget({ path: entry.path, title: entry.title });
    setRenameText(entry.title);
    setRenameError(null);
  }

  async function submitRename() {
    const target = renameTarget;
    const newTitle = renameText.trim();
    if (!target || newTitle === '' || renameBusy) return;
    setRenameError(null);
    setRenameBusy(true);
    try {
      await renameProject(target.path, newTitle);
      dispatch({ type: 'SETTINGS_LOADED', settings: await getAppSettings() });
      // Close only the dialog this rename came from, not one opened meanwhile.
      setRenameTarget((current) => (current?.path === target.path ? null : current));
    } catch (error) {
      setRenameError(t('rename_failed', { error: errorText(error) }));
    } finally {
      setRenameBusy(false);
    }
  }

  const trimmedRename = renameText.trim();
  const recent = settings.recent_projects;

  return (
    <main data-screen="dashboard" className="flex min-h-screen flex-col bg-background">
      <div className="flex justify-end px-4 pt-4">
        <LanguageSwitch />
      </div>
      <div className="flex flex-1 items-center justify-center">
        <div className="flex w-full max-w-4xl flex-col gap-8 px-6">
          <div className="text-center">
            <h1 className="text-2xl font-bold">{t('dashboard_heading')}</h1>
            <p className="text-sm text-muted-foreground">{t('dashboard_subtitle')}</p>
          </div>
          <div className="flex justify-center gap-3">
            <Button variant="default" onClick={() => void handleOpen()}>
              {t('dashboard_open')}
            </Button>
            <Button variant="secondary" onClick={() => void handleNew()}>
              {t('dashboard_new')}
            </Button>
          </div>
          {message && (
            <p role="alert" className="text-center text-sm text-destructive">
              {message}
            </p>
          )}
          {recent.length > 0 && (
            <section className="flex flex-col gap-3">
              <h2 className="text-sm font-medium text-muted-foreground">{t('dashboard_recent')}</h2>
              <ul className="grid grid-cols-2 gap-3 sm:grid-cols-4">
                {recent.map((entry) => (
                  <li key={entry.path} className="group relative">
                    <button
                      type="button"
                      data-recent-path={entry.path}
                      onClick={() => void handleOpenRecent(entry)}
                      className="flex min-h-[100px] w-full flex-col items-start rounded-lg border bg-card p-4 text-left text-card-foreground transition-colors outline-none hover:border-primary hover:bg-accent focus-visible:ring-[3px] focus-visible:ring-ring/50"
                    >
                      <span className="line-clamp-2 pr-12 text-sm font-semibold">{entry.title}</span>
                      <span title={entry.path} className="mt-2 w-full truncate text-[11px] text-muted-foreground">
                        {entry.path}
                      </span>
                    </button>
                    <CardAction label={t('dashboard_rename')} className="right-8" onClick={() => startRename(entry)}>
                      <PencilIcon className="size-3.5" />
                    </CardAction>
                    <CardAction
                      label={t('dashboard_duplicate')}
                      className="right-2"
                      onClick={() => void handleDuplicate(entry)}
                    >
                      <CopyIcon className="size-3.5" />
                    </CardAction>
                  </li>
                ))}
              </ul>
            </section>
          )}
        </div>
      </div>

      <Dialog
        open={renameTarget !== null}
        onOpenChange={(open) => {
          // Closing works while busy too; the running rename still finishes.
          if (!open) setRenameTarget(null);
        }}
      >
        <DialogContent>
          <DialogHeader>
            <DialogTitle>{t('dashboard_rename_dialog')}</DialogTitle>
          </DialogHeader>
          <div className="mt-2 flex flex-col gap-3">
            <TextInput
              autoFocus
              value={renameText}
              disabled={renameBusy}
              aria-label={t('dashboard_rename_dialog')}
              onChange={(event) => {
                setRenameText(event.target.value);
                setRenameError(null);
              }}
              onKeyDown={(event) => {
                // Enter submits even an unchanged title, unlike the button.
                if (event.key === 'Enter') void submitRename();
              }}
            />
            {renameError && <p className="text-xs text-destructive">{renameError}</p>}
            <div className="flex justify-end gap-2">
              <Button variant="outline" size="sm" disabled={renameBusy} onClick={() => setRenameTarget(null)}>
                {t('cancel')}
              </Button>
              <Button
                size="sm"
                onClick={() => void submitRename()}
                disabled={renameBusy || trimmedRename === '' || trimmedRename === renameTarget?.title}
              >
                {t('settings_rename_save')}
              </Button>
            </div>
          </div>
        </DialogContent>
      </Dialog>
    </main>
  );
}

function CardAction({
  label,
  className,
  onClick,
  children,
}: {
  label: string;
  className: string;
  onClick: () => void;
  children: ReactNode;
}) {
  return (
    <button
      type="button"
      title={label}
      aria-label={label}
      onClick={onClick}
      className={`absolute top-2 ${className} rounded-md p-1 text-muted-foreground opacity-0 transition-opacity outline-none hover:bg-muted hover:text-foreground group-hover:opacity-100 focus-visible:opacity-100 focus-visible:ring-[3px] focus-visible:ring-ring/50`}
    >
      {children}
    </button>
  );
}
