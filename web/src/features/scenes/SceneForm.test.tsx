import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { Character, Scene } from '../../api/types';
import { setupI18n } from '../../i18n/setup';
import { detail, location, scene } from '../../test/locationRecords';
import { installFakeBridge, Rejection, removeFakeBridge, type Answer } from '../../test/fakeBridge';
import { SceneForm } from './SceneForm';
import * as records from '../../test/records';

setupI18n();
afterEach(removeFakeBridge);

const locations = [location(1, 'Harbour'), location(2, 'Mill')];
const details = [detail(11, 1, 'Pier'), detail(21, 2, 'Attic')];

function character(id: number, name: string): Character {
  return records.character(id, { role_number: String(id), character_name: name, sort_position: id });
}

function setUp(stored: Scene, handlers: Record<string, Answer> = {}, onSave = vi.fn(async () => undefined)) {
  let cast = [character(1, 'Ada')];
  const bridge = installFakeBridge({
    list_scene_characters: () => cast,
    list_all_characters: [character(1, 'Ada'), character(2, 'Ben')],
    resolve_scene_location: ({ name }) => ({ location_id: name === 'Harbour' ? 1 : 50, location_detail_id: 60 }),
    assign_character_to_scene: ({ characterId }) => {
      cast = [...cast, character(characterId as number, 'Ben')];
      return null;
    },
    remove_character_from_scene: ({ characterId }) => {
      cast = cast.filter((c) => c.id !== characterId);
      return null;
    },
    ...handlers,
  });
  const onCancel = vi.fn();
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  render(
    <QueryClientProvider client={client}>
      <button type="button" data-testid="elsewhere">
        elsewhere
      </button>
      <SceneForm
        scene={stored}
        storyDays={[]}
        locations={locations}
        allLocationDetails={details}
        onSave={onSave}
        onCancel={onCancel}
        isSaving={false}
      />
    </QueryClientProvider>,
  );
  return { bridge, onSave, onCancel };
}

const field = (name: string) => document.querySelector(`[name="${name}"]`) as HTMLInputElement;
const type = (name: string, value: string) => fireEvent.change(field(name), { target: { value } });
const pressOutside = () => fireEvent.pointerDown(screen.getByTestId('elsewhere'));

describe('SceneForm saving', () => {
  it('opens on the stored values with the number field focused', () => {
    setUp(scene(4, { scene_number: '', location_id: 1, location_detail_id: 11, synopsis: 'Rain' }));
    expect(field('scene-number').value).toBe('');
    expect(document.activeElement).toBe(field('scene-number'));
    expect([field('scene-loc-name').value, field('scene-loc-detail').value, field('scene-synopsis').value]).toEqual([
      'Harbour',
      'Pier',
      'Rain',
    ]);
  });

  it('saves nothing on an outside press while the draft equals what was opened', () => {
    const { bridge, onSave } = setUp(scene(4, { title: 'Fight' }));
    pressOutside();
    type('scene-title', 'Fight!');
    type('scene-title', 'Fight');
    pressOutside();
    // A save would start within the press itself.
    expect(onSave).not.toHaveBeenCalled();
    expect(bridge.commands()).not.toContain('resolve_scene_location');
  });

  it('resolves a typed location and detail before saving, on an outside press', async () => {
    const { bridge, onSave } = setUp(scene(4, { scene_number: '4' }));
    type('scene-loc-name', ' Dock ');
    type('scene-loc-detail', 'Crane');
    type('scene-number', ' 4B');
    pressOutside();
    await waitFor(() => expect(onSave).toHaveBeenCalledTimes(1));
    expect(bridge.argsOf('resolve_scene_location')).toEqual([{ name: 'Dock', detailName: 'Crane' }]);
    expect(onSave.mock.calls[0]).toEqual([
      expect.objectContaining({ id: 4, scene_number: ' 4B', location_id: 50, location_detail_id: 60 }),
    ]);
  });

  it('an emptied location removes location and detail without resolving', async () => {
    const { bridge, onSave } = setUp(scene(4, { location_id: 1, location_detail_id: 11 }));
    type('scene-loc-name', 'Harbou');
    // Typing in the location empties the detail at once, and a blank location disables it.
    expect(field('scene-loc-detail').value).toBe('');
    type('scene-loc-name', '  ');
    expect(field('scene-loc-detail').disabled).toBe(true);
    fireEvent.submit(field('scene-number').form as HTMLFormElement);
    await waitFor(() => expect(onSave).toHaveBeenCalledTimes(1));
    expect(onSave.mock.calls[0]).toEqual([expect.objectContaining({ location_id: null, location_detail_id: null })]);
    expect(bridge.commands()).not.toContain('resolve_scene_location');
  });

  it.each([
    [
      'a failed location step',
      {
        resolve_scene_location: () => {
          throw new Rejection('disk full');
        },
      },
      'disk full',
    ],
    ['a rejected save', {}, 'scene number taken'],
  ])(
    '%s shows the failure and keeps the form, and the next outside press tries again',
    async (_what, handlers, text) => {
      const onSave = vi.fn(async () => {
        throw text;
      });
      setUp(scene(4), handlers, onSave);
      type('scene-loc-name', 'Harbour');
      pressOutside();
      expect(await screen.findByRole('alert')).toHaveProperty('textContent', `Save failed: ${text}`);
      expect(field('scene-loc-name').value).toBe('Harbour');
      // Any change clears the message.
      type('scene-notes', 'x');
      expect(screen.queryByRole('alert')).toBeNull();
      pressOutside();
      await screen.findByRole('alert');
    },
  );

  it('Escape drops the changes without a command', () => {
    const { bridge, onSave, onCancel } = setUp(scene(4));
    type('scene-title', 'Changed');
    fireEvent.keyDown(field('scene-title'), { key: 'Escape' });
    expect(onCancel).toHaveBeenCalledTimes(1);
    expect(onSave).not.toHaveBeenCalled();
    expect(bridge.commands().filter((cmd) => !cmd.startsWith('list_'))).toEqual([]);
  });
});

describe('SceneForm suggestions', () => {
  it('offers the details of the location named, and a chosen entry fills the field without saving', async () => {
    const { onSave } = setUp(scene(4));
    type('scene-loc-name', 'har');
    const option = await screen.findByRole('option', { name: 'Harbour' });
    // Pressing the entry is no outside press.
    fireEvent.pointerDown(option);
    fireEvent.click(option);
    expect(field('scene-loc-name').value).toBe('Harbour');
    type('scene-loc-detail', 'p');
    fireEvent.keyDown(field('scene-loc-detail'), { key: 'Enter' });
    expect(field('scene-loc-detail').value).toBe('Pier');
    expect(onSave).not.toHaveBeenCalled();
  });
});

describe('SceneCharactersEditor', () => {
  it('adds and removes cast members at once, apart from the form', async () => {
    const { bridge, onSave } = setUp(scene(4));
    await screen.findByText(/Ada/);
    fireEvent.click(screen.getByRole('button', { name: 'Delete Ada' }));
    await waitFor(() => expect(bridge.argsOf('remove_character_from_scene')).toEqual([{ sceneId: 4, characterId: 1 }]));
    await waitFor(() => expect(screen.queryByRole('button', { name: 'Delete Ada' })).toBeNull());
    expect(onSave).not.toHaveBeenCalled();
  });
});
