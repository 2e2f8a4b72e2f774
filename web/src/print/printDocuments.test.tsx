import { render, screen, within } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { setupI18n } from '../i18n/setup';
import { CostumeSheetPrint, HistoryListPrint } from './printDocuments';
import { assignments, character, costume, costumesById, day, entry, source } from './testFixtures';

setupI18n();

const anna = character(1, { character_name: 'Anna', role_number: '7', actor_name: 'Eva Berg' });

const sections = (container: HTMLElement) =>
  Array.from(container.querySelectorAll<HTMLElement>('[data-print-section]'));

describe('CostumeSheetPrint', () => {
  it('gives one section per story day and one for the unassigned scenes, each after the first on a new page', () => {
    const { container } = render(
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

  it('gives a history of unassigned scenes only one section without a forced break', () => {
    const { container } = render(<CostumeSheetPrint {...source({ unassigned_scenes: [entry(1)] })} />);
    const found = sections(container);
    expect(found).toHaveLength(1);
    expect(found[0]!.style.breakBefore).toBe('');
  });

  it('shows the first costume run in the photo area and a costume box where a later run starts', () => {
    const { container } = render(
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
    const bodyRows = Array.from(section.querySelectorAll('tbody > tr'));
    // Scene 1, box Gown, scene 2, box Coat, scene 3.
    expect(bodyRows).toHaveLength(5);
    expect(bodyRows[1]!.textContent).toContain('Gown');
    expect(bodyRows[3]!.textContent).toContain('Coat');
  });

  it('shows the empty photo box when the day has no visible costume', () => {
    render(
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
  it('has the character header and one flowing table of the list rows', () => {
    const { container } = render(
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
    expect(container.querySelectorAll('tbody > tr')).toHaveLength(4);
    expect(screen.getByText('limp')).toBeTruthy();
  });
});
