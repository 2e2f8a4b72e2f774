// Cached per-user settings and the zoom store that refreshes them.
import { useMutation, useQuery, useQueryClient } from '@tanstack/react-query';
import { getAppSettings, setUiZoom } from '../api/commands';
import { queryKeys } from '../api/queryKeys';
import type { ReadOptions } from './readOptions';

export function useAppSettings(options?: ReadOptions) {
  return useQuery({ queryKey: queryKeys.appSettings, queryFn: getAppSettings, ...options });
}

export function useSetUiZoom() {
  const queryClient = useQueryClient();
  return useMutation({
    mutationFn: (zoom: number | null) => setUiZoom(zoom),
    // Returning the promise makes the mutation finish after the refetch.
    onSuccess: () => queryClient.invalidateQueries({ queryKey: queryKeys.appSettings }),
  });
}
