// Per-project view settings. Every change writes the whole record: into the
// cache first (so every screen shows it at once), then to the backend.
import { useMutation, useQueryClient, type QueryClient } from '@tanstack/react-query';
import { useCallback, useMemo } from 'react';
import { setProjectSettings } from '../api/commands';
import { queryKeys } from '../api/queryKeys';
import type { PrintMode, ProjectSettings } from '../api/types';
import { sceneColumns } from './sceneColumns';
import type { askedByScreen } from './readOptions';
import { useProjectSettings } from './queries';

const setProjectSettingsKey = ['set_project_settings'] as const;

export function useSetProjectSettings() {
  const client = useQueryClient();
  return useMutation({
    mutationKey: setProjectSettingsKey,
    mutationFn: (settings: ProjectSettings) => setProjectSettings(settings),
    onMutate: (settings) => {
      // A fetch still under way would land after this change and undo it.
      void client.cancelQueries({ queryKey: queryKeys.projectSettings }, { revert: false });
      client.setQueryData(queryKeys.projectSettings, settings);
    },
    // Nothing is undone on failure: the written record stays until the next fetch.
    // While a later change is still running, its own reload follows; reloading
    // now could show the record without it.
    onSuccess: () => {
      if (client.isMutating({ mutationKey: setProjectSettingsKey }) > 1) return undefined;
      return client.invalidateQueries({ queryKey: queryKeys.projectSettings });
    },
  });
}

/**
 * The record a change builds on: the cached one at the time of the change,
 * so a second change made while the first is still running keeps the first.
 */
function cachedSettings(client: QueryClient): ProjectSettings | undefined {
  return client.getQueryData<ProjectSettings>(queryKeys.projectSettings);
}

type PrintModeKey = 'quillamore_print_mode' | 'costume_sheet_print_mode';

export function usePrintMode(key: PrintModeKey): {
  mode: PrintMode;
  setMode: (mode: PrintMode) => void;
  ready: boolean;
} {
  const client = useQueryClient();
  const { data } = useProjectSettings();
  const { mutate } = useSetProjectSettings();
  const setMode = useCallback(
    (mode: PrintMode) => {
      const current = cachedSettings(client);
      if (!current) return;
      mutate({ ...current, [key]: mode });
    },
    [client, key, mutate],
  );
  const value = data?.[key];
  return { mode: (value ?? 'both') as PrintMode, setMode, ready: data !== undefined };
}

export const useHistoryPrintMode = () => usePrintMode('quillamore_print_mode');
export const useCostumeSheetPrintMode = () => usePrintMode('costume_sheet_print_mode');

export interface HideableColumn {
  name: string;
  index: number;
}

export function hideableColumns(splitChars: boolean): HideableColumn[] {
  return sceneColumns
    .map((column, index) => ({ column, index }))
    .filter(({ column }) => column.hideable && (splitChars || column.name !== 'extras'))
    .map(({ column, index }) => ({ name: column.name, index }));
}

/** Removes a present name, or appends an absent one at the end. */
export function toggleName(names: readonly string[], name: string): string[] {
  return names.includes(name) ? names.filter((n) => n !== name) : [...names, name];
}

/** `read` is `askedByScreen` for a reader inside a screen that reads the settings itself. */
export function useSceneColumnVisibility(read?: typeof askedByScreen) {
  const client = useQueryClient();
  const { data } = useProjectSettings(read);
  const { mutate } = useSetProjectSettings();

  const splitChars = data?.split_character_columns ?? true;
  const hidden = data?.hidden_scene_columns;

  const isHidden = useCallback((name: string) => (hidden ?? []).includes(name), [hidden]);

  const toggleColumn = useCallback(
    (name: string) => {
      const current = cachedSettings(client);
      if (!current) return;
      mutate({ ...current, hidden_scene_columns: toggleName(current.hidden_scene_columns ?? [], name) });
    },
    [client, mutate],
  );

  const toggleSplit = useCallback(() => {
    const current = cachedSettings(client);
    if (!current) return;
    mutate({ ...current, split_character_columns: !(current.split_character_columns ?? true) });
  }, [client, mutate]);

  const visibleHideableCols = useMemo(() => hideableColumns(splitChars), [splitChars]);

  return { splitChars, isHidden, toggleColumn, toggleSplit, visibleHideableCols };
}
