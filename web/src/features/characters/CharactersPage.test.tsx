import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import type { ExportConfig } from '../export';
import { cell, stubGridLayout } from '../../components/grid/gridTestKit';
import { setupI18n } from '../../i18n/setup';
import { character } from '../../print/testFixtures';
import { installFakeBridge, Rejection, removeFakeBridge, settings, type Answer } from '../../test/fakeBridge';
import { CharactersPage } from './CharactersPage';

// The runner has its own tests; here it only shows that it runs.
vi.mock('../export/BulkExportRunner', () => ({
  BulkExportRunner: ({
    config,
    projectTitle,
    onDone,
  }: {
    config: ExportConfig;
    projectTitle: string;
    onDone: () => void;
  }) => (
    <div data-testid="runner" data-title={projectTitle} data-layout={config.layoutType}>
      <button type="button" onClick={onDone}>
        runner done
      </button>
    </div>
  ),
}));

setupI18n();
stubGridLayout();
beforeAll(() => {
  Element.prototype.scrollIntoView = () => undefined;
});
afterEach(removeFakeBridge);

// Listed in the command's order; the page shows role numbers in natural order, blank last.
const principals = [
  character(1, { character_name: 'Nobody', role_number: null }),
  character(2, { character_name: 'Tenth', role_number: '10', actor_name: 'Ten' }),
  character(3, { character_name: 'Second', role_number: '2' }),
];
const extras = [character(7, { character_name: 'Crowd', role_number: '1', character_type: 'stunt', quantity: 12 })];

function backend(overrides: Record<string, Answer> = {}) {
  return installFakeBridge({
    list_principals: principals,
    list_extras: extras,
    list_scenes: [],
    get_app_settings: settings(),
    ...overrides,
  });
}

function renderPage() {
  const setActiveView = vi.fn();
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const view = render(
    <QueryClientProvider client={client}>
      <CharactersPage setActiveView={setActiveView} projectTitle="Night Train" />
    </QueryClientProvider>,
  );
  return { setActiveView, ...view };
}

const press = (name: string | RegExp) => fireEvent.click(screen.getByRole('button', { name }));
// Radix tabs switch on a mouse press, not on a click.
const chooseTab = (name: string) => fireEvent.mouseDown(screen.getByRole('tab', { name }), { button: 0 });
const rowTexts = (container: HTMLElement, count: number, cols: number) =>
  Array.from({ length: count }, (_, row) => Array.from({ length: cols }, (_, col) => cell(container, row, col).value));

describe('characters page tabs', () => {
  it('shows the table of principals first, then the extras table, each in the page order', async () => {
    backend();
    const { container, setActiveView } = renderPage();
    await waitFor(() => expect(container.querySelector('[data-row="0"][data-col="1"]')).not.toBeNull());
    expect(rowTexts(container, 3, 3)).toEqual([
      ['2', 'Second', ''],
      ['10', 'Tenth', 'Ten'],
      ['', 'Nobody', ''],
    ]);
    fireEvent.click(screen.getAllByTitle('Quillamore')[1] as HTMLElement);
    expect(setActiveView).toHaveBeenCalledWith({ view: 'character-history', characterId: 2 });

    chooseTab('Extras');
    await waitFor(() => expect(cell(container, 0, 1).value).toBe('Crowd'));
    expect(rowTexts(container, 1, 3)).toEqual([['1', 'Crowd', '12']]);
    expect(screen.getAllByRole('combobox', { name: 'Type' })[0]?.textContent).toBe('Stunt');
    // Extras have no history view.
    expect(screen.queryAllByTitle('Quillamore')).toHaveLength(0);
  });

  it('keeps the character tab when the list tab is chosen; a principal row leads to its history view', async () => {
    backend();
    const { container, setActiveView } = renderPage();
    chooseTab('Extras');
    chooseTab('Characters');
    await waitFor(() => expect(container.querySelector('[data-character-row="7"]')).not.toBeNull());
    expect(screen.getByRole('button', { name: 'Add extra' })).toBeTruthy();
    expect(container.querySelector('[data-row]')).toBeNull();

    chooseTab('Principals');
    await waitFor(() => expect(container.querySelector('[data-character-row="2"]')).not.toBeNull());
    expect(
      [...container.querySelectorAll<HTMLElement>('[data-character-row]')].map((r) => r.dataset.characterRow),
    ).toEqual(['3', '2', '1']);
    fireEvent.click(within(container.querySelector('[data-character-row="3"]') as HTMLElement).getByText('Second'));
    expect(setActiveView).toHaveBeenCalledWith({ view: 'character-history', characterId: 3 });
  });

  it('says why a list failed to load instead of showing it empty, in both tabs', async () => {
    backend({
      list_principals: () => {
        throw new Rejection('Database error: gone');
      },
    });
    const { container } = renderPage();
    for (const tab of ['Characters', 'Table']) {
      chooseTab(tab);
      expect((await screen.findByRole('alert')).textContent).toContain('Could not load data.Database error: gone');
      expect(screen.getByRole('button', { name: 'Try again' })).toBeTruthy();
      expect(screen.queryByText('No principals yet.')).toBeNull();
      expect(container.querySelector('[data-row]')).toBeNull();
    }
  });

  it('offers both exports in every tab and hides the page from print while one runs', async () => {
    backend();
    const { container } = renderPage();
    for (const [outer, inner] of [
      ['Table', 'Principals'],
      ['Table', 'Extras'],
      ['Characters', 'Extras'],
      ['Characters', 'Principals'],
    ] as const) {
      chooseTab(outer);
      chooseTab(inner);
      expect(screen.getByRole('button', { name: 'Quillamore List' })).toBeTruthy();
      expect(screen.getByRole('button', { name: 'Costume Sheet' })).toBeTruthy();
    }
    await waitFor(() => expect(container.querySelector('[data-character-row="1"]')).not.toBeNull());

    press('Costume Sheet');
    fireEvent.click(await screen.findByRole('button', { name: 'Add' }));
    fireEvent.click(await screen.findByText('Select all'));
    press(/^Export \(3\)$/);
    const runner = await screen.findByTestId('runner');
    expect(runner.dataset.title).toBe('Night Train');
    expect(runner.dataset.layout).toBe('sheet');
    const hidden = (element: Element | null) => element?.closest('.screen-only') != null;
    // The bar with the tabs and the body of the current tab; the runner's document prints.
    expect(hidden(screen.getByRole('tab', { name: 'Table' }))).toBe(true);
    expect(hidden(screen.getByRole('button', { name: 'Costume Sheet' }))).toBe(true);
    expect(hidden(container.querySelector('[data-character-row="1"]'))).toBe(true);
    expect(hidden(runner)).toBe(false);
    press('runner done');
    expect(screen.queryByTestId('runner')).toBeNull();
    expect(container.querySelectorAll('.screen-only')).toHaveLength(0);
  });
});
