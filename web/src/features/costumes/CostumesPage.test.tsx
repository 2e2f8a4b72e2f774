import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { Character } from '../../api/types';
import { setupI18n } from '../../i18n/setup';
import { character } from '../../print/testFixtures';
import { installFakeBridge, removeFakeBridge } from '../../test/fakeBridge';
import { CostumesPage } from './CostumesPage';

setupI18n();
afterEach(removeFakeBridge);

function renderPage() {
  const setActiveView = vi.fn();
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  render(
    <QueryClientProvider client={client}>
      <CostumesPage setActiveView={setActiveView} />
    </QueryClientProvider>,
  );
  return setActiveView;
}

const chooseTab = (name: string) => fireEvent.mouseDown(screen.getByRole('tab', { name }), { button: 0 });
const rowOf = (name: string) => document.querySelector(`[data-character-row="${name}"]`) as HTMLElement;

describe('CostumesPage', () => {
  it('lists principals without and extras with their quantity, and opens the pressed one’s wardrobe', async () => {
    const principals: Character[] = [
      character(1, { character_name: 'Anna', role_number: '7', actor_name: 'Eva Berg' }),
      character(2, { character_name: 'Ben' }),
    ];
    const extras: Character[] = [character(3, { character_name: 'Guests', character_type: 'extra', quantity: 12 })];
    installFakeBridge({ list_principals: principals, list_extras: extras });
    const setActiveView = renderPage();

    expect(screen.getByRole('heading', { name: 'Costumes' })).toBeTruthy();
    expect(screen.getByText('Select a character to manage their wardrobe.')).toBeTruthy();
    await screen.findByText('Anna');
    expect(within(rowOf('Anna')).getByText('#7')).toBeTruthy();
    expect(within(rowOf('Anna')).getByText('(Eva Berg)')).toBeTruthy();
    expect(rowOf('Ben').textContent).toBe('Ben');
    expect(screen.queryByText(/×/)).toBeNull();

    fireEvent.click(within(rowOf('Ben')).getByText('Ben'));
    expect(setActiveView).toHaveBeenCalledWith({ view: 'character-costumes', characterId: 2 });

    chooseTab('Extras');
    expect((await screen.findByText('Guests')) && rowOf('Guests').textContent).toBe('Guests×12');
    fireEvent.click(rowOf('Guests'));
    expect(setActiveView).toHaveBeenLastCalledWith({ view: 'character-costumes', characterId: 3 });
  });

  it('says "Loading…" until a list arrives and names an empty one', async () => {
    let release: (list: Character[]) => void = () => {};
    installFakeBridge({
      list_principals: () => new Promise<Character[]>((resolve) => (release = resolve)),
      list_extras: [],
    });
    renderPage();
    expect(screen.getByText('Loading…')).toBeTruthy();
    release([]);
    expect(await screen.findByText('No principals yet.')).toBeTruthy();
    chooseTab('Extras');
    expect(await screen.findByText('No extras yet.')).toBeTruthy();
  });
});
