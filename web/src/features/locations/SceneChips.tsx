// The compact list of scenes under a location, a detail or a story day.
import { ChevronRightIcon } from 'lucide-react';
import { useCallback, useMemo, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { compareScenes } from '../../api/ordering';
import type { Scene } from '../../api/types';
import { Collapsible, CollapsibleContent, CollapsibleTrigger, cn } from '../../components/ui';

export type LocationNames = ReadonlyMap<number, string>;

export interface SceneChipsProps {
  scenes: readonly Scene[];
  locationsById: LocationNames;
}

/** The chip's second line: stored INT/EXT and time of day (untranslated) and the location's name. */
export function chipSubline(scene: Scene, locationsById: LocationNames): string {
  const location = scene.location_id === null ? undefined : locationsById.get(scene.location_id);
  return [scene.int_ext, scene.time_of_day, location].filter((part) => part != null && part !== '').join(' · ');
}

export function SceneChips({ scenes, locationsById }: SceneChipsProps) {
  const { t } = useTranslation();
  const sorted = useMemo(() => [...scenes].sort(compareScenes), [scenes]);
  if (sorted.length === 0) {
    return <p className="text-xs italic text-muted-foreground">{t('scenes_none_assigned')}</p>;
  }
  return (
    <ul className="flex flex-wrap gap-1.5">
      {sorted.map((scene) => {
        const subline = chipSubline(scene, locationsById);
        return (
          <li
            key={scene.id}
            data-scene-chip={scene.scene_number}
            title={scene.synopsis || undefined}
            className="flex max-w-full flex-col items-center rounded-md border border-accent-subtle-border bg-accent-subtle px-2 py-0.5 text-xs"
          >
            <span className="max-w-full truncate font-medium">{scene.scene_number}</span>
            {subline !== '' && <span className="max-w-full truncate text-[10px] text-muted-foreground">{subline}</span>}
          </li>
        );
      })}
    </ul>
  );
}

export interface SceneCountToggleProps extends SceneChipsProps {
  className?: string;
  /** Held by the owner, so that a card drawn again after scrolling keeps it. */
  open: boolean;
  onOpenChange: (open: boolean) => void;
}

/** A region closed at first: the scene count with a turning chevron, and the chips while open. */
export function SceneCountToggle({ scenes, locationsById, className, open, onOpenChange }: SceneCountToggleProps) {
  const { t } = useTranslation();
  return (
    <Collapsible className={cn('flex flex-col gap-1.5', className)} open={open} onOpenChange={onOpenChange}>
      <CollapsibleTrigger className="group/count flex w-fit items-center gap-1 rounded-md text-xs text-muted-foreground outline-none hover:text-foreground focus-visible:ring-[3px] focus-visible:ring-ring/50">
        <ChevronRightIcon className="size-3.5 transition-transform group-data-[state=open]/count:rotate-90" />
        {t('scenes_count', { count: scenes.length })}
      </CollapsibleTrigger>
      <CollapsibleContent>
        <SceneChips scenes={scenes} locationsById={locationsById} />
      </CollapsibleContent>
    </Collapsible>
  );
}

export interface OpenToggles {
  isOpen: (name: string) => boolean;
  setOpen: (name: string, open: boolean) => void;
}

/** Which scene-count toggles of a page are open, by a name each: all closed at first. */
export function useOpenToggles(): OpenToggles {
  const [open, setOpenNames] = useState<ReadonlySet<string>>(() => new Set());
  const isOpen = useCallback((name: string) => open.has(name), [open]);
  const setOpen = useCallback((name: string, wanted: boolean) => {
    setOpenNames((current) => {
      if (current.has(name) === wanted) return current;
      const next = new Set(current);
      if (wanted) next.add(name);
      else next.delete(name);
      return next;
    });
  }, []);
  return useMemo(() => ({ isOpen, setOpen }), [isOpen, setOpen]);
}
