// Drives the shipped page (web/dist) in Debian's Chromium against the loopback
// test server, which answers the bridge's calls over HTTP like the host does.
import { spawn } from 'node:child_process';
import { mkdtemp, mkdir, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const repoRoot = path.resolve(here, '..', '..');
export const artifactsDir = path.join(repoRoot, 'test-artifacts');

const buildDir = path.resolve(repoRoot, process.env.QM_BUILD_DIR ?? 'build');
const serverBinary = path.join(buildDir, 'tests', 'test_server');
// Another build of the page may be served instead (benchmarks compare two).
const distDir = path.resolve(repoRoot, process.env.QM_DIST_DIR ?? path.join('web', 'dist'));

// The host's document-start script, over HTTP: the same global key and the
// same message handler, answering with the envelope text.
export function bridgeInitScript() {
  Object.defineProperty(window, '__QUILLAMORE__', {
    value: Object.freeze({ key: 'browser-test' }),
    writable: false,
    configurable: false,
  });
  // The call's text goes on as it is (the server reads its cmd and args): a
  // PDF export's one call holds the whole file, and parsing and writing it
  // again would hold two more copies of it in the page. Such a call goes as a
  // blob: Chromium sends a text body of hundreds of MB at a few MB a second
  // and holds some six copies of it meanwhile. The blob is made of slices of
  // the text, as a blob of one text part is encoded with room for three bytes
  // a character, some four copies of the call at once; a slice never ends
  // between the two halves of a character beyond the Basic Multilingual Plane.
  // Others stay text, which tests read back from the request.
  const SLICE = 0x100000;
  const bodyOf = (text) => {
    if (text.length <= SLICE) return text;
    const slices = [];
    for (let from = 0; from < text.length;) {
      let to = Math.min(from + SLICE, text.length);
      const last = text.charCodeAt(to - 1);
      if (to < text.length && last >= 0xd800 && last <= 0xdbff) to -= 1;
      slices.push(text.slice(from, to));
      from = to;
    }
    return new Blob(slices);
  };
  // The host runs a page's calls in the order they are made; the server is told
  // that order, as the browser may send calls over several connections at once.
  const pageId = `${Date.now()}-${Math.random()}`;
  let calls = 0;
  const postMessage = (text) =>
    fetch('/ipc', {
      method: 'POST',
      headers: { 'Content-Type': 'application/json', 'X-Call-Order': `${pageId}:${calls++}` },
      body: bodyOf(text),
    }).then((response) => response.text());
  window.webkit = { messageHandlers: { ipc: { postMessage } } };
}

async function startServer(configHome) {
  const child = spawn(serverBinary, ['0', distDir], {
    env: { ...process.env, XDG_CONFIG_HOME: configHome },
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const lines = createInterface({ input: child.stdout });
  const port = await new Promise((resolve, reject) => {
    child.once('error', reject);
    child.once('exit', (code) => reject(new Error(`test server exited with ${code}`)));
    lines.once('line', (line) => resolve(Number.parseInt(line, 10)));
  });
  child.removeAllListeners('exit');
  return { child, port };
}

/**
 * One fresh world: a test server with its own settings folder, a browser
 * profile of its own and a temporary folder for project files.
 */
export async function openSession({ colorScheme = 'light', viewport = { width: 1100, height: 720 } } = {}) {
  const root = await mkdtemp(path.join(tmpdir(), 'qm-browser-'));
  const configHome = path.join(root, 'config');
  const profile = path.join(root, 'profile');
  const files = path.join(root, 'files');
  await Promise.all([mkdir(configHome), mkdir(profile), mkdir(files)]);

  const { child, port } = await startServer(configHome);
  const base = `http://127.0.0.1:${port}`;
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    colorScheme,
    viewport,
    args: [
      '--headless',
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  });
  await context.addInitScript(bridgeInitScript);
  const page = context.pages()[0] ?? (await context.newPage());
  // Every step here is local, but a loaded CI machine may take seconds for what
  // takes milliseconds here; a step that takes this long is stuck.
  page.setDefaultTimeout(30_000);
  const pageErrors = [];
  page.on('pageerror', (error) => pageErrors.push(error));

  const post = async (route, body) => {
    const response = await fetch(base + route, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify(body),
    });
    if (!response.ok) throw new Error(`${route}: HTTP ${response.status}`);
    return response.json();
  };

  return {
    page,
    files,
    pageErrors,
    /** Loads the page and waits until start-up has left the loading screen. */
    async load() {
      await page.goto(`${base}/index.html`);
      await page.locator('[data-screen]').first().waitFor();
    },
    /** Calls a backend command directly, as set-up for a test. */
    async command(cmd, args = {}) {
      const envelope = await post('/ipc', { cmd, args });
      if ('err' in envelope) throw new Error(`${cmd}: ${JSON.stringify(envelope.err)}`);
      return envelope.ok;
    },
    /** Answers for the next file dialogs, in order; null is a cancel. */
    queueDialogs: (answers) => post('/test/dialog-answers', answers),
    /** Milliseconds the server has spent running commands so far. */
    async commandTime() {
      const response = await fetch(`${base}/test/command-time`);
      return (await response.json()) / 1000;
    },
    async hostLog() {
      const response = await fetch(`${base}/test/host-log`);
      return response.json();
    },
    /** Waits until the page has called a host operation. */
    async waitForHostCall(cmd) {
      for (;;) {
        const log = await this.hostLog();
        const call = log.find((c) => c.cmd === cmd);
        if (call) return call;
        await new Promise((resolve) => setTimeout(resolve, 50));
      }
    },
    async screenshot(name) {
      await mkdir(artifactsDir, { recursive: true });
      await page.screenshot({ path: path.join(artifactsDir, `${name}.png`), fullPage: true });
    },
    async close() {
      await context.close();
      child.kill('SIGTERM');
      await rm(root, { recursive: true, force: true });
    },
  };
}

/**
 * Sets a checkbox whose state comes back from a query cache a tick after the
 * click (Playwright's own check() looks at once and may see the old state).
 */
export async function setChecked(locator, wanted) {
  if ((await locator.isChecked()) !== wanted) await locator.click();
  for (let i = 0; i < 600 && (await locator.isChecked()) !== wanted; i++) {
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  if ((await locator.isChecked()) !== wanted)
    throw new Error(`checkbox did not become ${wanted ? 'checked' : 'unchecked'}`);
}

/** Whether the element has the focus, allowing the page a moment to move it there. */
export async function focusedSoon(locator) {
  for (let i = 0; i < 600; i++) {
    if (await locator.evaluate((el) => el === document.activeElement)) return true;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  return false;
}

/** Puts the text on the system clipboard, clicks `target` and pastes it there with Ctrl+V. */
export async function pasteInto(page, target, text) {
  await page.context().grantPermissions(['clipboard-read', 'clipboard-write']);
  await page.evaluate((t) => navigator.clipboard.writeText(t), text);
  await target.click();
  await page.keyboard.press('Control+v');
}

/** Reads until `ready` holds for what was read (saves run behind the page's back); gives the last reading. */
export async function until(read, ready) {
  for (let i = 0; i < 600; i++) {
    const value = await read();
    if (ready(value)) return value;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  return read();
}

/** A new scene after `afterId` (null: at the start), stored with `fields`. */
export async function addScene(session, afterId, fields) {
  const created = await session.command('insert_scene_after', { afterId });
  await session.command('update_scene', { input: { ...created, ...fields } });
  return created;
}
