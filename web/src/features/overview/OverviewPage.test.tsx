import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { Location, LocationDetail, OverviewScene, OverviewStoryDay, ProjectOverview } from '../../api/types';
import type { OverviewPdfRunnerProps } from '../export';
import { stubGridLayout } from '../../components/grid/gridTestKit';
import { setupI18n } from '../../i18n/setup';
import { character, day, overviewEntry } from '../../print/testFixtures';
import { installFakeBridge, Rejection, removeFakeBridge, settings, type Answer } from '../../test/fakeBridge';
import { OverviewPage } from './OverviewPage';

// The runner has its own tests; here it shows what it was handed.
vi.mock('../export/OverviewPdfRunner', () => ({
  OverviewPdfRunner: (props: OverviewPdfRunnerProps) => (
    <div
      data-testid="runner"
      data-destination={props.destination}
      data-title={props.title}
      data-project={props.projectTitle}
      data-days={props.storyDays
        .map((g) => `${g.story_day.day_number}:${g.scenes.map((e) => e.scene.id).join(',')}`)
        .join(' ')}
      data-unassigned={props.unassignedScenes.map((e) => e.scene.id).join(',')}
      data-maps={`${props.locationsById.size}/${props.detailsById.size}`}
    >
      <button type="button" onClick={props.onDone}>
        runner done
      </button>
    </div>
  ),
}));

setupI18n();
// The scenes are a virtualised list: jsdom lays nothing out, so sizes are stood in for.
stubGridLayout();
afterEach(removeFakeBridge);

const harbour: Location = { id: 1, name: 'Harbour', sort_position: 1, notes: null };
const pier: LocationDetail = { id: 5, location_id: 1, name: 'Pier', sort_position: 1 };
const anna = character(1, { character_name: 'Anna' });
const bert = character(2, { character_name: 'Bert' });
const crowd = character(3, { character_name: 'Crowd', character_type: 'extra', quantity: 12 });

function project(storyDays: OverviewStoryDay[], unassigned: OverviewScene[] = []): ProjectOverview {
  return { story_days: storyDays, unassigned_scenes: unassigned };
}

function backend(overview: Answer, overrides: Record<string, Answer> = {}) {
  return installFakeBridge({
    get_project_overview: overview,
    list_locations: [harbour],
    list_all_location_details: [pier],
    get_app_settings: settings({ pdf_export_path: '/exports' }),
    set_pdf_export_path: null,
    ...overrides,
  });
}

function renderPage() {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const view = render(
    <QueryClientProvider client={client}>
      <OverviewPage projectTitle="Night Train" />
    </QueryClientProvider>,
  );
  return { client, ...view };
}

const exportButton = () => screen.getByRole('button', { name: 'Export PDF' }) as HTMLButtonElement;
const sceneRow = (id: number) => document.querySelector(`[data-overview-scene="${id}"]`) as HTMLElement;
const shownScenes = () =>
  [...document.querySelectorAll<HTMLElement>('[data-overview-scene]')].map((row) => Number(row.dataset.overviewScene));
const shownDays = () =>
  [...document.querySelectorAll<HTMLElement>('[data-overview-day]')].map((section) => section.dataset.overviewDay);

