import { screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Character, CharacterHistory } from '../../api/types';
import { setupI18n } from '../../i18n/setup';
import { recordPdfs, type RecordedPdf } from '../../print/pdfRecorder.testSupport';
import { startPdf } from '../../print/pdfWriter';
import { character, day, entry } from '../../print/testFixtures';
import { removeFakeBridge } from '../../test/fakeBridge';
import { BulkExportRunner, type ExportConfig } from './BulkExportRunner';
import { installProject, renderWithClient } from './testSupport';

vi.mock('../../print/pdfWriter', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../../print/pdfWriter')>()),
  startPdf: vi.fn(),
}));

setupI18n();

const startPdfMock = vi.mocked(startPdf);
let written: RecordedPdf[];

/** A history with one story day of the given scenes: [scene number, episode]. */
function history(who: Character, scenes: [number, string | null][]): CharacterHistory {
  return {
    character: who,
    story_days: [{ story_day: day(1), scenes: scenes.map(([n, episode]) => entry(n, {}, { episode })) }],
    unassigned_scenes: [],
  };
}

const anna = character(1, { character_name: 'Anna', role_number: '1' });
const bert = character(2, { character_name: 'Bert', role_number: '2' });
const carl = character(3, { character_name: 'Carl', role_number: '3' });

const histories: Record<number, CharacterHistory> = {
  // Scene 101 has no episode and always passes the filter.
  1: history(anna, [
    [101, null],
    [102, 'E1'],
    [103, 'E2'],
  ]),
  // Nothing left under the filter E1.
  2: history(bert, [[201, 'E2']]),
  3: history(carl, [[301, 'E1']]),
};

function config(extra: Partial<ExportConfig>): ExportConfig {
  return {
    selectedIds: [1, 2, 3],
    layoutType: 'list',
    mode: 'combined',
    target: 'pdf',
    episodeFilter: new Set(),
    destination: '/out/All.pdf',
    prefix: '',
    suffix: '',
    ...extra,
  };
}

function run(cfg: ExportConfig, data: Record<number, CharacterHistory> = histories) {
  const onDone = vi.fn();
  installProject({ histories: data });
  renderWithClient(<BulkExportRunner config={cfg} projectTitle="Night Train" onDone={onDone} />);
  return onDone;
}

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date(2024, 2, 5));
  written = recordPdfs(startPdfMock, () => screen.queryByRole('status')?.textContent);
});
afterEach(() => {
  startPdfMock.mockReset();
  vi.useRealTimers();
  vi.restoreAllMocks();
  removeFakeBridge();
});

const statusText = () => screen.queryByRole('status')?.textContent;

