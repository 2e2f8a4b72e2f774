import { fireEvent, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setupI18n } from '../../i18n/setup';
import { character, scene } from '../../print/testFixtures';
import { Rejection, removeFakeBridge, type FakeBridge } from '../../test/fakeBridge';
import type { ExportConfig } from './BulkExportRunner';
import { installProject, renderWithClient } from './testSupport';
import { useCharacterExport } from './useCharacterExport';

// The runner has its own tests; here it only shows what it was started with.
vi.mock('./BulkExportRunner', () => ({
  BulkExportRunner: ({
    config,
    projectTitle,
    onDone,
  }: {
    config: ExportConfig;
    projectTitle: string;
    onDone: () => void;
  }) => (
    <div data-testid="runner" data-title={projectTitle}>
      {JSON.stringify({ ...config, episodeFilter: [...config.episodeFilter] })}
      <button type="button" onClick={onDone}>
        runner done
      </button>
    </div>
  ),
}));

setupI18n();

const principals = [
  character(1, { character_name: 'Anna', role_number: '1' }),
  character(2, { character_name: 'Bert', role_number: '2' }),
];

function Page() {
  const exp = useCharacterExport('Night Train');
  return (
    <div>
      <span data-testid="running">{String(exp.running)}</span>
      <button type="button" onClick={() => exp.openExport('list')}>
        Quillamore List
      </button>
      <button type="button" onClick={() => exp.openExport('sheet')}>
        Costume Sheet
      </button>
      {exp.elements}
    </div>
  );
}

let host: FakeBridge;

function setup(answers: Parameters<typeof installProject>[1] = {}, exportFolder: string | null = '/exports') {
  host = installProject(
    { principals, exportFolder },
    {
      list_scenes: [scene(1, { episode: ' E2 ' }), scene(2, { episode: 'E1' }), scene(3)],
      ...answers,
    },
  );
  renderWithClient(<Page />);
}

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date(2024, 2, 5));
});
afterEach(() => {
  vi.useRealTimers();
  removeFakeBridge();
});

const press = (name: string | RegExp) => fireEvent.click(screen.getByRole('button', { name }));

async function selectAllAndChoose(...choices: string[]) {
  fireEvent.click(await screen.findByRole('button', { name: 'Add' }));
  fireEvent.click(await screen.findByText('Select all'));
  for (const choice of choices) press(choice);
}

const runnerConfig = () => JSON.parse(screen.getByTestId('runner').firstChild!.textContent!) as ExportConfig;
const dialogOpen = () => screen.queryByText(/^Export (Quillamore List|Costume Sheet)$/) !== null;

