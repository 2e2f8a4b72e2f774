import type { ReactNode } from 'react';
import { render, screen, within } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import type { PrintMode } from '../api/types';
import { setupI18n } from '../i18n/setup';
import { DayHeaderRow, OverviewRows, PrintRows } from './cells';
import { ListPdfPage, OverviewPdfPage, SheetPdfPage } from './pages';
import type { SheetPage } from './paginate';
import { buildListRows, buildOverviewRows, makeSceneRow, type PrintRow } from './rows';
import { printDateText } from './text';
import { assignment, character, context, costume, costumesById, day, entry, overviewEntry } from './testFixtures';

const i18n = setupI18n();
afterEach(() => i18n.changeLanguage('en'));

function inTable(rows: ReactNode) {
  return render(
    <table>
      <tbody>{rows}</tbody>
    </table>,
  );
}

const locations = new Map([[1, { id: 1, name: 'Harbour', sort_position: null, notes: null }]]);
const details = new Map([[5, { id: 5, location_id: 1, name: 'Pier', sort_position: null }]]);

describe('day header rows', () => {
  it('shows the date at the right and the title after a dash', () => {
    inTable(
      <DayHeaderRow
        row={{ kind: 'day-header', groupId: 3, storyDay: day(3, { title: 'Market', date: 'Mon Jan 5' }) }}
        columns={4}
      />,
    );
    const cell = screen.getByRole('cell');
    expect(cell.getAttribute('colspan')).toBe('4');
    expect(within(cell).getByText('Mon Jan 5').style.float).toBe('right');
    expect(cell.textContent).toBe('Mon Jan 5Day 3 — Market');
  });

  it('shows day 3 without a title as the day text alone, and the unassigned group muted', () => {
    inTable(
      <>
        <DayHeaderRow row={{ kind: 'day-header', groupId: 3, storyDay: day(3) }} columns={3} />
        <DayHeaderRow row={{ kind: 'unassigned-header', groupId: -1 }} columns={3} />
      </>,
    );
    const [dayCell, unassigned] = screen.getAllByRole('cell');
    expect(dayCell!.textContent).toBe('Day 3');
    expect(unassigned!.textContent).toBe('Unassigned');
    expect(unassigned!.style.color).toBe('rgb(119, 119, 119)');
  });
});

