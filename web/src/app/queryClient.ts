import { QueryClient } from '@tanstack/react-query';

// The library's defaults hold everywhere (retries, stale time 0, refetch on
// mount and focus, 5 min garbage time). The one choice made here: every call
// goes to the local backend, so nothing waits for the OS to report a network;
// a webview on an offline machine would otherwise never run a query.
export const queryClient = new QueryClient({
  defaultOptions: {
    queries: { networkMode: 'always' },
    mutations: { networkMode: 'always' },
  },
});
