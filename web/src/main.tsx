import { QueryClientProvider } from '@tanstack/react-query';
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { App } from './app/App';
import { installPendingSavesHook } from './components/grid/pendingSaves';
import { queryClient } from './app/queryClient';
import { setupI18n } from './i18n/setup';
import { ThemeProvider } from './lib/theme/ThemeProvider';
import './styles/index.css';

setupI18n();
installPendingSavesHook();

const root = document.getElementById('root');
if (!root) throw new Error('The page document has no #root element');

createRoot(root).render(
  <StrictMode>
    <QueryClientProvider client={queryClient}>
      <ThemeProvider>
        <App />
      </ThemeProvider>
    </QueryClientProvider>
  </StrictMode>,
);
