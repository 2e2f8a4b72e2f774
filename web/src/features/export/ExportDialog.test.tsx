import { fireEvent, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setupI18n } from '../../i18n/setup';
import { character } from '../../print/testFixtures';
import { removeFakeBridge } from '../../test/fakeBridge';
import { ExportDialog, type ExportDialogProps } from './ExportDialog';
import { installProject, renderWithClient } from './testSupport';

setupI18n();

// Listed by the backend in another order; the dialog offers role-number order.
const principals = [
  character(3, { character_name: 'Carl', role_number: '10' }),
  character(1, { character_name: 'Anna Maria', role_number: '5' }),
  character(2, { character_name: 'Bert', role_number: '7' }),
];

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date(2024, 2, 5));
  installProject({ principals });
});
afterEach(() => {
  vi.useRealTimers();
  removeFakeBridge();
});

function open(props: Partial<ExportDialogProps> = {}) {
  const onExport = vi.fn();
  const onClose = vi.fn();
  renderWithClient(<ExportDialog layoutType="list" onClose={onClose} onExport={onExport} {...props} />);
  return { onExport, onClose };
}

async function pick(name: string) {
  fireEvent.click(await screen.findByRole('button', { name: 'Add' }));
  const candidate = await waitFor(() => {
    const found = [...document.querySelectorAll<HTMLElement>('[data-candidate]')].find((c) =>
      c.textContent?.includes(name),
    );
    if (!found) throw new Error(`no candidate ${name}`);
    return found;
  });
  fireEvent.click(candidate);
  fireEvent.keyDown(document.activeElement!, { key: 'Escape' });
}

const exportButton = () => screen.getByRole('button', { name: /^Export( \(\d+\))?$/ });
const press = (name: string) => fireEvent.click(screen.getByRole('button', { name }));

describe('ExportDialog', () => {
  it('counts the selection on the Export button and sends the ids in the order chosen', async () => {
    const { onExport } = open({ layoutType: 'sheet' });
    expect(screen.getByText('Export Costume Sheet')).toBeTruthy();
    expect(exportButton().hasAttribute('disabled')).toBe(true);
    await pick('Carl');
    await pick('Anna Maria');
    expect(exportButton().textContent).toBe('Export (2)');
    fireEvent.click(exportButton());
    expect(onExport).toHaveBeenCalledWith([3, 1], 'combined', new Set(), 'print', { prefix: '', suffix: '' });
  });

  it('selects every principal in role-number order with Select all', async () => {
    const { onExport } = open();
    await pick('Bert');
    fireEvent.click(await screen.findByRole('button', { name: 'Add' }));
    fireEvent.click(await screen.findByText('Select all'));
    expect(exportButton().textContent).toBe('Export (3)');
    fireEvent.click(exportButton());
    expect(onExport.mock.calls[0]![0]).toEqual([1, 2, 3]);
  });

  it('shows the affix fields and preview only for separate PDFs, and sends the affixes as typed', async () => {
    const { onExport } = open({ initialPrefix: 'PROJ_', initialSuffix: '_v1' });
    expect(screen.queryByText('Filename')).toBeNull();
    press('Save as PDF');
    expect(screen.getByText('A save dialog will open when you click Export.')).toBeTruthy();
    press('Separate PDFs');
    expect(screen.queryByText('A save dialog will open when you click Export.')).toBeNull();
    const preview = () => screen.getByTestId('export-file-preview').textContent;
    expect(preview()).toBe('PROJ_CharacterName_QuillamoreList_2024-03-05_v1.pdf');
    await pick('Anna Maria');
    expect(preview()).toBe('PROJ_5_AnnaMaria_QuillamoreList_2024-03-05_v1.pdf');

    const prefix = screen.getByPlaceholderText('PROJ_') as HTMLInputElement;
    fireEvent.change(prefix, { target: { value: 'My Proj/' } });
    expect(prefix.value).toBe('My Proj/');
    expect(preview()).toBe('MyProj5_AnnaMaria_QuillamoreList_2024-03-05_v1.pdf');
    fireEvent.click(exportButton());
    expect(onExport).toHaveBeenCalledWith([1], 'separate', new Set(), 'pdf', { prefix: 'My Proj/', suffix: '_v1' });
  });

  it('offers the episodes as toggles with a clear button, and hides them when there are none', async () => {
    const { onExport } = open({ availableEpisodes: ['E1', 'E2', 'E10'] });
    await pick('Bert');
    const e2 = screen.getByRole('button', { name: 'E2' });
    expect(screen.queryByRole('button', { name: 'Clear filter' })).toBeNull();
    fireEvent.click(e2);
    fireEvent.click(screen.getByRole('button', { name: 'E10' }));
    expect(e2.getAttribute('aria-pressed')).toBe('true');
    fireEvent.click(exportButton());
    expect(onExport.mock.calls[0]![2]).toEqual(new Set(['E2', 'E10']));
    press('Clear filter');
    expect(e2.getAttribute('aria-pressed')).toBe('false');
    fireEvent.click(exportButton());
    expect(onExport.mock.calls[1]![2]).toEqual(new Set());
  });

  it('hides the episode block without episodes, and closes through Cancel', () => {
    const { onClose } = open();
    expect(screen.queryByText('Episodes')).toBeNull();
    const dialog = screen.getByRole('dialog');
    fireEvent.click(within(dialog).getByRole('button', { name: 'Cancel' }));
    expect(onClose).toHaveBeenCalled();
  });
});
