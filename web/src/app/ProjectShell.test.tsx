import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { setupI18n } from '../i18n/setup';
import { installFakeBridge, Rejection, removeFakeBridge, settings } from '../test/fakeBridge';
import { isEntryActive, type ViewName } from '../lib/activeView';
import { ProjectShell } from './ProjectShell';

setupI18n();
afterEach(removeFakeBridge);

// The view shown at start reads its own lists; these tests look at the shell's calls only.
const shellCalls = (bridge: { commands: () => string[] }) =>
  bridge.commands().filter((cmd) => cmd === 'close_project' || cmd === 'get_app_settings');

const meta = { title: 'A very long production title that goes on and on', schema_version: '9' };

function renderShell() {
  // Without retries the view's unanswered reads fail at once (see below).
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  client.setQueryData(['scenes'], []);
  const dispatch = vi.fn();
  render(
    <QueryClientProvider client={client}>
      <ProjectShell meta={meta} projectPath="/films/w.db" dispatch={dispatch} />
    </QueryClientProvider>,
  );
  return { client, dispatch };
}

describe('ProjectShell', () => {
  it('closes the project: the command, then an empty cache, then the dashboard with fresh settings', async () => {
    const after = settings({ recent_projects: [] });
    const bridge = installFakeBridge({ close_project: null, get_app_settings: after });
    const { client, dispatch } = renderShell();
    // The shell stays drawn here (dispatch does nothing): a read of its view landing
    // after the close would build its entry again, so they end first.
    await waitFor(() => expect(client.isFetching()).toBe(0));
    fireEvent.click(screen.getByRole('button', { name: 'Close Project' }));
    await waitFor(() => expect(dispatch).toHaveBeenCalledWith({ type: 'CLOSE_PROJECT', settings: after }));
    expect(shellCalls(bridge)).toEqual(['close_project', 'get_app_settings']);
    expect(client.getQueryCache().getAll()).toEqual([]);
  });

  it('stays in the shell, cache intact, when closing fails', async () => {
    const bridge = installFakeBridge({
      close_project: () => {
        throw new Rejection('Lock poisoned');
      },
    });
    const { client, dispatch } = renderShell();
    fireEvent.click(screen.getByRole('button', { name: 'Close Project' }));
    await waitFor(() => expect(shellCalls(bridge)).toEqual(['close_project']));
    expect(dispatch).not.toHaveBeenCalled();
    expect(client.getQueryData(['scenes'])).toEqual([]);
  });

  it('starts on Scenes, marks the pressed entry, and collapsed shows icons with tooltips', () => {
    installFakeBridge({});
    renderShell();
    const scenes = screen.getByRole('button', { name: 'Scenes' });
    expect(scenes.getAttribute('aria-current')).toBe('page');
    expect(screen.getByTitle(meta.title)).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Settings' }));
    expect(screen.getByRole('button', { name: 'Settings' }).getAttribute('aria-current')).toBe('page');
    expect(scenes.getAttribute('aria-current')).toBeNull();

    fireEvent.click(screen.getByRole('button', { name: 'Collapse sidebar' }));
    expect(screen.getByRole('button', { name: 'Expand sidebar' })).toBeTruthy();
    expect(screen.getByTitle('Costumes')).toBeTruthy();
    expect(screen.getByTitle('Close Project')).toBeTruthy();
    expect(screen.queryByText(meta.title)).toBeNull();
  });

  it.each<[ViewName, ViewName, boolean]>([
    ['characters', 'character-history', true],
    ['costumes', 'character-costumes', true],
    ['characters', 'character-costumes', false],
    ['settings', 'settings', true],
    ['scenes', 'settings', false],
  ])('the %s entry is active in the view %s: %s', (entry, view, active) => {
    expect(isEntryActive(entry, view)).toBe(active);
  });
});
