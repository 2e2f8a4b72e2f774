// The overview's scenes by story day under a sticky header, drawn only where
// the view shows them: a season has thousands of scenes. Each day stays a
// section of its own, holding the drawn lines of that day.
import type { ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import type { Location, LocationDetail, OverviewScene, OverviewStoryDay } from '../../api/types';
import { cn, Separator } from '../../components/ui';
import { UNASSIGNED_GROUP, useVirtualDayList, type DayListItem } from '../../lib/day-list';
import { VirtualSpace } from '../../components/grid';
import { OVERVIEW_CELL, OVERVIEW_COLUMNS, OverviewSceneRow } from './OverviewSceneRow';

const OVERVIEW_ROW_HEIGHT_PX = 72;
/** The scroll container's inner space above the header (p-4). */
const TOP_PADDING_PX = 16;

export interface OverviewTableProps {
  days: readonly OverviewStoryDay[];
  unassigned: readonly OverviewScene[];
  locationsById: ReadonlyMap<number, Location>;
  detailsById: ReadonlyMap<number, LocationDetail>;
  /** Classes of the scroll container (it is left out of printing during an export). */
  className?: string | undefined;
}

const groupOf = (item: DayListItem<OverviewScene>) => ('group' in item ? item.group : UNASSIGNED_GROUP);

export function OverviewTable({ days, unassigned, locationsById, detailsById, className }: OverviewTableProps) {
  const { t } = useTranslation();
  const { scrollRef, headerRef, items, virtual } = useVirtualDayList({
    days,
    unassigned,
    estimatedRowHeight: OVERVIEW_ROW_HEIGHT_PX,
    paddingTop: TOP_PADDING_PX,
  });

  const line = (index: number): ReactNode => {
    const item = items[index];
    if (!item) return null;
    switch (item.kind) {
      case 'day':
        return (
          <div
            key="bar"
            ref={virtual.measureRow}
            data-index={index}
            className="border-x border-b bg-muted px-3 py-1.5 font-semibold wrap-anywhere"
          >
            {t('scenes_day_header', { number: item.day.day_number })}
            {item.day.title && <span className="font-normal text-muted-foreground"> — {item.day.title}</span>}
          </div>
        );
      case 'separator':
        return (
          <div key="separator" ref={virtual.measureRow} data-index={index} className="py-2">
            <Separator />
          </div>
        );
      case 'unassigned':
        return (
          <div
            key="bar"
            ref={virtual.measureRow}
            data-index={index}
            className={cn(
              'border-x border-b bg-muted px-3 py-1.5 font-semibold text-muted-foreground',
              days.length > 0 && 'border-t',
            )}
          >
            {t('scenes_unassigned')}
          </div>
        );
      case 'scene':
        return (
          <div key={item.entry.scene.id} ref={virtual.measureRow} data-index={index}>
            <OverviewSceneRow
              sceneWithCharacters={item.entry}
              locationsById={locationsById}
              detailsById={detailsById}
            />
          </div>
        );
    }
  };

  // The drawn lines, cut into runs of one day (or of the scenes without a day).
  const sections: { group: number; lines: number[] }[] = [];
  for (const { index } of virtual.items) {
    const item = items[index];
    if (!item) continue;
    const group = groupOf(item);
    const last = sections.at(-1);
    if (last && last.group === group) last.lines.push(index);
    else sections.push({ group, lines: [index] });
  }

  return (
    // Focusable, so that the keys that scroll reach it (PageDown in WebKitGTK among them).
    <div
      ref={scrollRef}
      // eslint-disable-next-line jsx-a11y/no-noninteractive-tabindex -- a scroll region the keys must reach
      tabIndex={0}
      role="region"
      aria-label={t('overview_title')}
      className={cn(
        'min-h-0 flex-1 overflow-auto p-4 outline-none focus-visible:ring-[3px] focus-visible:ring-ring/50',
        className,
      )}
    >
      <div data-overview-table className="text-sm">
        <div
          ref={headerRef}
          className={cn(
            OVERVIEW_COLUMNS,
            'sticky top-0 z-10 border-x border-t bg-background text-xs font-medium uppercase text-muted-foreground',
          )}
        >
          <div className={OVERVIEW_CELL}>{t('overview_col_scene')}</div>
          <div className={OVERVIEW_CELL}>{t('overview_col_location')}</div>
          <div className={OVERVIEW_CELL}>{t('overview_col_synopsis')}</div>
          <div className={OVERVIEW_CELL}>{t('overview_col_characters')}</div>
        </div>
        <VirtualSpace height={virtual.spaceBefore} />
        {sections.map(({ group, lines }) =>
          group === UNASSIGNED_GROUP ? (
            <section key="unassigned" data-overview-unassigned>
              {lines.map(line)}
            </section>
          ) : (
            <section key={days[group]?.story_day.id} data-overview-day={days[group]?.story_day.day_number}>
              {lines.map(line)}
            </section>
          ),
        )}
        <VirtualSpace height={virtual.spaceAfter} />
      </div>
    </div>
  );
}
