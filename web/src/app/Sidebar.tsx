import {
  CalendarDaysIcon,
  FileTextIcon,
  FilmIcon,
  MapPinIcon,
  PanelLeftCloseIcon,
  PanelLeftOpenIcon,
  SettingsIcon,
  ShirtIcon,
  UsersIcon,
  XIcon,
  type LucideIcon,
} from 'lucide-react';
import { useState, type CSSProperties } from 'react';
import { useTranslation } from 'react-i18next';
import { Button, cn } from '../components/ui';
import type { TextKey } from '../i18n/en';
import { isEntryActive, type ActiveView, type SetActiveView, type ViewName } from '../lib/activeView';

interface NavEntry {
  view: ViewName;
  label: TextKey;
  Icon: LucideIcon;
}

const entries: NavEntry[] = [
  { view: 'scenes', label: 'nav_scenes', Icon: FilmIcon },
  { view: 'story-days', label: 'nav_story_days', Icon: CalendarDaysIcon },
  { view: 'characters', label: 'nav_characters', Icon: UsersIcon },
  { view: 'costumes', label: 'nav_costumes', Icon: ShirtIcon },
  { view: 'locations', label: 'nav_locations', Icon: MapPinIcon },
  { view: 'overview', label: 'nav_overview', Icon: FileTextIcon },
];

const settingsEntry: NavEntry = { view: 'settings', label: 'nav_settings', Icon: SettingsIcon };

export interface SidebarProps {
  projectTitle: string;
  activeView: ActiveView;
  setActiveView: SetActiveView;
  onClose: () => void;
}

export function Sidebar({ projectTitle, activeView, setActiveView, onClose }: SidebarProps) {
  const { t } = useTranslation();
  const [collapsed, setCollapsed] = useState(false);
  const toggleLabel = t(collapsed ? 'nav_expand_sidebar' : 'nav_collapse_sidebar');
  const ToggleIcon = collapsed ? PanelLeftOpenIcon : PanelLeftCloseIcon;

  function navButton({ view, label, Icon }: NavEntry) {
    const active = isEntryActive(view, activeView.view);
    const text = t(label);
    return (
      <button
        key={view}
        type="button"
        aria-current={active ? 'page' : undefined}
        aria-label={collapsed ? text : undefined}
        title={collapsed ? text : undefined}
        onClick={() => setActiveView({ view })}
        className={cn(
          'flex w-full items-center rounded-md py-2 text-sm font-medium transition-colors outline-none focus-visible:ring-[3px] focus-visible:ring-ring/50',
          collapsed ? 'justify-center' : 'gap-2 px-3',
          active
            ? 'bg-accent text-accent-foreground'
            : 'text-muted-foreground hover:bg-accent/50 hover:text-foreground',
        )}
      >
        <Icon className="size-4 shrink-0" />
        {!collapsed && <span className="whitespace-nowrap">{text}</span>}
      </button>
    );
  }

  return (
    <aside
      data-collapsed={collapsed}
      // Expanded, the column is as wide as its widest entry; where the webview
      // can interpolate to max-content, the width change is animated.
      style={{ width: collapsed ? 56 : 'max-content', interpolateSize: 'allow-keywords' } as CSSProperties}
      className="relative flex h-full shrink-0 flex-col border-r border-muted/30 transition-[width] duration-200 print:hidden"
    >
      <button
        type="button"
        aria-label={toggleLabel}
        title={toggleLabel}
        onClick={() => setCollapsed((c) => !c)}
        className="absolute -right-3 top-3 z-10 flex size-6 items-center justify-center rounded-full border bg-background text-muted-foreground shadow-sm outline-none hover:text-foreground focus-visible:ring-[3px] focus-visible:ring-ring/50"
      >
        <ToggleIcon className="size-3.5" />
      </button>
      <nav className="flex flex-1 flex-col gap-1 overflow-y-auto p-2">{entries.map(navButton)}</nav>
      <div className="border-t p-2">{navButton(settingsEntry)}</div>
      <div className="flex flex-col gap-2 border-t p-2">
        {!collapsed && (
          // Zero own width: a long title never widens the column.
          <p title={projectTitle} className="w-0 min-w-full truncate text-xs font-medium">
            {projectTitle}
          </p>
        )}
        <Button
          variant="ghost"
          size="sm"
          onClick={onClose}
          title={collapsed ? t('close_project') : undefined}
          aria-label={collapsed ? t('close_project') : undefined}
          className={cn(collapsed ? 'justify-center px-0' : 'justify-start')}
        >
          <XIcon className="size-3.5" />
          {!collapsed && <span className="whitespace-nowrap">{t('close_project')}</span>}
        </Button>
      </div>
    </aside>
  );
}
