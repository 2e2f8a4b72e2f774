import { fireEvent, render, screen } from '@testing-library/react';
import i18n from 'i18next';
import { afterEach, describe, expect, it } from 'vitest';
import { setupI18n } from '../../i18n/setup';
import { SceneChips, SceneCountToggle, chipSubline, useOpenToggles, type SceneChipsProps } from './SceneChips';
import { scene } from '../../test/locationRecords';

setupI18n();
afterEach(() => void i18n.changeLanguage('en'));

const names = new Map([[1, 'Harbour']]);

/** The toggle with its open state held as its pages hold it. */
function HeldToggle(props: SceneChipsProps) {
  const toggles = useOpenToggles();
  return <SceneCountToggle {...props} open={toggles.isOpen('t')} onOpenChange={(open) => toggles.setOpen('t', open)} />;
}

const chipNumbers = () =>
  Array.from(document.querySelectorAll('[data-scene-chip]')).map((chip) => chip.getAttribute('data-scene-chip'));

describe('SceneChips', () => {
  it('orders by episode (blank last), then scene number naturally, whatever the order received', () => {
    const scenes = [
      scene(1, { scene_number: '10' }),
      scene(2, { scene_number: '2', episode: '2' }),
      scene(3, { scene_number: '9', episode: '1' }),
      scene(4, { scene_number: '2' }),
      scene(5, { scene_number: '10', episode: '1' }),
    ];
    render(<SceneChips scenes={scenes} locationsById={names} />);
    expect(chipNumbers()).toEqual(['9', '10', '2', '2', '10']);
  });

  it.each([
    ['all three parts', { int_ext: 'INT', time_of_day: 'DAY', location_id: 1 }, 'INT · DAY · Harbour'],
    ['a location missing from the map', { int_ext: 'EXT', location_id: 99 }, 'EXT'],
    ['time of day and location only', { time_of_day: 'NIGHT', location_id: 1 }, 'NIGHT · Harbour'],
    ['nothing', {}, ''],
  ])('the second line with %s', (_case, extra, expected) => {
    expect(chipSubline(scene(1, extra), names)).toBe(expected);
  });

  it('a chip without details shows only its number, and the synopsis is its tooltip', () => {
    render(
      <SceneChips
        scenes={[scene(1, { scene_number: '4A' }), scene(2, { scene_number: '5', synopsis: 'Rain at the pier' })]}
        locationsById={names}
      />,
    );
    const [bare, described] = Array.from(document.querySelectorAll('[data-scene-chip]')) as [Element, Element];
    expect(bare.textContent).toBe('4A');
    expect(bare.getAttribute('title')).toBeNull();
    expect(described.getAttribute('title')).toBe('Rain at the pier');
  });

  it('an empty list is the one "none assigned" line', () => {
    render(<SceneChips scenes={[]} locationsById={names} />);
    expect(screen.getByText('No scenes assigned.')).toBeTruthy();
    expect(chipNumbers()).toEqual([]);
  });

  it('the count is translated with its plural while the chips keep the stored values', async () => {
    await i18n.changeLanguage('de');
    const scenes = [1, 2, 3].map((id) => scene(id, { int_ext: 'INT', time_of_day: 'DAY' }));
    render(<HeldToggle scenes={scenes} locationsById={names} />);
    const toggle = screen.getByRole('button', { name: '3 Szenen' });
    expect(toggle.getAttribute('data-state')).toBe('closed');
    expect(chipNumbers()).toEqual([]);
    fireEvent.click(toggle);
    expect(toggle.getAttribute('data-state')).toBe('open');
    expect(screen.getAllByText('INT · DAY')).toHaveLength(3);
  });
});
