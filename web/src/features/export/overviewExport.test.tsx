import { fireEvent, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { OverviewScene, OverviewStoryDay } from '../../api/types';
import { setupI18n } from '../../i18n/setup';
import { recordPdfs, type RecordedPdf } from '../../print/pdfRecorder.testSupport';
import { startPdf } from '../../print/pdfWriter';
import { character, day, overviewEntry } from '../../print/testFixtures';
import { Rejection, removeFakeBridge, type FakeBridge } from '../../test/fakeBridge';
import { OverviewPdfRunner } from './OverviewPdfRunner';
import { installProject, renderWithClient } from './testSupport';
import { useOverviewPdfExport } from './useOverviewPdfExport';

vi.mock('../../print/pdfWriter', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../../print/pdfWriter')>()),
  startPdf: vi.fn(),
}));

setupI18n();

const startPdfMock = vi.mocked(startPdf);
let written: RecordedPdf[];
const statusText = () => screen.queryByRole('status')?.textContent ?? undefined;

const noLocations = new Map();
const storyDays: OverviewStoryDay[] = [
  { story_day: day(1, { title: 'Market' }), scenes: [overviewEntry(11, [character(1, { character_name: 'Anna' })])] },
];
const unassigned: OverviewScene[] = [overviewEntry(12)];

function OverviewPage({ days, scenes }: { days: OverviewStoryDay[]; scenes: OverviewScene[] }) {
  const exp = useOverviewPdfExport({
    storyDays: days,
    unassignedScenes: scenes,
    locationsById: noLocations,
    detailsById: noLocations,
    projectTitle: 'Night Train',
  });
  return (
    <>
      <button type="button" disabled={!exp.canExport} onClick={exp.startExport}>
        Export PDF
      </button>
      <span data-testid="running">{String(exp.running)}</span>
      {exp.elements}
    </>
  );
}

let host: FakeBridge;

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date(2024, 2, 5));
  written = recordPdfs(startPdfMock, statusText);
});
afterEach(() => {
  startPdfMock.mockReset();
  vi.useRealTimers();
  vi.restoreAllMocks();
  removeFakeBridge();
});

const running = () => screen.getByTestId('running').textContent;

describe('overview PDF export', () => {
  it('proposes the dated name in the stored folder, stores the chosen folder and writes one landscape file', async () => {
    host = installProject({ exportFolder: '/exports' }, { 'plugin:dialog.save': '/home/u/out/overview.pdf' });
    renderWithClient(<OverviewPage days={storyDays} scenes={unassigned} />);
    fireEvent.click(screen.getByRole('button', { name: 'Export PDF' }));
    await waitFor(() => expect(written).toHaveLength(1));
    expect(host.argsOf('plugin:dialog.save')).toEqual([
      {
        title: 'Save PDF',
        defaultPath: '/exports/Overview_2024-03-05.pdf',
        filters: [{ name: 'PDF', extensions: ['pdf'] }],
      },
    ]);
    expect(host.argsOf('set_pdf_export_path')).toEqual([{ path: '/home/u/out' }]);
    // The folder is stored before the file is written.
    expect(host.commands().indexOf('set_pdf_export_path')).toBeGreaterThan(
      host.commands().indexOf('plugin:dialog.save'),
    );
    const [file] = written;
    expect(file).toMatchObject({
      path: '/home/u/out/overview.pdf',
      orientation: 'landscape',
      statuses: ['Generating 1 of 1… (page 1 of 1)'],
    });
    expect(file!.pages).toHaveLength(1);
    for (const text of ['Project Overview', 'Night Train', 'Day 1 — Market', 'Anna', 'Unassigned', '1 / 1']) {
      expect(file!.pages[0]).toContain(text);
    }
    await waitFor(() => expect(statusText()).toBe('Done'));
    expect(running()).toBe('true');
    await waitFor(() => expect(running()).toBe('false'), { timeout: 10_000 });
    expect(statusText()).toBeUndefined();
  });

  it.each([
    ['a cancelled save dialog', { 'plugin:dialog.save': null }, 0],
    [
      'a folder that cannot be stored',
      {
        'plugin:dialog.save': '/out/o.pdf',
        set_pdf_export_path: () => {
          throw new Rejection('denied');
        },
      },
      1,
    ],
  ])('starts nothing after %s', async (_case, answers, stores) => {
    host = installProject({}, answers);
    renderWithClient(<OverviewPage days={storyDays} scenes={[]} />);
    const button = screen.getByRole('button', { name: 'Export PDF' });
    fireEvent.click(button);
    // A second press asks again only once the first attempt has ended.
    await waitFor(() => expect(host.argsOf('plugin:dialog.save')).toHaveLength(1));
    fireEvent.click(button);
    await waitFor(() => expect(host.argsOf('plugin:dialog.save')).toHaveLength(2));
    await waitFor(() => expect(host.argsOf('set_pdf_export_path')).toHaveLength(2 * stores));
    expect(running()).toBe('false');
    expect(startPdfMock).not.toHaveBeenCalled();
  });

  it('cannot start without anything to show', () => {
    host = installProject({});
    renderWithClient(<OverviewPage days={[]} scenes={[]} />);
    expect(screen.getByRole('button', { name: 'Export PDF' }).hasAttribute('disabled')).toBe(true);
  });
});

describe('OverviewPdfRunner', () => {
  it('moves a day header that would end a page to the next page with its first scene', async () => {
    // Headers 30 px, scenes 200 px: the first page holds 582 px, the others 622.
    vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockImplementation(function (this: HTMLElement) {
      const height = this.hasAttribute('data-measure-block') ? (this.querySelector('td[colspan]') ? 30 : 200) : 0;
      return { height, width: 0, top: 0, left: 0, bottom: height, right: 0, x: 0, y: 0, toJSON: () => ({}) };
    });
    installProject({});
    const days: OverviewStoryDay[] = [
      { story_day: day(1), scenes: [overviewEntry(11), overviewEntry(12)] },
      { story_day: day(2), scenes: [overviewEntry(21), overviewEntry(22)] },
    ];
    renderWithClient(
      <OverviewPdfRunner
        storyDays={days}
        unassignedScenes={[]}
        locationsById={noLocations}
        detailsById={noLocations}
        destination="/out/o.pdf"
        title="Project Overview"
        projectTitle="Night Train"
        onDone={() => undefined}
      />,
    );
    await waitFor(() => expect(written).toHaveLength(1));
    const [first, second] = written[0]!.pages;
    expect(written[0]!.pages).toHaveLength(2);
    expect(first).toContain('Day 1');
    expect(first).toContain('12');
    expect(first).not.toContain('Day 2');
    expect(first).toContain('1 / 2');
    expect(second).toContain('Day 2');
    expect(second).toContain('21');
    expect(second).toContain('22');
    expect(second).toContain('2 / 2');
  });

  it('closes at once when there is nothing to export', async () => {
    installProject({});
    const onDone = vi.fn();
    renderWithClient(
      <OverviewPdfRunner
        storyDays={[]}
        unassignedScenes={[]}
        locationsById={noLocations}
        detailsById={noLocations}
        destination="/out/o.pdf"
        title="Project Overview"
        projectTitle="Night Train"
        onDone={onDone}
      />,
    );
    await waitFor(() => expect(onDone).toHaveBeenCalledOnce());
    expect(startPdfMock).not.toHaveBeenCalled();
  });
});
