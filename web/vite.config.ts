/// <reference types="vitest/config" />
import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';
import tailwindcss from '@tailwindcss/vite';
import type { Plugin } from 'vite';

// The loading screen's text is in the Latin face of the page's font. Fetched
// beside the style sheet, it is there at the first layout instead of being
// asked for only then, which would hold back the first paint.
function preloadLatinFont(): Plugin {
  return {
    name: 'preload-latin-font',
    apply: 'build',
    transformIndexHtml: {
      order: 'post',
      handler(_html, context) {
        const font = Object.keys(context.bundle ?? {}).find((file) => /geist-latin-wght-normal-.*\.woff2$/.test(file));
        if (!font) return [];
        const attrs = { rel: 'preload', href: `/${font}`, as: 'font', type: 'font/woff2', crossorigin: true };
        return [{ tag: 'link', attrs, injectTo: 'head' }];
      },
    },
  };
}

// The host serves dist/ from the root of one fixed origin and the page names
// its files by absolute paths, so base stays '/'.
export default defineConfig({
  base: '/',
  plugins: [react(), tailwindcss(), preloadLatinFont()],
  build: {
    outDir: 'dist',
    assetsDir: 'assets',
    emptyOutDir: true,
  },
  test: {
    environment: 'jsdom',
    include: ['src/**/*.test.{ts,tsx}'],
    restoreMocks: true,
    setupFiles: ['src/test/setup.ts'],
    // Tests wait on conditions; a loaded CI machine needs more than the default 5 s.
    testTimeout: 60_000,
  },
});