describe('scene rows', () => {
  const notesCell = (mode: PrintMode, e = entry(1), withAssignment = true, assignmentNotes: string | null = null) => {
    const ctx = context({
      printMode: mode,
      assignmentsByScene: withAssignment
        ? new Map([[1, assignment(1, 2, { notes: assignmentNotes, show_in_costume_sheet: false })]])
        : new Map(),
      costumesById: costumesById(costume(2, { name: 'Coat' })),
    });
    const { container } = inTable(<PrintRows rows={[makeSceneRow(e, 1, ctx)]} variant="list" />);
    return container.querySelectorAll('td')[3]!;
  };

  // The assignment is hidden from the sheet: the notes column shows it anyway.
  it.each([
    ['notes', 'actor notes with a costume', 'Limp', true, 'Limp'],
    ['costume', 'actor notes without an assignment', 'Limp', false, ''],
    ['costume', 'a costume', null, true, 'Coat'],
    ['both', 'a costume without actor notes', null, true, 'Coat'],
    ['both', 'actor notes without an assignment', 'Limp', false, 'Limp'],
  ] as const)('mode %s with %s shows %j', (mode, _case, actorNotes, withAssignment, text) => {
    const cell = notesCell(mode, entry(1, { actor_notes: actorNotes }), withAssignment);
    expect(cell.textContent).toBe(text);
    expect(cell.querySelector('br')).toBeNull();
  });

  it('in mode both puts the costume with its notes, a line break, then the actor notes', () => {
    const cell = notesCell('both', entry(1, { actor_notes: 'Limp\nleft leg' }), true, 'torn sleeve');
    expect(cell.querySelector('strong')!.textContent).toBe('Coat');
    expect(cell.innerHTML).toBe('<strong>Coat</strong> — torn sleeve<br>Limp\nleft leg');
    expect(cell.style.whiteSpace).toBe('pre-wrap');
  });

  it('shows title, label and a second line of shorthand and location', () => {
    const e = entry(
      1,
      {
        co_principals: [character(1), character(2, { character_name: 'Bo' })],
        co_extras: [character(3, { character_name: 'Crowd', character_type: 'extra', quantity: 20 })],
      },
      {
        scene_number: '12A',
        title: 'Arrival',
        synopsis: 'She lands.',
        int_ext: 'EXT',
        time_of_day: 'EVENING',
        location_id: 1,
        location_detail_id: 5,
      },
    );
    const row = makeSceneRow(e, 1, context({ locationsById: locations, detailsById: details }));
    const { container } = inTable(<PrintRows rows={[row]} variant="list" />);
    const cells = container.querySelectorAll('td');
    expect(cells[0]!.textContent).toBe('Arrival12AEXT/EVENING - Harbour, Pier');
    expect(cells[1]!.textContent).toBe('Bo, Crowd ×20');
    expect(cells[2]!.textContent).toBe('She lands.');
  });

  it('writes the shorthand in the interface language and drops an empty second line', async () => {
    await i18n.changeLanguage('de');
    const rows: PrintRow[] = [
      makeSceneRow(
        entry(1, {}, { int_ext: 'INT', time_of_day: 'DAY', location_id: 1 }),
        1,
        context({ locationsById: locations }),
      ),
      makeSceneRow(entry(2), 1, context()),
    ];
    const { container } = inTable(<PrintRows rows={rows} variant="costume" />);
    const [first, second] = Array.from(container.querySelectorAll('tr')).map((tr) => tr.querySelector('td')!);
    expect(first!.textContent).toBe('1I/T - Harbour');
    expect(second!.children).toHaveLength(1);
  });

  it('labels overview scenes with the trimmed episode and splits principals from others', () => {
    const rows = buildOverviewRows(
      [],
      [
        overviewEntry(
          1,
          [
            character(1, { character_name: 'Anna' }),
            character(2, { character_name: 'Guards', character_type: 'extra', quantity: 4 }),
          ],
          {
            scene_number: '14',
            episode: ' E2 ',
          },
        ),
        overviewEntry(2, [character(2, { character_name: 'Guards', character_type: 'extra', quantity: 4 })], {
          scene_number: '14',
          episode: '  ',
        }),
      ],
      new Map(),
      new Map(),
    );
    const { container } = inTable(<OverviewRows rows={rows} />);
    const trs = container.querySelectorAll('tr');
    expect(trs[0]!.querySelector('td')!.getAttribute('colspan')).toBe('3');
    expect(trs[1]!.querySelector('td')!.textContent).toBe('E2 - 14');
    expect(trs[2]!.querySelector('td')!.textContent).toBe('14');
    const withPrincipals = trs[1]!.querySelectorAll('td')[2]!.children;
    expect(Array.from(withPrincipals).map((d) => d.textContent)).toEqual(['Anna', 'Guards ×4']);
    expect((withPrincipals[1] as HTMLElement).style.marginTop).toBe('2px');
    const othersOnly = trs[2]!.querySelectorAll('td')[2]!.children;
    expect(othersOnly).toHaveLength(1);
    expect((othersOnly[0] as HTMLElement).style.marginTop).toBe('');
  });
});

describe('costume boxes', () => {
  it('shows name, description and notes beside the photo placeholder', () => {
    const run = {
      costume: costume(1, { name: 'Coat', description: 'Wool, grey', notes: 'dry-clean' }),
      firstSceneId: 4,
    };
    inTable(<PrintRows rows={[{ kind: 'costume-box', run, groupId: 1 }]} variant="costume" />);
    const cell = screen.getByRole('cell');
    expect(cell.getAttribute('colspan')).toBe('4');
    expect(cell.textContent).toBe('CoatWool, greydry-cleanCostume / Notes');
    expect(screen.getByText('dry-clean').style.fontStyle).toBe('italic');
  });
});

const anna = character(1, { character_name: 'Anna', role_number: '3', actor_name: 'A. Actor' });

function sheetPage(extra: Partial<SheetPage>): SheetPage {
  return {
    storyDay: day(2, { title: 'Night' }),
    rows: [],
    showPhotoBox: false,
    isContinuation: false,
    isFirstPage: false,
    pageNumber: 1,
    totalPages: 3,
    ...extra,
  };
}

