import { fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import type { Character } from '../../api/types';
import { setupI18n } from '../../i18n/setup';
import { CharacterFilter } from './CharacterFilter';
import { EpisodeFilter } from './EpisodeFilter';
import { characterMatches, episodesMatching } from './filterSearch';
import * as records from '../../test/records';

setupI18n();

beforeAll(() => {
  // The popover's positioning observes sizes; jsdom has no observer.
  vi.stubGlobal(
    'ResizeObserver',
    class {
      observe() {}
      unobserve() {}
      disconnect() {}
    },
  );
});
afterAll(() => vi.unstubAllGlobals());

function character(id: number, name: string, actor: string | null, role: string | null): Character {
  return records.character(id, { character_name: name, actor_name: actor, role_number: role });
}

const anna = character(1, 'Anna', 'Maria Schrader', '7');
const ben = character(2, 'Ben', null, null);

describe('filter search', () => {
  it('episodes match by containment, in the given order', () => {
    expect(episodesMatching(['1', '10', '2'], '1')).toEqual(['1', '10']);
    expect(episodesMatching(['Pilot', 'Finale'], 'PIL')).toEqual(['Pilot']);
    expect(episodesMatching(['1', '2'], '')).toEqual(['1', '2']);
  });

  it.each([
    ['ann', true],
    ['schrader', true],
    ['7', true],
    ['ben', false],
    ['', true],
  ])('Anna matches %j: %s', (search, found) => {
    expect(characterMatches(anna, search)).toBe(found);
  });
});

function OwnedEpisodes({ episodes, initial = [] }: { episodes: string[]; initial?: string[] }) {
  const [selected, setSelected] = useState(() => new Set(initial));
  return (
    <EpisodeFilter
      episodes={episodes}
      selectedEpisodes={selected}
      onToggle={(episode) =>
        setSelected((current) => {
          const next = new Set(current);
          if (!next.delete(episode)) next.add(episode);
          return next;
        })
      }
      onClear={() => setSelected(new Set())}
    />
  );
}

const trigger = (name: RegExp) => screen.getByRole('button', { name });

describe('EpisodeFilter', () => {
  it('shows nothing without episodes, even with a selection', () => {
    const { container } = render(<OwnedEpisodes episodes={[]} initial={['1']} />);
    expect(container.innerHTML).toBe('');
  });

  it('counts the whole selection, also episodes no longer listed, and clears it', () => {
    render(<OwnedEpisodes episodes={['1', '2']} initial={['1', '9']} />);
    expect(trigger(/Episodes/).textContent).toBe('Episodes2');
    fireEvent.click(screen.getByRole('button', { name: 'Clear filter' }));
    expect(trigger(/Episodes/).textContent).toBe('Episodes');
    expect(screen.queryByRole('button', { name: 'Clear filter' })).toBeNull();
  });

  it('searches, toggles by a click on the line text and keeps the search across reopening', () => {
    render(<OwnedEpisodes episodes={['1', '10', '2']} />);
    fireEvent.click(trigger(/Episodes/));
    const search = screen.getByPlaceholderText('Search characters…');
    expect(document.activeElement).toBe(search);
    fireEvent.change(search, { target: { value: '1' } });
    expect(screen.getAllByRole('checkbox').map((box) => box.parentElement?.textContent)).toEqual(['1', '10']);

    fireEvent.click(screen.getByText('10'));
    expect((screen.getByRole('checkbox', { name: '10' }) as HTMLInputElement).checked).toBe(true);
    expect(trigger(/Episodes/).textContent).toBe('Episodes1');

    fireEvent.change(search, { target: { value: 'x' } });
    expect(screen.getByText('No matches')).toBeTruthy();
    fireEvent.change(search, { target: { value: '2' } });

    fireEvent.keyDown(search, { key: 'Escape' });
    expect(screen.queryByPlaceholderText('Search characters…')).toBeNull();
    fireEvent.click(trigger(/Episodes/));
    expect((screen.getByPlaceholderText('Search characters…') as HTMLInputElement).value).toBe('2');
  });
});

describe('CharacterFilter', () => {
  it('shows nothing without characters', () => {
    const { container } = render(
      <CharacterFilter allCharacters={[]} selectedIds={new Set([1])} onToggle={() => {}} onClear={() => {}} />,
    );
    expect(container.innerHTML).toBe('');
  });

  it('finds a character by actor, shows role, name and actor, and toggles by id', () => {
    const onToggle = vi.fn();
    render(
      <CharacterFilter
        allCharacters={[anna, ben]}
        selectedIds={new Set([2, 99])}
        onToggle={onToggle}
        onClear={() => {}}
      />,
    );
    expect(trigger(/Characters/).textContent).toBe('Characters2');
    fireEvent.click(trigger(/Characters/));
    const lines = () => screen.getAllByRole('checkbox').map((box) => box.parentElement?.textContent);
    expect(lines()).toEqual(['7Anna(Maria Schrader)', 'Ben']);
    expect((screen.getByRole('checkbox', { name: 'Ben' }) as HTMLInputElement).checked).toBe(true);
    fireEvent.change(screen.getByPlaceholderText('Search characters…'), { target: { value: 'maria' } });
    expect(lines()).toEqual(['7Anna(Maria Schrader)']);
    fireEvent.click(screen.getByText('Anna'));
    expect(onToggle).toHaveBeenCalledWith(1);
  });
});
