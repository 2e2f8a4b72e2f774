import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import type { Location, LocationDetail, Scene } from '../../api/types';
import { setupI18n } from '../../i18n/setup';
import { installFakeBridge, Rejection, removeFakeBridge, type Answer } from '../../test/fakeBridge';
import { LocationsPage } from './LocationsPage';
import { detail, location, scene } from '../../test/locationRecords';
import { stubGridLayout } from '../../components/grid/gridTestKit';

setupI18n();
// The cards are a virtualised list: jsdom lays nothing out, so sizes are stood in for.
stubGridLayout();
afterEach(removeFakeBridge);

interface World {
  locations: Location[];
  details: LocationDetail[];
  scenes: Scene[];
}

/** A small backend over `world`: lists, and the location commands that change it. */
function backend(world: World, overrides: Record<string, Answer> = {}) {
  let nextId = 100;
  return installFakeBridge({
    list_locations: () => world.locations,
    list_all_location_details: () => world.details,
    list_scenes: () => world.scenes,
    create_location: ({ name, notes }) => {
      const created = { id: nextId++, name: name as string, sort_position: 999, notes: notes as string | null };
      world.locations = [...world.locations, created];
      return created;
    },
    update_location: ({ id, name, notes }) => {
      world.locations = world.locations.map((l) =>
        l.id === id ? { ...l, name: name as string, notes: notes as string | null } : l,
      );
      return world.locations.find((l) => l.id === id);
    },
    delete_location: ({ id }) => {
      world.locations = world.locations.filter((l) => l.id !== id);
      world.details = world.details.filter((d) => d.location_id !== id);
      world.scenes = world.scenes.map((s) =>
        s.location_id === id ? { ...s, location_id: null, location_detail_id: null } : s,
      );
      return null;
    },
    create_location_detail: ({ locationId, name }) => {
      const created = { id: nextId++, location_id: locationId as number, name: name as string, sort_position: 999 };
      world.details = [...world.details, created];
      return created;
    },
    update_location_detail: ({ id, name }) => {
      world.details = world.details.map((d) => (d.id === id ? { ...d, name: name as string } : d));
      return world.details.find((d) => d.id === id);
    },
    delete_location_detail: ({ id }) => {
      world.details = world.details.filter((d) => d.id !== id);
      return null;
    },
    ...overrides,
  });
}

function renderPage(client = new QueryClient({ defaultOptions: { queries: { retry: false } } })) {
  render(
    <QueryClientProvider client={client}>
      <LocationsPage />
    </QueryClientProvider>,
  );
  return client;
}

const card = (name: string) => document.querySelector(`[data-location-card="${name}"]`) as HTMLElement;
const detailRow = (name: string) => document.querySelector(`[data-detail-row="${name}"]`) as HTMLElement;

function harbourWorld(): World {
  return {
    locations: [location(1, 'Harbour', 'Cold at night'), location(2, 'Mill')],
    details: [detail(11, 1, 'Pier'), detail(12, 1, 'Office'), detail(21, 2, 'Attic')],
    scenes: [
      scene(1, { scene_number: '3', location_id: 1 }),
      scene(2, { scene_number: '12', location_id: 1, location_detail_id: 11, int_ext: 'EXT' }),
      scene(3, { scene_number: '4A', location_id: 1, location_detail_id: 11 }),
      scene(4, { scene_number: '7', location_id: 2, location_detail_id: 21 }),
    ],
  };
}

