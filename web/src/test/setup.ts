import { cleanup, configure } from '@testing-library/react';
import { afterEach } from 'vitest';

// Without vitest globals, Testing Library cannot unmount by itself.
afterEach(cleanup);

// findBy/waitFor give up after 1 s by default; a loaded machine (CI, parallel builds) needs more.
configure({ asyncUtilTimeout: 10_000 });