describe('BulkExportRunner, PDF', () => {
  it('writes one file per character into the folder, named with the affixes, under the episode filter', async () => {
    const onDone = run(
      config({ mode: 'separate', destination: '/out', prefix: 'P ', suffix: '_v1', episodeFilter: new Set(['E1']) }),
    );
    await waitFor(() => expect(statusText()).toBe('Done'), { timeout: 10_000 });
    expect(written.map((w) => w.path)).toEqual([
      '/out/P1_Anna_QuillamoreList_2024-03-05_v1.pdf',
      '/out/P2_Bert_QuillamoreList_2024-03-05_v1.pdf',
      '/out/P3_Carl_QuillamoreList_2024-03-05_v1.pdf',
    ]);
    expect(written.map((w) => w.statuses)).toEqual([
      ['Generating 1 of 3… (page 1 of 1)'],
      [],
      ['Generating 3 of 3… (page 1 of 1)'],
    ]);
    expect(written.map((w) => w.orientation)).toEqual(['portrait', 'portrait', 'portrait']);
    const [annaFile, bertFile, carlFile] = written.map((w) => w.pages);
    expect(annaFile).toHaveLength(1);
    expect(annaFile![0]).toContain('01 | Anna');
    expect(annaFile![0]).toContain('1 / 1');
    expect(annaFile![0]).toContain('101');
    expect(annaFile![0]).toContain('102');
    expect(annaFile![0]).not.toContain('103');
    // Nothing to capture: the writer writes no file for it.
    expect(bertFile).toEqual([]);
    // Each page is rendered alone for its capture.
    expect(written.flatMap((w) => w.boxesInContainer)).toEqual([1, 1]);
    expect(carlFile![0]).toContain('03 | Carl');
    expect(onDone).not.toHaveBeenCalled();
    await waitFor(() => expect(onDone).toHaveBeenCalledOnce(), { timeout: 10_000 });
  });

  it('numbers a combined file across the characters and writes it once to the chosen path', async () => {
    const onDone = run(config({ layoutType: 'sheet', selectedIds: [3, 1] }));
    await waitFor(() => expect(written).toHaveLength(1));
    const [file] = written;
    expect(file!.path).toBe('/out/All.pdf');
    // Counted by pages, naming the character whose page is captured.
    expect(file!.statuses).toEqual(['Generating 1 of 2… (page 1 of 2)', 'Generating 2 of 2… (page 2 of 2)']);
    expect(file!.boxesInContainer).toEqual([1, 1]);
    // Selection order, page numbers running on, the file's total on each page.
    expect(file!.pages).toHaveLength(2);
    expect(file!.pages[0]).toContain('03 | Carl');
    expect(file!.pages[0]).toContain('1 / 2');
    expect(file!.pages[1]).toContain('01 | Anna');
    expect(file!.pages[1]).toContain('2 / 2');
    expect(file!.pages[1]).toContain('Day 1');
    await waitFor(() => expect(onDone).toHaveBeenCalledOnce(), { timeout: 10_000 });
  });

  it('keeps separate files apart whose names would be the same', async () => {
    const maria = character(4, { character_name: 'Мария' });
    const oleg = character(5, { character_name: 'Олег' });
    run(config({ layoutType: 'sheet', mode: 'separate', destination: '/out', selectedIds: [4, 5] }), {
      4: history(maria, [[1, null]]),
      5: history(oleg, [[2, null]]),
    });
    await waitFor(() => expect(written).toHaveLength(2));
    expect(written.map((w) => w.path)).toEqual([
      '/out/_CostumeSheet_2024-03-05.pdf',
      '/out/_CostumeSheet_2024-03-05_2.pdf',
    ]);
  });

  it('shows a failed write and stops there', async () => {
    startPdfMock.mockImplementation(() => ({
      addSection: async () => true,
      save: () => Promise.reject(new Error('Failed to save PDF to /out/1.pdf: Failed to write PDF: denied')),
    }));
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const onDone = run(config({ mode: 'separate', destination: '/out' }));
    await waitFor(() =>
      expect(statusText()).toBe('Export failed: Error: Failed to save PDF to /out/1.pdf: Failed to write PDF: denied'),
    );
    expect(startPdfMock).toHaveBeenCalledTimes(1);
    expect(onDone).not.toHaveBeenCalled();
  });
});

describe('BulkExportRunner, print', () => {
  interface Printed {
    title: string;
    documents: string[];
    breaks: string[];
  }
  let printed: Printed[];

  beforeEach(() => {
    printed = [];
    vi.spyOn(window, 'print').mockImplementation(() => {
      const docs = Array.from(document.querySelectorAll<HTMLElement>('.print-layout > [data-export-document]'));
      printed.push({
        title: document.title,
        documents: docs.map((d) => d.textContent ?? ''),
        breaks: docs.map((d) => d.style.breakBefore),
      });
      // The print dialog closes later.
      setTimeout(() => window.dispatchEvent(new Event('afterprint')), 0);
    });
  });

  it('prints one job per character in selection order and skips one with nothing left', async () => {
    const onDone = run(
      config({ target: 'print', mode: 'separate', destination: null, episodeFilter: new Set(['E1']) }),
    );
    await waitFor(() => expect(onDone).toHaveBeenCalledOnce());
    expect(printed.map((p) => p.title)).toEqual([
      '1_Anna_QuillamoreList_2024-03-05',
      '3_Carl_QuillamoreList_2024-03-05',
    ]);
    expect(printed.map((p) => p.documents.length)).toEqual([1, 1]);
    expect(printed[0]!.documents[0]).toContain('01 | Anna');
    expect(printed[0]!.documents[0]).not.toContain('103');
    expect(printed[1]!.documents[0]).toContain('03 | Carl');
  });

  it('prints all characters in one job, each after the first on a new page', async () => {
    const onDone = run(config({ target: 'print', layoutType: 'sheet', destination: null }));
    await waitFor(() => expect(onDone).toHaveBeenCalledOnce());
    expect(printed).toHaveLength(1);
    expect(printed[0]!.title).toBe('All_CostumeSheet_2024-03-05');
    expect(printed[0]!.breaks).toEqual(['', 'page', 'page']);
    expect(printed[0]!.documents[2]).toContain('Night Train');
    // The print container goes with the runner's end; the title is back.
    expect(document.title).not.toBe('All_CostumeSheet_2024-03-05');
  });

  it('finishes without a print dialog when no character has anything to print', async () => {
    const onDone = run(
      config({ target: 'print', destination: null, selectedIds: [2], episodeFilter: new Set(['E9']) }),
    );
    await waitFor(() => expect(onDone).toHaveBeenCalledOnce());
    expect(window.print).not.toHaveBeenCalled();
  });
});
