// The dialog of the character export: which principals, one file or one per
// character, print or PDF, the file-name affixes and the episodes.
import { FileTextIcon, ShirtIcon, XIcon } from 'lucide-react';
import { useState, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { CharacterPicker } from '../../components/character-picker';
import { Button, Dialog, DialogContent, DialogHeader, DialogTitle, TextInput } from '../../components/ui';
import { usePrincipals } from '../../data';
import { exportFileName, type ExportLayout, type ExportMode, type ExportTarget } from './fileNames';

export interface ExportAffixes {
  prefix: string;
  suffix: string;
}

export interface ExportDialogProps {
  layoutType: ExportLayout;
  availableEpisodes?: readonly string[];
  initialPrefix?: string;
  initialSuffix?: string;
  onClose: () => void;
  onExport: (
    selectedIds: number[],
    mode: ExportMode,
    episodes: ReadonlySet<string>,
    target: ExportTarget,
    affixes: ExportAffixes,
  ) => void;
}

const noEpisodes: readonly string[] = [];

function Section({ label, children }: { label: string; children: ReactNode }) {
  return (
    <div className="grid gap-1.5">
      <p className="text-sm font-medium">{label}</p>
      {children}
    </div>
  );
}

function Switch<V extends string>({
  value,
  options,
  onChange,
}: {
  value: V;
  options: readonly { value: V; label: string }[];
  onChange: (value: V) => void;
}) {
  return (
    <div className="flex gap-1.5">
      {options.map((option) => (
        <Button
          key={option.value}
          size="sm"
          variant={option.value === value ? 'default' : 'outline'}
          aria-pressed={option.value === value}
          onClick={() => onChange(option.value)}
        >
          {option.label}
        </Button>
      ))}
    </div>
  );
}

export function ExportDialog({
  layoutType,
  availableEpisodes = noEpisodes,
  initialPrefix = '',
  initialSuffix = '',
  onClose,
  onExport,
}: ExportDialogProps) {
  const { t } = useTranslation();
  const principals = usePrincipals().data ?? [];
  const [selectedIds, setSelectedIds] = useState<number[]>([]);
  const [mode, setMode] = useState<ExportMode>('combined');
  const [target, setTarget] = useState<ExportTarget>('print');
  const [episodes, setEpisodes] = useState<ReadonlySet<string>>(() => new Set());
  const [prefix, setPrefix] = useState(initialPrefix);
  const [suffix, setSuffix] = useState(initialSuffix);

  const first = principals.find((character) => character.id === selectedIds[0]);
  const preview = exportFileName({
    layout: layoutType,
    mode: 'separate',
    characterName: first ? first.character_name : 'CharacterName',
    roleNumber: first?.role_number,
    prefix,
    suffix,
  });

  const toggleEpisode = (episode: string) =>
    setEpisodes((current) => {
      const next = new Set(current);
      if (next.has(episode)) next.delete(episode);
      else next.add(episode);
      return next;
    });

  const LayoutIcon = layoutType === 'list' ? FileTextIcon : ShirtIcon;
  const count = selectedIds.length;

  return (
    <Dialog open onOpenChange={(open) => !open && onClose()}>
      <DialogContent className="max-h-[92vh] max-w-[min(32rem,92vw)] overflow-y-auto sm:max-w-[min(32rem,92vw)]">
        <DialogHeader>
          <DialogTitle className="flex items-center gap-2">
            <LayoutIcon className="size-4" />
            {t(layoutType === 'list' ? 'bulk_export_quillamore_title' : 'bulk_export_sheet_title')}
          </DialogTitle>
        </DialogHeader>

        <Section label={t('bulk_export_select_characters')}>
          <div className="max-h-36 min-h-10 overflow-y-auto rounded-lg border border-border p-2">
            <CharacterPicker
              allCharacters={principals}
              selectedIds={selectedIds}
              allowedTypes={['principal']}
              onAdd={(id) => setSelectedIds((ids) => (ids.includes(id) ? ids : [...ids, id]))}
              onRemove={(id) => setSelectedIds((ids) => ids.filter((other) => other !== id))}
              onSelectAll={() => setSelectedIds(principals.map((character) => character.id))}
            />
          </div>
        </Section>

        <Section label={t('bulk_export_output')}>
          <Switch
            value={mode}
            onChange={setMode}
            options={[
              { value: 'combined', label: t('bulk_export_combined') },
              { value: 'separate', label: t('bulk_export_separate') },
            ]}
          />
        </Section>

        <Section label={t('bulk_export_target')}>
          <Switch
            value={target}
            onChange={setTarget}
            options={[
              { value: 'print', label: t('bulk_export_target_print') },
              { value: 'pdf', label: t('bulk_export_target_pdf') },
            ]}
          />
          {target === 'pdf' && mode === 'combined' && (
            <p className="text-xs text-muted-foreground">{t('bulk_export_pdf_path_note')}</p>
          )}
        </Section>

        {target === 'pdf' && mode === 'separate' && (
          <Section label={t('bulk_export_affix_label')}>
            <div className="flex gap-2">
              <label className="grid flex-1 gap-1 text-xs text-muted-foreground">
                {t('bulk_export_affix_prefix')}
                <TextInput
                  value={prefix}
                  placeholder="PROJ_"
                  className="h-7 font-mono text-xs md:text-xs"
                  onChange={(event) => setPrefix(event.target.value)}
                />
              </label>
              <label className="grid flex-1 gap-1 text-xs text-muted-foreground">
                {t('bulk_export_affix_suffix')}
                <TextInput
                  value={suffix}
                  placeholder="_v1"
                  className="h-7 font-mono text-xs md:text-xs"
                  onChange={(event) => setSuffix(event.target.value)}
                />
              </label>
            </div>
            <p className="flex min-w-0 gap-1 text-xs text-muted-foreground">
              <span className="shrink-0">{t('bulk_export_affix_preview')}</span>
              <span data-testid="export-file-preview" className="truncate font-mono" title={preview}>
                {preview}
              </span>
            </p>
          </Section>
        )}

        {availableEpisodes.length > 0 && (
          <Section label={t('scenes_filter_episodes')}>
            <div className="flex flex-wrap items-center gap-1">
              {availableEpisodes.map((episode) => (
                <Button
                  key={episode}
                  size="xs"
                  variant={episodes.has(episode) ? 'default' : 'outline'}
                  aria-pressed={episodes.has(episode)}
                  onClick={() => toggleEpisode(episode)}
                >
                  {episode}
                </Button>
              ))}
              {episodes.size > 0 && (
                <Button size="xs" variant="ghost" onClick={() => setEpisodes(new Set())}>
                  <XIcon />
                  {t('scenes_filter_clear')}
                </Button>
              )}
            </div>
          </Section>
        )}

        <div className="flex justify-end gap-2">
          <Button variant="outline" onClick={onClose}>
            {t('cancel')}
          </Button>
          <Button
            disabled={count === 0}
            onClick={() => onExport(selectedIds, mode, episodes, target, { prefix, suffix })}
          >
            {count > 0 ? `${t('bulk_export_export')} (${count})` : t('bulk_export_export')}
          </Button>
        </div>
      </DialogContent>
    </Dialog>
  );
}
