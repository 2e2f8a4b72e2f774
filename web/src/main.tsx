import { QueryClientProvider } from '@tanstack/react-query';
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { App } from './app/App';
import { installPendingSavesHook } from './components/grid/pendingSaves';
import { queryClient } from './app/queryClient';
import { beginStartup } from './app/startup';
import { setupI18n } from './i18n/setup';
import { ThemeProvider } from './lib/theme/ThemeProvider';
import './styles/index.css';

const startup = beginStartup(queryClient);

setupI18n();
installPendingSavesHook();

// The script loads without holding up the document, so it may run before
// the document has been read to its end.
function mount() {
  const root = document.getElementById('root');
  if (!root) throw new Error('The page document has no #root element');
  createRoot(root).render(
    <StrictMode>
      <QueryClientProvider client={queryClient}>
        <ThemeProvider>
          <App startup={startup} />
        </ThemeProvider>
      </QueryClientProvider>
    </StrictMode>,
  );
}

if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', mount, { once: true });
else mount();
