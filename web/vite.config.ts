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

// The entry script is fetched with the document but run only once the
// document's loading screen has been painted: its parse and run would
// otherwise come first and hold back that paint. A frame's callback runs just
// before the frame is painted, the timer after it.
function runEntryAfterFirstPaint(): Plugin {
  return {
    name: 'run-entry-after-first-paint',
    apply: 'build',
    transformIndexHtml: {
      order: 'post',
      handler(html) {
        const entry = /<script async type="module" crossorigin src="([^"]+)"><\/script>/;
        const src = entry.exec(html)?.[1];
        if (!src) throw new Error('run-entry-after-first-paint: no entry script in index.html');
        const loader = `<script type="module">requestAnimationFrame(() => setTimeout(() => import('${src}')));</script>`;
        return html
          .replace(entry, `<link rel="modulepreload" crossorigin href="${src}">`)
          .replace('</body>', `  ${loader}\n  </body>`);
      },
    },
  };
}

// The project's screens are fetched with the document, so that a reopen at
// start only has to run them; they are run only when a project opens.
function preloadProjectScreens(): Plugin {
  return {
    name: 'preload-project-screens',
    apply: 'build',
    transformIndexHtml: {
      order: 'post',
      handler(_html, context) {
        const chunk = Object.values(context.bundle ?? {}).find(
          (file) => file.type === 'chunk' && file.name === 'projectScreens',
        );
        if (!chunk) throw new Error('preload-project-screens: no projectScreens chunk');
        return [
          {
            tag: 'link',
            attrs: { rel: 'modulepreload', crossorigin: true, href: `/${chunk.fileName}` },
            injectTo: 'head',
          },
        ];
      },
    },
  };
}

// The host serves dist/ from the root of one fixed origin and the page names
// its files by absolute paths, so base stays '/'.
export default defineConfig({
  base: '/',
  plugins: [react(), tailwindcss(), preloadLatinFont(), preloadProjectScreens(), runEntryAfterFirstPaint()],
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