describe('overview page', () => {
  it('draws only the scenes in view of a season, each in its day, and the later ones as it scrolls', async () => {
    // 500 scenes over 100 days, then 10 without a day.
    const days = Array.from({ length: 100 }, (_, d) => ({
      story_day: day(d + 1),
      scenes: Array.from({ length: 5 }, (_, i) =>
        overviewEntry(d * 5 + i + 1, [anna], { scene_number: String(d * 5 + i + 1) }),
      ),
    }));
    const unassigned = Array.from({ length: 10 }, (_, i) => overviewEntry(5000 + i, [], { scene_number: `U${i + 1}` }));
    backend(project(days, unassigned));
    const { container } = renderPage();
    await screen.findByText('Project Overview');
    const first = shownScenes();
    expect(first.slice(0, 3)).toEqual([1, 2, 3]);
    expect(first.length).toBeLessThan(60);
    expect(shownDays().slice(0, 2)).toEqual(['1', '2']);
    expect(document.querySelectorAll('[data-overview-day="2"] [data-overview-scene]').length).toBeGreaterThan(0);

    const scroller = container.querySelector('[data-overview-table]')?.parentElement as HTMLElement;
    act(() => {
      // Past the end: every line counts as its estimated height until drawn.
      scroller.scrollTop = 100_000;
      scroller.dispatchEvent(new Event('scroll'));
    });
    await waitFor(() => expect(shownScenes()).toContain(5009));
    expect(shownScenes()).not.toContain(1);
    expect(document.querySelector('[data-overview-unassigned]')?.textContent).toContain('Unassigned');
  });

  it('says why the overview cannot be read instead of loading for ever', async () => {
    backend(() => {
      throw new Rejection('Database error: gone');
    });
    renderPage();
    expect(screen.getByText('Loading…')).toBeTruthy();
    expect((await screen.findByRole('alert')).textContent).toContain('Could not load data.Database error: gone');
    expect(screen.getByRole('button', { name: 'Try again' })).toBeTruthy();
    expect(screen.queryByText('Project Overview')).toBeNull();
  });

  it.each([
    ['an empty project', project([]), true],
    [
      'story days without scenes',
      project([
        { story_day: day(1, { title: 'Arrival' }), scenes: [] },
        { story_day: day(2), scenes: [] },
      ]),
      false,
    ],
  ])('with %s shows what there is and sets Export PDF', async (_case, overview, empty) => {
    backend(overview);
    renderPage();
    await screen.findByText('Project Overview');
    expect(screen.queryByText('No scenes yet.') !== null).toBe(empty);
    expect(exportButton().disabled).toBe(empty);
    if (!empty) {
      expect(shownDays()).toEqual(['1', '2']);
      expect(document.querySelector('[data-overview-day="1"]')?.textContent).toBe('Day 1 — Arrival');
      expect(document.querySelector('[data-overview-day="2"]')?.textContent).toBe('Day 2');
      expect(screen.getByText('Scene')).toBeTruthy();
    }
  });

  it("shows a scene's label, title, shorthand, location and characters", async () => {
    backend(
      project(
        [
          {
            story_day: day(1),
            scenes: [
              overviewEntry(11, [anna, crowd, bert], {
                scene_number: '14',
                episode: ' 2 ',
                title: 'Arrival',
                int_ext: 'INT',
                time_of_day: 'NIGHT',
                location_id: 1,
                location_detail_id: 5,
                synopsis: 'They meet.',
              }),
            ],
          },
        ],
        [
          overviewEntry(12, [], { scene_number: '3', location_id: 1, time_of_day: 'DAY' }),
          overviewEntry(13, [], { location_id: 99 }),
        ],
      ),
    );
    renderPage();
    await waitFor(() => expect(sceneRow(11)).not.toBeNull());
    const cells = (id: number) => [...sceneRow(id).children].map((c) => c.textContent);
    expect(cells(11)).toEqual(['2 - 14ArrivalINT/NIGHT', 'Harbour, Pier', 'They meet.', 'AnnaBertCrowd ×12']);
    expect(within(sceneRow(11)).getByText('2 - 14').hasAttribute('data-scene-label')).toBe(true);
    // Principals on one line and everyone else on the next, each in the order received.
    const lines = [...sceneRow(11).querySelectorAll<HTMLElement>('[data-characters]')].map((line) => [
      line.dataset.characters,
      [...line.children].map((badge) => badge.textContent),
    ]);
    expect(lines).toEqual([
      ['principal', ['Anna', 'Bert']],
      ['other', ['Crowd ×12']],
    ]);
    expect(cells(12)).toEqual(['3DAY', 'Harbour', '', '']);
    expect(sceneRow(12).querySelector('[data-characters]')).toBeNull();
    // A location id without a location shows nothing.
    expect(cells(13)[1]).toBe('');
    expect(document.querySelector('[data-overview-unassigned]')?.textContent).toContain('Unassigned');
  });

  it('narrows to the chosen episodes, keeps scenes without one, and hands what is shown to the export', async () => {
    let overview = project(
      [
        {
          story_day: day(1),
          scenes: [overviewEntry(11, [], { episode: '1' }), overviewEntry(12, [], { episode: ' ' })],
        },
        { story_day: day(2), scenes: [overviewEntry(21, [], { episode: '2' })] },
        { story_day: day(3), scenes: [] },
      ],
      [overviewEntry(31, [], { episode: '2' }), overviewEntry(32)],
    );
    const host = backend(() => overview, { 'plugin:dialog.save': '/home/u/out/overview.pdf' });
    const { client } = renderPage();
    await waitFor(() => expect(shownScenes()).toEqual([11, 12, 21, 31, 32]));
    expect(shownDays()).toEqual(['1', '2', '3']);

    fireEvent.click(screen.getByRole('button', { name: /Episodes/ }));
    fireEvent.click(await screen.findByRole('checkbox', { name: '1' }));
    expect(shownScenes()).toEqual([11, 12, 32]);
    expect(shownDays()).toEqual(['1']);

    fireEvent.click(exportButton());
    const runner = await screen.findByTestId('runner');
    expect(host.argsOf('set_pdf_export_path')).toEqual([{ path: '/home/u/out' }]);
    expect(runner.dataset).toMatchObject({
      destination: '/home/u/out/overview.pdf',
      title: 'Project Overview',
      project: 'Night Train',
      days: '1:11,12',
      unassigned: '32',
      maps: '1/1',
    });
    fireEvent.click(screen.getByRole('button', { name: 'runner done' }));
    expect(screen.queryByTestId('runner')).toBeNull();

    // The scenes of the chosen episode change elsewhere: nothing is left to show.
    overview = project([{ story_day: day(1), scenes: [overviewEntry(11, [], { episode: '3' })] }]);
    await act(() => client.invalidateQueries());
    await screen.findByText('No scenes yet.');
    expect(exportButton().disabled).toBe(true);
  });

  it('sends nothing and starts no runner when the save dialog is cancelled', async () => {
    const host = backend(project([], [overviewEntry(1)]), { 'plugin:dialog.save': null });
    renderPage();
    await waitFor(() => expect(exportButton().disabled).toBe(false));
    fireEvent.click(exportButton());
    await waitFor(() => expect(host.commands()).toContain('plugin:dialog.save'));
    await act(() => new Promise((resolve) => setTimeout(resolve, 20)));
    expect(host.commands()).not.toContain('set_pdf_export_path');
    expect(screen.queryByTestId('runner')).toBeNull();
  });
});
