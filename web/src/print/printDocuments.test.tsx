import { render, screen, waitFor, within } from '@testing-library/react';
import type { ReactElement } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { setupI18n } from '../i18n/setup';
import type { MeasureBlock } from './measure';
import { CostumeSheetPrint, HistoryListPrint } from './printDocuments';
import { PrintContainer } from './PrintContainer';
import { isPreparingPrint } from './printPreparation';
import { printDocument } from './usePrint';
import { assignments, character, costume, costumesById, day, entry, source } from './testFixtures';

setupI18n();

const anna = character(1, { character_name: 'Anna', role_number: '7', actor_name: 'Eva Berg' });

/** Renders a print document and waits until its pages are all drawn. */
async function renderPrepared(ui: ReactElement) {
  const rendered = render(ui);
  await waitFor(() => expect(isPreparingPrint()).toBe(false));
  return rendered;
}

const sections = (container: HTMLElement) =>
  Array.from(container.querySelectorAll<HTMLElement>('[data-print-section]'));

describe('CostumeSheetPrint', () => {
  it('gives one section per story day and one for the unassigned scenes, each after the first on a new page', async () => {
    const { container } = await renderPrepared(
      <CostumeSheetPrint
        {...source({
          character: anna,
          story_days: [
            { story_day: day(1, { title: 'Market', date: '2024-05-01' }), scenes: [entry(1)] },
            { story_day: day(2), scenes: [entry(2)] },
          ],
          unassigned_scenes: [entry(3)],
        })}
        projectTitle="Night Train"
      />,
    );
    const found = sections(container);
    expect(found).toHaveLength(3);
    expect(found.map((s) => s.style.breakBefore)).toEqual(['', 'page', 'page']);
    // The day label shows the title but not the date, in the header and on the bar.
    expect(within(found[0]!).getAllByText('Day 1 — Market')).toHaveLength(2);
    expect(found[0]!.textContent).not.toContain('2024-05-01');
    expect(within(found[2]!).getAllByText('Unassigned')).toHaveLength(2);
    expect(within(found[1]!).getByText('Night Train')).toBeTruthy();
    expect(within(found[1]!).getByText('07 | Anna')).toBeTruthy();
    expect(within(found[1]!).getByText('Eva Berg')).toBeTruthy();
  });

  it('gives a history of unassigned scenes only one section without a forced break', async () => {
    const { container } = await renderPrepared(<CostumeSheetPrint {...source({ unassigned_scenes: [entry(1)] })} />);
    const found = sections(container);
    expect(found).toHaveLength(1);
    expect(found[0]!.style.breakBefore).toBe('');
  });

  it('shows the first costume run in the photo area and a costume box where a later run starts', async () => {
    const { container } = await renderPrepared(
      <CostumeSheetPrint
        {...source({
          story_days: [{ story_day: day(1), scenes: [entry(1), entry(2), entry(3)] }],
          assignmentsByScene: assignments([
            [1, 10],
            [2, 20],
            [3, 10],
          ]),
          costumesById: costumesById(costume(10, { name: 'Coat' }), costume(20, { name: 'Gown' })),
          printMode: 'notes',
        })}
      />,
    );
    const section = sections(container)[0]!;
    const boxOutsideTable = Array.from(section.querySelectorAll('div')).find(
      (div) => !div.closest('table') && div.textContent?.startsWith('Coat'),
    );
    expect(boxOutsideTable).toBeTruthy();
    const bodyRows = Array.from(section.querySelectorAll<HTMLTableRowElement>('tbody > tr'));
    // Scene 1, box Gown, scene 2, box Coat, scene 3.
    expect(bodyRows).toHaveLength(5);
    expect(bodyRows[1]!.textContent).toContain('Gown');
    expect(bodyRows[3]!.textContent).toContain('Coat');
  });

  it('shows the empty photo box when the day has no visible costume', async () => {
    await renderPrepared(
      <CostumeSheetPrint
        {...source({
          story_days: [{ story_day: day(1), scenes: [entry(1)] }],
          assignmentsByScene: assignments([[1, 10, false]]),
          costumesById: costumesById(costume(10, { name: 'Coat' })),
          printMode: 'notes',
        })}
      />,
    );
    // In mode "notes" the column reads "Notes", so this is the placeholder.
    const placeholder = screen.getByText('Costume / Notes');
    expect(placeholder.closest('table')).toBeNull();
    expect(placeholder.parentElement!.style.border).toBe('1.5px dashed rgb(170, 170, 170)');
    expect(screen.queryByText('Coat')).toBeNull();
  });
});

