import * as Popover from '@radix-ui/react-popover';
import { Columns3Icon } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { Badge, Button } from '../../components/ui';
import { askedByScreen, useSceneColumnVisibility } from '../../data';
import { sceneColumns } from '../../data/sceneColumns';

/** Shows and hides the scene table's columns and splits or combines its character columns. */
export function ColumnsMenu() {
  const { t } = useTranslation();
  const { splitChars, isHidden, toggleColumn, toggleSplit, visibleHideableCols } =
    useSceneColumnVisibility(askedByScreen);
  const hiddenCount = visibleHideableCols.filter(({ name }) => isHidden(name)).length;
  return (
    <Popover.Root>
      <Popover.Trigger asChild>
        <Button variant="outline" size="sm">
          <Columns3Icon />
          {t('scenes_columns_menu')}
          {hiddenCount > 0 && (
            <Badge variant="secondary" className="text-xs">
              {hiddenCount}
            </Badge>
          )}
        </Button>
      </Popover.Trigger>
      <Popover.Portal>
        <Popover.Content
          aria-label={t('scenes_columns_menu')}
          align="end"
          sideOffset={4}
          className="z-50 w-56 rounded-lg bg-popover p-2 text-popover-foreground shadow-md ring-1 ring-foreground/10"
        >
          <label className="flex cursor-pointer items-start gap-2 rounded-md px-1 py-1 text-sm hover:bg-muted">
            <input type="checkbox" checked={splitChars} onChange={toggleSplit} className="mt-0.5 shrink-0" />
            <span>{t('settings_split_character_columns')}</span>
          </label>
          <hr className="my-2 border-border" />
          <p className="px-1 pb-1 text-xs font-medium text-muted-foreground">{t('scenes_columns_visible')}</p>
          <div className="max-h-64 overflow-y-auto">
            {visibleHideableCols.map(({ name, index }) => (
              <label
                key={name}
                className="flex cursor-pointer items-center gap-2 rounded-md px-1 py-1 text-sm hover:bg-muted"
              >
                <input
                  type="checkbox"
                  checked={!isHidden(name)}
                  onChange={() => toggleColumn(name)}
                  className="shrink-0"
                />
                {/* Always the column's own name: the first character column is listed as "Characters". */}
                <span className="truncate">{t(sceneColumns[index]?.tKey ?? 'scene_characters')}</span>
              </label>
            ))}
          </div>
        </Popover.Content>
      </Popover.Portal>
    </Popover.Root>
  );
}
