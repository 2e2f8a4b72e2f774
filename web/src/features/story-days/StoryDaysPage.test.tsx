import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import type { Scene, StoryDay, StoryDayInput } from '../../api/types';
import { setupI18n } from '../../i18n/setup';
import { location, scene, storyDay } from '../../test/locationRecords';
import { installFakeBridge, Rejection, removeFakeBridge, type Answer } from '../../test/fakeBridge';
import { StoryDaysPage } from './StoryDaysPage';
import { stubGridLayout } from '../../components/grid/gridTestKit';

setupI18n();
// The cards are a virtualised list: jsdom lays nothing out, so sizes are stood in for.
stubGridLayout();
afterEach(removeFakeBridge);

interface World {
  days: StoryDay[];
  scenes: Scene[];
}

function backend(world: World, overrides: Record<string, Answer> = {}) {
  let nextId = 100;
  return installFakeBridge({
    list_story_days: () => [...world.days].sort((a, b) => a.day_number - b.day_number),
    list_scenes: () => world.scenes,
    list_locations: () => [location(1, 'Harbour')],
    upsert_story_day: ({ input }) => {
      const sent = input as StoryDayInput;
      const day: StoryDay = {
        id: sent.id ?? nextId++,
        day_number: sent.day_number,
        title: sent.title ?? null,
        date: sent.date ?? null,
        notes: sent.notes ?? null,
      };
      world.days = sent.id == null ? [...world.days, day] : world.days.map((d) => (d.id === sent.id ? day : d));
      return day;
    },
    delete_story_day: ({ id }) => {
      world.days = world.days.filter((d) => d.id !== id);
      world.scenes = world.scenes.map((s) => (s.story_day_id === id ? { ...s, story_day_id: null } : s));
      return null;
    },
    ...overrides,
  });
}

function renderPage() {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  render(
    <QueryClientProvider client={client}>
      <StoryDaysPage />
    </QueryClientProvider>,
  );
}

const cardOf = (number: number) => document.querySelectorAll<HTMLElement>(`[data-day-card="${number}"]`);
function card(number: number, nth = 0): HTMLElement {
  const found = cardOf(number)[nth];
  if (!found) throw new Error(`no card of day ${number}`);
  return found;
}
const numberField = () => screen.getByLabelText('Day #') as HTMLInputElement;
const fiveDays = () => [1, 2, 3, 4, 5].map((n) => storyDay(n, n));