describe('starting a character export', () => {
  // The scenes are many; a view opened from the page must not queue behind them.
  it('asks for the scenes, whose episodes the dialog offers, only once a dialog opens', async () => {
    setup();
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(host.commands()).not.toContain('list_scenes');
    press('Quillamore List');
    await screen.findByRole('button', { name: 'E1' });
    expect(host.commands().filter((cmd) => cmd === 'list_scenes')).toHaveLength(1);
  });

  it('prints without any dialog, with the episodes of all scenes offered', async () => {
    setup();
    press('Costume Sheet');
    await screen.findByRole('button', { name: 'E1' });
    expect(screen.getAllByRole('button', { name: /^E\d$/ }).map((b) => b.textContent)).toEqual(['E1', 'E2']);
    await selectAllAndChoose('E2');
    press(/^Export \(2\)$/);
    await screen.findByTestId('runner');
    expect(runnerConfig()).toEqual({
      selectedIds: [1, 2],
      layoutType: 'sheet',
      mode: 'combined',
      target: 'print',
      episodeFilter: ['E2'],
      destination: null,
      prefix: '',
      suffix: '',
    });
    expect(screen.getByTestId('runner').dataset.title).toBe('Night Train');
    expect(screen.getByTestId('running').textContent).toBe('true');
    expect(dialogOpen()).toBe(false);
    expect(host.commands()).not.toContain('plugin:dialog.save');
    press('runner done');
    expect(screen.queryByTestId('runner')).toBeNull();
    expect(screen.getByTestId('running').textContent).toBe('false');
  });

  it('asks for one file in the stored folder, without affixes, and stores the chosen folder first', async () => {
    setup({ 'plugin:dialog.save': 'C:\\Out\\Set\\mine.pdf' });
    press('Quillamore List');
    await selectAllAndChoose('Save as PDF', 'Separate PDFs');
    fireEvent.change(screen.getByPlaceholderText('PROJ_'), { target: { value: 'P_' } });
    press('One PDF');
    press(/^Export \(2\)$/);
    await screen.findByTestId('runner');
    expect(host.argsOf('plugin:dialog.save')).toEqual([
      {
        title: 'Save PDF',
        defaultPath: '/exports/All_QuillamoreList_2024-03-05.pdf',
        filters: [{ name: 'PDF', extensions: ['pdf'] }],
      },
    ]);
    expect(host.argsOf('set_pdf_export_path')).toEqual([{ path: 'C:\\Out\\Set' }]);
    expect(runnerConfig()).toMatchObject({
      mode: 'combined',
      target: 'pdf',
      destination: 'C:\\Out\\Set\\mine.pdf',
      prefix: 'P_',
    });
  });

  it('asks for a folder for separate files and remembers the affixes for the next dialog', async () => {
    setup({ 'plugin:dialog.open': '/home/u/pdfs' }, null);
    press('Quillamore List');
    await selectAllAndChoose('Save as PDF', 'Separate PDFs');
    fireEvent.change(screen.getByPlaceholderText('PROJ_'), { target: { value: 'PROJ_' } });
    fireEvent.change(screen.getByPlaceholderText('_v1'), { target: { value: '_v2' } });
    press(/^Export \(2\)$/);
    await screen.findByTestId('runner');
    // No stored folder: the dialog opens without a default path.
    expect(host.argsOf('plugin:dialog.open')).toEqual([
      { title: 'Choose Export Folder', filters: [], multiple: false, directory: true },
    ]);
    expect(host.argsOf('set_pdf_export_path')).toEqual([{ path: '/home/u/pdfs' }]);
    expect(runnerConfig()).toMatchObject({
      mode: 'separate',
      destination: '/home/u/pdfs',
      prefix: 'PROJ_',
      suffix: '_v2',
    });

    press('Costume Sheet');
    press('Save as PDF');
    press('Separate PDFs');
    expect((screen.getByPlaceholderText('PROJ_') as HTMLInputElement).value).toBe('PROJ_');
    expect((screen.getByPlaceholderText('_v1') as HTMLInputElement).value).toBe('_v2');
  });

  it.each([
    ['a cancelled save dialog', { 'plugin:dialog.save': null }, 'One PDF', false],
    ['a cancelled folder dialog', { 'plugin:dialog.open': null }, 'Separate PDFs', false],
    [
      'a folder that cannot be stored',
      {
        'plugin:dialog.open': '/x',
        set_pdf_export_path: () => {
          throw new Rejection('disk full');
        },
      },
      'Separate PDFs',
      true,
    ],
  ])('starts nothing after %s and keeps the dialog open', async (_case, answers, output, stores) => {
    setup(answers);
    press('Quillamore List');
    await selectAllAndChoose('Save as PDF', output);
    press(/^Export \(2\)$/);
    const dialogCommand = output === 'One PDF' ? 'plugin:dialog.save' : 'plugin:dialog.open';
    await waitFor(() => expect(host.commands()).toContain(dialogCommand));
    // A second press asks again only once the first attempt has ended.
    press(/^Export \(2\)$/);
    await waitFor(() => expect(host.argsOf(dialogCommand)).toHaveLength(2));
    if (stores) await waitFor(() => expect(host.argsOf('set_pdf_export_path')).toHaveLength(2));
    else expect(host.argsOf('set_pdf_export_path')).toHaveLength(0);
    expect(screen.queryByTestId('runner')).toBeNull();
    expect(dialogOpen()).toBe(true);
  });
});