describe('HistoryListPrint', () => {
  it('has the character header and, when the rows fit one page, one table of the list rows', async () => {
    const { container } = await renderPrepared(
      <HistoryListPrint
        {...source({
          character: anna,
          story_days: [{ story_day: day(1), scenes: [entry(1, { actor_notes: 'limp' })] }],
          unassigned_scenes: [entry(2)],
          printMode: 'notes',
        })}
      />,
    );
    expect(screen.getByText('07 | Anna').style.fontSize).toBe('15pt');
    expect(screen.getByText('Eva Berg')).toBeTruthy();
    expect(container.querySelectorAll('table')).toHaveLength(1);
    expect(Array.from(container.querySelectorAll('th'), (th) => th.textContent)).toEqual([
      'Scene',
      'Characters',
      'Synopsis',
      'Notes',
    ]);
    // Day header, scene 1, unassigned header, scene 2.
    expect(container.querySelectorAll<HTMLTableRowElement>('tbody > tr')).toHaveLength(4);
    expect(screen.getByText('limp')).toBeTruthy();
  });
});

// Heights as a printed page would give them: an opening with the character's
// name 140 px (100 more than the bare column headers), a header row 30, a
// scene row 40 plus 10 a word of its synopsis. Pages have 900 px for content.
const words = (text: string | null | undefined) => (text ?? '').split(/\s+/).filter(Boolean).length;
const pagedMeasure: MeasureBlock = (block) => {
  if (block.hasAttribute('data-measure-opening')) return block.textContent?.includes('07 | Anna') ? 140 : 40;
  const synopsis = block.querySelector('tr[data-scene-row] > td:nth-child(3)');
  return synopsis ? 40 + 10 * words(synopsis.textContent) : 30;
};
const synopsisOf = (count: number, stem: string) => Array.from({ length: count }, (_, k) => `${stem}${k}`).join(' ');
const scene = (id: number, wordCount: number) => entry(id, {}, { synopsis: synopsisOf(wordCount, `s${id}w`) });

/** What each printed page holds: its rows as "D1" (a day header) or the scene label. */
function printedPages(container: HTMLElement) {
  const opensSection = (sheet: HTMLElement) => {
    const section = sheet.closest('section');
    return !!section && section.querySelector('[data-print-sheet]') === sheet && section.style.breakBefore === 'page';
  };
  return Array.from(container.querySelectorAll<HTMLElement>('[data-print-sheet]'), (sheet) => ({
    breaksBefore: sheet.style.breakBefore === 'page' || opensSection(sheet),
    tables: sheet.querySelectorAll('table').length,
    headers: Array.from(sheet.querySelectorAll('thead th'), (th) => th.textContent),
    hasName: sheet.textContent?.includes('07 | Anna') ?? false,
    rows: Array.from(sheet.querySelectorAll<HTMLTableRowElement>('tbody > tr'), (tr) =>
      tr.hasAttribute('data-scene-row') ? tr.cells[0]!.textContent! : tr.textContent!.replace(/^Day (\d+).*$/, 'D$1'),
    ),
    synopses: Array.from(
      sheet.querySelectorAll<HTMLTableRowElement>('tbody > tr[data-scene-row]'),
      (tr) => tr.cells[2]!.textContent!,
    ),
  }));
}