describe('LocationsPage', () => {
  it('shows the empty line while loading and when there are no locations', async () => {
    let release: (value: Location[]) => void = () => {};
    backend(
      { locations: [], details: [], scenes: [] },
      {
        list_locations: () => new Promise<Location[]>((resolve) => (release = resolve)),
      },
    );
    renderPage();
    expect(screen.getByText('No locations yet.')).toBeTruthy();
    release([]);
    expect(await screen.findByText('No locations yet.')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Add location' }));
    expect(screen.queryByText('No locations yet.')).toBeNull();
  });

  it('groups scenes under their detail or the location itself, and counts only where there are some', async () => {
    backend(harbourWorld());
    renderPage();
    await screen.findByText('Harbour');
    expect(within(card('Harbour')).getByText('Cold at night')).toBeTruthy();

    // Pier has two scenes; Office none, so no toggle under it.
    expect(within(detailRow('Pier')).getByRole('button', { name: '2 scenes' })).toBeTruthy();
    expect(within(detailRow('Office')).queryByRole('button', { name: /scene/ })).toBeNull();

    // Scene 3 alone is at the Harbour without a detail.
    const own = card('Harbour').querySelector('[data-location-scenes]') as HTMLElement;
    fireEvent.click(within(own).getByRole('button', { name: '1 scene' }));
    expect(Array.from(own.querySelectorAll('[data-scene-chip]')).map((c) => c.textContent)).toEqual(['3Harbour']);

    // Every scene of the Mill has a detail: no location-level row.
    expect(card('Mill').querySelector('[data-location-scenes]')).toBeNull();
    fireEvent.click(within(detailRow('Attic')).getByRole('button', { name: '1 scene' }));
    expect(within(detailRow('Attic')).getByText('7')).toBeTruthy();
  });

  it.each([
    [
      'a location names all its scenes, with or without a detail, in scene-list order',
      'Harbour',
      'Delete location',
      'Scenes 3, 12, 4A are assigned to this location. Deleting it will also remove all its details. The scenes themselves will be kept but lose their location assignment.',
    ],
    [
      'a location without scenes',
      'Quay',
      'Delete location',
      'No scenes are assigned to this location. Deleting it will also remove all its details.',
    ],
  ])('the delete confirmation of %s', async (_case, name, title, body) => {
    const world = harbourWorld();
    world.locations.push(location(3, 'Quay'));
    backend(world);
    renderPage();
    await screen.findByText(name);
    fireEvent.click(within(card(name)).getAllByRole('button', { name: 'Delete' })[0]!);
    const dialog = screen.getByRole('alertdialog', { name: title });
    expect(within(dialog).getByText(body)).toBeTruthy();
  });

  it.each([
    [
      'Pier',
      'Scenes 12, 4A are assigned to this detail. Removing it will clear the detail from those scenes. Their location assignment will not be affected.',
    ],
    ['Office', 'No scenes are assigned to this detail. The parent location will not be affected.'],
  ])('the delete confirmation of the detail %s', async (name, body) => {
    backend(harbourWorld());
    renderPage();
    await screen.findByText(name);
    fireEvent.click(within(detailRow(name)).getByRole('button', { name: 'Delete' }));
    const dialog = screen.getByRole('alertdialog', { name: 'Remove detail' });
    expect(within(dialog).getByText(body)).toBeTruthy();
  });

  it('counts from the cached scene list, and reads it again only once a write marked it stale', async () => {
    const world = harbourWorld();
    const bridge = backend(world);
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
    client.setQueryData(['scenes'], world.scenes);
    renderPage(client);
    await screen.findByText('Pier');
    expect(within(detailRow('Pier')).getByRole('button', { name: '2 scenes' })).toBeTruthy();
    expect(bridge.commands()).not.toContain('list_scenes');

    cleanup();
    world.scenes = [...world.scenes, scene(5, { scene_number: '9', location_id: 1, location_detail_id: 11 })];
    await client.invalidateQueries({ queryKey: ['scenes'], refetchType: 'none' });
    renderPage(client);
    expect(
      await within(await waitFor(() => detailRow('Pier'))).findByRole('button', { name: '3 scenes' }),
    ).toBeTruthy();
    expect(bridge.argsOf('list_scenes')).toHaveLength(1);
  });

  it('deletes a location on confirmation and reads scenes and details again', async () => {
    const world = harbourWorld();
    const bridge = backend(world);
    renderPage();
    await screen.findByText('Harbour');
    fireEvent.click(within(card('Harbour')).getAllByRole('button', { name: 'Delete' })[0]!);
    fireEvent.click(screen.getByRole('button', { name: 'Delete' }));
    expect(screen.queryByRole('alertdialog')).toBeNull();
    await waitFor(() => expect(card('Harbour')).toBeNull());
    expect(bridge.argsOf('delete_location')).toEqual([{ id: 1 }]);
    await waitFor(() => expect(bridge.commands().filter((c) => c === 'list_scenes')).toHaveLength(2));
    expect(bridge.commands().filter((c) => c === 'list_all_location_details')).toHaveLength(2);
  });

  it('sends trimmed name and notes, empty notes as null, and refuses a name of blanks', async () => {
    const bridge = backend({ locations: [], details: [], scenes: [] });
    renderPage();
    fireEvent.click(await screen.findByRole('button', { name: 'Add location' }));
    const name = screen.getByLabelText('Location name');
    expect(document.activeElement).toBe(name);
    const save = screen.getByRole('button', { name: 'Save' }) as HTMLButtonElement;

    fireEvent.change(name, { target: { value: '   ' } });
    expect(save.disabled).toBe(true);
    fireEvent.submit(name.closest('form')!);
    expect(bridge.argsOf('create_location')).toEqual([]);

    fireEvent.change(name, { target: { value: '  Old Mill ' } });
    fireEvent.change(screen.getByLabelText('Notes'), { target: { value: '   ' } });
    fireEvent.click(save);
    await screen.findByText('Old Mill');
    expect(bridge.argsOf('create_location')).toEqual([{ name: 'Old Mill', notes: null }]);
    expect(screen.getByRole('button', { name: 'Add location' })).toBeTruthy();
  });

  it('a failed save keeps the form with what was typed and shows the error until the next success', async () => {
    let fail = true;
    const world = harbourWorld();
    backend(world, {
      update_location: ({ id, name, notes }) => {
        if (fail) throw new Rejection("Location 'Mill' already exists");
        world.locations = world.locations.map((l) =>
          l.id === id ? { ...l, name: name as string, notes: notes as string | null } : l,
        );
        return null;
      },
    });
    renderPage();
    fireEvent.click(await screen.findByText('Harbour'));
    const name = within(card('Harbour')).getByLabelText('Location name') as HTMLInputElement;
    expect(name.value).toBe('Harbour');
    expect((within(card('Harbour')).getByLabelText('Notes') as HTMLInputElement).value).toBe('Cold at night');
    fireEvent.change(name, { target: { value: 'Mill ' } });
    fireEvent.click(within(card('Harbour')).getByRole('button', { name: 'Save' }));
    expect((await screen.findByRole('alert')).textContent).toBe("Save failed: Location 'Mill' already exists");
    expect((within(card('Harbour')).getByLabelText('Location name') as HTMLInputElement).value).toBe('Mill ');

    fail = false;
    fireEvent.change(name, { target: { value: 'Harbour West' } });
    fireEvent.click(within(card('Harbour')).getByRole('button', { name: 'Save' }));
    await screen.findByText('Harbour West');
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('keeps a location form and a detail form open together; saving one leaves the other', async () => {
    const bridge = backend(harbourWorld());
    renderPage();
    await screen.findByText('Harbour');
    fireEvent.click(within(card('Mill')).getAllByRole('button', { name: 'Edit' })[0]!);
    fireEvent.click(within(card('Harbour')).getByRole('button', { name: 'Add detail' }));
    const detailName = within(card('Harbour')).getByLabelText('Detail name');
    fireEvent.change(detailName, { target: { value: ' Kitchen ' } });
    fireEvent.submit(detailName.closest('form')!);
    await within(card('Harbour')).findByText('Kitchen');
    expect(bridge.argsOf('create_location_detail')).toEqual([{ locationId: 1, name: 'Kitchen' }]);
    expect(within(card('Mill')).getByLabelText('Location name')).toBeTruthy();

    // Opening another location's form replaces the first; Escape closes it unsent.
    fireEvent.click(screen.getByText('Harbour'));
    expect(within(card('Mill')).queryByLabelText('Location name')).toBeNull();
    fireEvent.keyDown(within(card('Harbour')).getByLabelText('Notes'), { key: 'Escape' });
    expect(screen.queryByLabelText('Location name')).toBeNull();
    expect(bridge.argsOf('update_location')).toEqual([]);
  });

  it('renames a detail from its row and keeps its scene list open across the edit', async () => {
    const bridge = backend(harbourWorld());
    renderPage();
    await screen.findByText('Pier');
    fireEvent.click(within(detailRow('Pier')).getByRole('button', { name: '2 scenes' }));
    fireEvent.click(within(detailRow('Pier')).getByText('Pier'));
    const field = within(detailRow('Pier')).getByLabelText('Detail name') as HTMLInputElement;
    expect(field.value).toBe('Pier');
    expect(within(detailRow('Pier')).getByText('4A')).toBeTruthy();
    fireEvent.change(field, { target: { value: 'Jetty  ' } });
    fireEvent.click(within(detailRow('Pier')).getByRole('button', { name: 'Save' }));
    await screen.findByText('Jetty');
    expect(bridge.argsOf('update_location_detail')).toEqual([{ id: 11, name: 'Jetty' }]);
    expect(within(detailRow('Jetty')).getByText('4A')).toBeTruthy();
  });

  it('a failed deletion shows the error, and the edited location vanishing closes its form', async () => {
    const world = harbourWorld();
    backend(world, {
      delete_location_detail: () => {
        throw new Rejection('Not found');
      },
    });
    const client = renderPage();
    await screen.findByText('Office');
    fireEvent.click(within(detailRow('Office')).getByRole('button', { name: 'Delete' }));
    fireEvent.click(screen.getByRole('button', { name: 'Delete' }));
    expect((await screen.findByRole('alert')).textContent).toBe('Save failed: Not found');
    expect(detailRow('Office')).toBeTruthy();

    fireEvent.click(screen.getByText('Mill'));
    expect(within(card('Mill')).getByLabelText('Location name')).toBeTruthy();
    world.locations = world.locations.filter((l) => l.id !== 2);
    await client.invalidateQueries({ queryKey: ['locations'] });
    await waitFor(() => expect(card('Mill')).toBeNull());
    world.locations = [...world.locations, location(2, 'Mill')];
    await client.invalidateQueries({ queryKey: ['locations'] });
    await screen.findByText('Mill');
    expect(screen.queryByLabelText('Location name')).toBeNull();
  });
});