describe('StoryDaysPage', () => {
  it('is the loading text until the days arrive, then the empty line and a form proposing day 1', async () => {
    let release: (days: StoryDay[]) => void = () => {};
    backend(
      { days: [], scenes: [] },
      {
        list_story_days: () => new Promise<StoryDay[]>((resolve) => (release = resolve)),
      },
    );
    renderPage();
    expect(screen.getByText('Loading…')).toBeTruthy();
    release([]);
    await screen.findByText('No story days yet. Add one to start organizing scenes.');
    fireEvent.click(screen.getByRole('button', { name: 'Add Day' }));
    expect(numberField().value).toBe('1');
    expect(document.activeElement).toBe(numberField());
    expect(screen.queryByText(/No story days yet/)).toBeNull();
  });

  it('adds a day with the proposed number and trimmed texts, blanks as null', async () => {
    const world = { days: [storyDay(1, 1), storyDay(2, 2), storyDay(5, 5)], scenes: [] };
    const bridge = backend(world);
    renderPage();
    await screen.findByText('Day 5');
    fireEvent.click(screen.getByRole('button', { name: 'Add Day' }));
    expect(numberField().value).toBe('6');
    expect((screen.getAllByRole('button', { name: 'Add Day' })[0] as HTMLButtonElement).disabled).toBe(true);
    fireEvent.change(screen.getByLabelText('Title'), { target: { value: '  Storm night ' } });
    fireEvent.change(screen.getByLabelText('Date'), { target: { value: '   ' } });
    fireEvent.submit(numberField().closest('form')!);
    await screen.findByText('Storm night');
    expect(bridge.argsOf('upsert_story_day')).toEqual([
      { input: { day_number: 6, title: 'Storm night', date: null, notes: null } },
    ]);
    expect(screen.queryByLabelText('Day #')).toBeNull();
  });

  it('editing day 3 with its number emptied saves it as the next day number', async () => {
    const bridge = backend({ days: fiveDays(), scenes: [] });
    renderPage();
    await screen.findByText('Day 3');
    fireEvent.click(card(3));
    expect(numberField().value).toBe('3');
    fireEvent.change(numberField(), { target: { value: '' } });
    fireEvent.click(screen.getByRole('button', { name: 'Save' }));
    await screen.findByText('Day 6');
    expect(bridge.argsOf('upsert_story_day')).toEqual([
      { input: { id: 3, day_number: 6, title: null, date: null, notes: null } },
    ]);
  });

  it('lists two days of the same number next to each other', async () => {
    backend({
      days: [storyDay(1, 2, { title: 'First' }), storyDay(2, 1), storyDay(3, 2, { title: 'Second' })],
      scenes: [],
    });
    renderPage();
    await screen.findByText('First');
    const order = Array.from(document.querySelectorAll('[data-day-card]')).map((c) => c.getAttribute('data-day-card'));
    expect(order).toEqual(['1', '2', '2']);
    expect(within(card(2)).getByText('First')).toBeTruthy();
    expect(within(card(2, 1)).getByText('Second')).toBeTruthy();
  });

  it('shows each day its own scenes, "0 scenes" and the empty chip line for a day without', async () => {
    backend({
      days: [storyDay(1, 1, { date: 'Mon Jan 5', notes: 'Snow' }), storyDay(2, 2)],
      scenes: [
        scene(1, { scene_number: '2', story_day_id: 1, int_ext: 'INT', location_id: 1 }),
        scene(2, { scene_number: '1', story_day_id: 1 }),
        scene(3, { scene_number: '9' }),
      ],
    });
    renderPage();
    await screen.findByText('Mon Jan 5');
    expect(within(card(1)).getByText('Snow')).toBeTruthy();
    fireEvent.click(within(card(1)).getByRole('button', { name: '2 scenes' }));
    await within(card(1)).findByText('INT · Harbour');
    const chips = Array.from(card(1).querySelectorAll('[data-scene-chip]')).map((c) => c.textContent);
    expect(chips).toEqual(['1', '2INT · Harbour']);

    const empty = within(card(2)).getByRole('button', { name: '0 scenes' });
    fireEvent.click(empty);
    expect(within(card(2)).getByText('No scenes assigned.')).toBeTruthy();
    // The toggle and the delete button act alone: the card's form stays closed.
    expect(screen.queryByLabelText('Day #')).toBeNull();
    fireEvent.keyDown(empty, { key: 'Enter' });
    expect(screen.queryByLabelText('Day #')).toBeNull();
    fireEvent.click(within(card(2)).getByRole('button', { name: 'Delete' }));
    expect(screen.queryByLabelText('Day #')).toBeNull();
    expect(screen.getByRole('alertdialog', { name: 'Delete story day' })).toBeTruthy();
  });

  it('opens a card from its summary button; Cancel and Escape close unsent; blanks stay inside a title', async () => {
    const bridge = backend({ days: fiveDays(), scenes: [] });
    renderPage();
    await screen.findByText('Day 2');
    // The browser turns Enter and Space on that button into the press.
    fireEvent.click(within(card(2)).getByRole('button', { name: /^Day 2/ }));
    const title = screen.getByLabelText('Title') as HTMLInputElement;
    fireEvent.keyDown(title, { key: ' ' });
    fireEvent.change(title, { target: { value: 'Long day' } });
    expect(title.value).toBe('Long day');
    fireEvent.click(screen.getByRole('button', { name: 'Cancel' }));
    expect(screen.queryByLabelText('Title')).toBeNull();

    fireEvent.click(within(card(4)).getByRole('button', { name: /^Day 4/ }));
    fireEvent.keyDown(screen.getByLabelText('Notes'), { key: 'Escape' });
    expect(screen.queryByLabelText('Notes')).toBeNull();
    expect(bridge.argsOf('upsert_story_day')).toEqual([]);
  });

  it('"Add Day" replaces an open day form with the new-day form', async () => {
    backend({ days: fiveDays(), scenes: [] });
    renderPage();
    await screen.findByText('Day 1');
    fireEvent.click(card(1));
    expect(numberField().value).toBe('1');
    fireEvent.click(screen.getByRole('button', { name: 'Add Day' }));
    expect(screen.getAllByLabelText('Day #')).toHaveLength(1);
    expect(numberField().value).toBe('6');
    expect(card(1).querySelector('form')).toBeNull();
  });

  it('a failed save leaves the form open with what was typed and shows nothing', async () => {
    const bridge = backend(
      { days: fiveDays(), scenes: [] },
      {
        upsert_story_day: () => {
          throw new Rejection('Database error: disk I/O error');
        },
      },
    );
    renderPage();
    await screen.findByText('Day 1');
    fireEvent.click(card(1));
    fireEvent.change(screen.getByLabelText('Title'), { target: { value: 'Dawn' } });
    fireEvent.click(screen.getByRole('button', { name: 'Save' }));
    await waitFor(() => expect(bridge.argsOf('upsert_story_day')).toHaveLength(1));
    await waitFor(() =>
      expect((screen.getByRole('button', { name: 'Save' }) as HTMLButtonElement).disabled).toBe(false),
    );
    expect((screen.getByLabelText('Title') as HTMLInputElement).value).toBe('Dawn');
    expect(screen.queryByText(/disk I\/O/)).toBeNull();
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('deletes a day on confirmation; its scenes leave with it from the page', async () => {
    const bridge = backend({
      days: [storyDay(1, 1), storyDay(2, 2)],
      scenes: [scene(1, { scene_number: '4', story_day_id: 2 })],
    });
    renderPage();
    await screen.findByText('Day 2');
    fireEvent.click(within(card(2)).getByRole('button', { name: 'Delete' }));
    const dialog = screen.getByRole('alertdialog', { name: 'Delete story day' });
    expect(
      within(dialog).getByText(
        'This will permanently delete Day 2. Any scenes assigned to this day will keep their data but lose their story day assignment.',
      ),
    ).toBeTruthy();
    fireEvent.click(within(dialog).getByRole('button', { name: 'Delete' }));
    expect(screen.queryByRole('alertdialog')).toBeNull();
    await waitFor(() => expect(cardOf(2)).toHaveLength(0));
    expect(bridge.argsOf('delete_story_day')).toEqual([{ id: 2 }]);
    await waitFor(() => expect(bridge.commands().filter((c) => c === 'list_scenes')).toHaveLength(2));
  });
});