describe('PDF pages', () => {
  it('draws a list page box with header, character block on the first page, columns and footer', () => {
    const rows = buildListRows([{ story_day: day(1), scenes: [entry(1)] }], [], context());
    const { container } = render(
      <ListPdfPage
        rows={rows}
        pageNumber={2}
        totalPages={5}
        character={anna}
        projectTitle="Film"
        isFirstPage
        printMode="both"
      />,
    );
    const box = container.querySelector<HTMLElement>('[data-pdf-section]')!;
    expect([box.style.width, box.style.height, box.style.boxSizing, box.style.overflow]).toEqual([
      '794px',
      '1122px',
      'border-box',
      'hidden',
    ]);
    const header = box.firstElementChild!;
    expect(Array.from(header.children).map((c) => c.textContent)).toEqual([
      printDateText(new Date()),
      '03 | Anna',
      'Film',
    ]);
    expect(screen.getByText('A. Actor')).toBeTruthy();
    expect(screen.getAllByRole('columnheader').map((th) => th.textContent)).toEqual([
      'Scene',
      'Characters',
      'Synopsis',
      'Costume / Notes',
    ]);
    expect(Array.from(box.querySelectorAll('col')).map((c) => c.style.width)).toEqual(['21%', '22%', '32%', '25%']);
    expect(box.lastElementChild!.textContent).toBe('2 / 5');
  });

  it('leaves the character block off later list pages', () => {
    render(
      <ListPdfPage rows={[]} pageNumber={2} totalPages={2} character={anna} projectTitle="Film" printMode="notes" />,
    );
    expect(screen.queryByText('A. Actor')).toBeNull();
    expect(screen.getAllByRole('columnheader')[3]!.textContent).toBe('Notes');
  });

  it('opens a sheet day with the character block, the day bar and the top costume', () => {
    const { container } = render(
      <SheetPdfPage
        page={sheetPage({
          isFirstPage: true,
          showPhotoBox: true,
          topRun: { costume: costume(1, { name: 'Coat' }), firstSceneId: 1 },
        })}
        character={anna}
        projectTitle="Film"
        printMode="costume"
      />,
    );
    const block = screen.getByText('A. Actor').parentElement!;
    expect([block.style.height, block.style.overflow]).toEqual(['52px', 'hidden']);
    expect(screen.getByText('Day 2 — Night').style.background).toBe('rgb(26, 26, 26)');
    expect(screen.getByText('Coat')).toBeTruthy();
    expect(Array.from(container.querySelectorAll('col')).map((c) => c.style.width)).toEqual([
      '20%',
      '20%',
      '30%',
      '30%',
    ]);
  });

  it('shows the empty photo box without a top run, and no character block on a later day', () => {
    render(
      <SheetPdfPage page={sheetPage({ showPhotoBox: true })} character={anna} projectTitle="Film" printMode="both" />,
    );
    expect(screen.queryByText('A. Actor')).toBeNull();
    // Column header and placeholder share the text; the placeholder is the one outside the table.
    const placeholders = screen.getAllByText('Costume / Notes').filter((el) => !el.closest('table'));
    expect(placeholders).toHaveLength(1);
    expect(placeholders[0]!.parentElement!.style.border).toBe('1.5px dashed rgb(170, 170, 170)');
  });

  it('marks continuation pages and leaves out their photo area', () => {
    render(
      <SheetPdfPage
        page={sheetPage({ isContinuation: true, storyDay: undefined })}
        character={anna}
        projectTitle="Film"
        printMode="notes"
      />,
    );
    expect(screen.getByText('Unassigned (cont.)')).toBeTruthy();
    expect(screen.queryAllByText('Costume / Notes')).toHaveLength(0);
  });

  it('draws a landscape overview page with its title block on the first page', () => {
    const rows = buildOverviewRows([{ story_day: day(1), scenes: [overviewEntry(1)] }], [], new Map(), new Map());
    const { container } = render(
      <OverviewPdfPage
        rows={rows}
        pageNumber={1}
        totalPages={1}
        title="Project Overview"
        projectTitle="Film"
        isFirstPage
      />,
    );
    const box = container.querySelector<HTMLElement>('[data-pdf-section]')!;
    expect([box.style.width, box.style.height]).toEqual(['1122px', '794px']);
    expect(screen.getAllByText('Project Overview')).toHaveLength(2);
    expect(screen.getAllByRole('columnheader').map((th) => th.textContent)).toEqual([
      'Scene',
      'Synopsis',
      'Characters',
    ]);
    expect(box.lastElementChild!.textContent).toBe('1 / 1');
  });
});