describe('printed pages', () => {
  it('cut the list into pages under repeated column headers, never leaving a day header last', async () => {
    const { container } = await renderPrepared(
      <HistoryListPrint
        {...source({
          character: anna,
          story_days: [
            { story_day: day(1), scenes: [scene(1, 30), scene(2, 30), scene(3, 30), scene(4, 30), scene(5, 50)] },
            { story_day: day(2), scenes: [scene(6, 30), scene(7, 200)] },
          ],
          printMode: 'notes',
        })}
        measureBlock={pagedMeasure}
      />,
    );
    const pages = printedPages(container);
    // Page 1 has 760 px under the name, the others 860 under the headers.
    // Page 3 would have held day 2's header but not its first scene; scene 7
    // is taller than any page and goes on over three, labelled on each.
    expect(pages.map((p) => p.rows)).toEqual([['D1', '1', '2'], ['3', '4'], ['5'], ['D2', '6'], ['7'], ['7'], ['7']]);
    expect(pages.map((p) => p.breaksBefore)).toEqual([false, true, true, true, true, true, true]);
    expect(pages.map((p) => p.hasName)).toEqual([true, false, false, false, false, false, false]);
    for (const p of pages) {
      expect(p.tables).toBe(1);
      expect(p.headers).toEqual(['Scene', 'Characters', 'Synopsis', 'Notes']);
    }
    expect(
      pages
        .slice(4)
        .flatMap((p) => p.synopses)
        .join(' '),
    ).toBe(synopsisOf(200, 's7w'));
  });

  it('start every story day of the sheet on a page of its own and go on over pages under the headers', async () => {
    const { container } = await renderPrepared(
      <CostumeSheetPrint
        {...source({
          character: anna,
          story_days: [
            { story_day: day(1), scenes: [scene(1, 50), scene(2, 50), scene(3, 50)] },
            { story_day: day(2), scenes: [scene(4, 10)] },
          ],
          printMode: 'notes',
        })}
        measureBlock={pagedMeasure}
      />,
    );
    const sections = Array.from(container.querySelectorAll('section'), (section) =>
      Array.from(section.querySelectorAll('[data-print-sheet]'), (sheet) =>
        Array.from(sheet.querySelectorAll<HTMLTableRowElement>('tbody > tr'), (tr) => tr.cells[0]!.textContent),
      ),
    );
    expect(sections).toEqual([[['1'], ['2'], ['3']], [['4']]]);
    const pages = printedPages(container);
    expect(pages.map((p) => p.hasName)).toEqual([true, false, false, true]);
    expect(pages.map((p) => p.breaksBefore)).toEqual([false, true, true, true]);
    for (const p of pages) expect(p.headers).toEqual(['Scene', 'Characters', 'Synopsis', 'Notes']);
  });
});

describe('preparing a long print', () => {
  it('cuts and draws the pages a slice at a time, showing how far it is, and prints once they are all drawn', async () => {
    const scenes = Array.from({ length: 300 }, (_, k) => entry(k + 1, {}, { scene_number: String(k + 1) }));
    // Half a millisecond a block: the rows take longer than one turn of the window.
    const slowMeasure: MeasureBlock = () => {
      const end = performance.now() + 0.5;
      while (performance.now() < end);
      return 40;
    };
    const printedRows: number[] = [];
    vi.stubGlobal('print', () =>
      printedRows.push(document.querySelectorAll('.print-layout tr[data-scene-row]').length),
    );
    render(
      <PrintContainer>
        <HistoryListPrint {...source({ story_days: [{ story_day: day(1), scenes }] })} measureBlock={slowMeasure} />
      </PrintContainer>,
    );
    printDocument({ orientation: 'portrait' });
    expect(printedRows).toEqual([]);
    // Other work has its turns while the document is prepared.
    let turns = 0;
    const turn = () => {
      turns += 1;
      if (isPreparingPrint()) setTimeout(turn, 0);
    };
    setTimeout(turn, 0);
    expect((await screen.findByRole('status')).textContent).toMatch(/^Preparing the print… \d+%$/);
    await waitFor(() => expect(printedRows).toEqual([300]));
    expect(turns).toBeGreaterThan(2);
    expect(screen.queryByRole('status')).toBeNull();
    window.dispatchEvent(new Event('afterprint'));
    vi.unstubAllGlobals();
  });
});
