import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { RecentProject } from '../../api/types';
import { setupI18n } from '../../i18n/setup';
import { installFakeBridge, Rejection, removeFakeBridge, settings } from '../../test/fakeBridge';
import { Dashboard } from './Dashboard';

setupI18n();
afterEach(removeFakeBridge);

const winter: RecentProject = { path: '/films/w1.db', title: 'Winter', last_opened_at: '1' };
const spring: RecentProject = { path: '/films/s.db', title: 'Spring', last_opened_at: '0' };

function renderDashboard(recent: RecentProject[] = [winter, spring]) {
  const dispatch = vi.fn();
  render(<Dashboard settings={settings({ recent_projects: recent })} dispatch={dispatch} />);
  return dispatch;
}

describe('Dashboard', () => {
  it('shows no recent heading with an empty list', () => {
    installFakeBridge({});
    renderDashboard([]);
    expect(screen.queryByText('Recent Projects')).toBeNull();
  });

  it('a card that fails to open shows the message and removes exactly that entry', async () => {
    const after = settings({ recent_projects: [spring] });
    const bridge = installFakeBridge({
      open_project: () => {
        throw new Rejection('File not found: /films/w1.db');
      },
      remove_recent_project: null,
      get_app_settings: after,
    });
    const dispatch = renderDashboard();
    fireEvent.click(screen.getByText('Winter'));
    expect((await screen.findByRole('alert')).textContent).toBe('Failed to open project: File not found: /films/w1.db');
    await waitFor(() => expect(dispatch).toHaveBeenCalledWith({ type: 'SETTINGS_LOADED', settings: after }));
    expect(bridge.argsOf('remove_recent_project')).toEqual([{ path: '/films/w1.db' }]);
  });

  it('keeps the card when the removal fails, without another word', async () => {
    installFakeBridge({
      open_project: () => {
        throw new Rejection('File not found: /films/w1.db');
      },
      remove_recent_project: () => {
        throw new Rejection('Failed to write settings');
      },
    });
    const dispatch = renderDashboard();
    fireEvent.click(screen.getByText('Winter'));
    expect((await screen.findByRole('alert')).textContent).toContain('File not found');
    expect(dispatch).not.toHaveBeenCalled();
  });

  it('creates a project titled after the chosen file and hands over to the wizard', async () => {
    const meta = { title: 'Winter', schema_version: '9' };
    const after = settings({ last_opened_path: 'D:\\Films\\Winter.DB' });
    const bridge = installFakeBridge({
      'plugin:dialog.save': 'D:\\Films\\Winter.DB',
      create_project: meta,
      get_app_settings: after,
    });
    const dispatch = renderDashboard([]);
    fireEvent.click(screen.getByText('New Project'));
    await waitFor(() => expect(dispatch).toHaveBeenCalledWith({ type: 'CREATE_SUCCESS', settings: after, meta }));
    expect(bridge.argsOf('create_project')).toEqual([{ path: 'D:\\Films\\Winter.DB', title: 'Winter' }]);
    expect(bridge.argsOf('plugin:dialog.save')[0]).toEqual({
      title: 'Create New Project',
      filters: [{ name: 'Quillamore DB', extensions: ['db'] }],
    });
  });

  it.each([
    ['New Project', 'create_project', { path: '/films/Spring.db', title: 'Spring' }],
    [
      'Duplicate…',
      'duplicate_project_file',
      { srcPath: expect.any(String), dstPath: '/films/Spring.db', newTitle: 'Spring' },
    ],
  ])('%s adds ".db" to a chosen name without an extension', async (button, command, args) => {
    const bridge = installFakeBridge({
      'plugin:dialog.save': '/films/Spring',
      create_project: { title: 'Spring', schema_version: '9' },
      duplicate_project_file: null,
      get_app_settings: settings(),
    });
    renderDashboard();
    fireEvent.click(screen.queryByText(button) ?? screen.getAllByLabelText(button)[0]!);
    await waitFor(() => expect(bridge.argsOf(command)).toEqual([args]));
  });

  it('shows a failed duplicate and stays put', async () => {
    installFakeBridge({
      'plugin:dialog.save': '/films/Winter (Copy).db',
      duplicate_project_file: () => {
        throw new Rejection('Destination already exists');
      },
    });
    const dispatch = renderDashboard();
    fireEvent.click(screen.getAllByLabelText('Duplicate…')[0]!);
    expect((await screen.findByRole('alert')).textContent).toBe(
      'Could not duplicate project: Destination already exists',
    );
    expect(dispatch).not.toHaveBeenCalled();
  });
});

describe('rename dialog', () => {
  function openRename() {
    fireEvent.click(screen.getAllByLabelText('Rename…')[0]!);
    return screen.getByRole('dialog');
  }

  it('keeps Rename disabled for the unchanged title with blanks, yet Enter sends the trimmed title', async () => {
    const after = settings({ recent_projects: [{ ...winter, title: 'Winter' }] });
    const bridge = installFakeBridge({
      rename_project: { title: 'Winter', schema_version: '9' },
      get_app_settings: after,
    });
    const dispatch = renderDashboard();
    openRename();
    const field = screen.getByRole('textbox');
    expect(document.activeElement).toBe(field);
    fireEvent.change(field, { target: { value: '  Winter ' } });
    expect((screen.getByRole('button', { name: 'Rename' }) as HTMLButtonElement).disabled).toBe(true);
    fireEvent.keyDown(field, { key: 'Enter' });
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(bridge.argsOf('rename_project')).toEqual([{ path: '/films/w1.db', newTitle: 'Winter' }]);
    expect(dispatch).toHaveBeenCalledWith({ type: 'SETTINGS_LOADED', settings: after });
  });

  it('stays open with the typed text and the failure; typing clears the failure', async () => {
    installFakeBridge({
      rename_project: () => {
        throw new Rejection('Failed to rename file: Permission denied');
      },
    });
    renderDashboard();
    openRename();
    const field = screen.getByRole('textbox');
    fireEvent.change(field, { target: { value: 'Summer' } });
    fireEvent.click(screen.getByRole('button', { name: 'Rename' }));
    await screen.findByText('Could not rename project: Failed to rename file: Permission denied');
    expect((field as HTMLInputElement).value).toBe('Summer');
    expect(screen.queryByRole('alert')).toBeNull();
    fireEvent.change(field, { target: { value: 'Summer!' } });
    expect(screen.queryByText(/Could not rename/)).toBeNull();
  });

  it('closes on Escape while busy, and the running rename still reloads the list', async () => {
    let finish: (value: unknown) => void = () => undefined;
    const after = settings({ recent_projects: [{ ...winter, title: 'Summer' }] });
    installFakeBridge({
      rename_project: () => new Promise((resolve) => (finish = resolve)),
      get_app_settings: after,
    });
    const dispatch = renderDashboard();
    openRename();
    const field = screen.getByRole('textbox');
    fireEvent.change(field, { target: { value: 'Summer' } });
    fireEvent.keyDown(field, { key: 'Enter' });
    await waitFor(() => expect((field as HTMLInputElement).disabled).toBe(true));
    expect((screen.getByRole('button', { name: 'Cancel' }) as HTMLButtonElement).disabled).toBe(true);
    fireEvent.keyDown(document.activeElement ?? document.body, { key: 'Escape' });
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    await act(async () => finish({ title: 'Summer', schema_version: '9' }));
    await waitFor(() => expect(dispatch).toHaveBeenCalledWith({ type: 'SETTINGS_LOADED', settings: after }));
  });
});
