// Times the character PDF export in Chromium through the test server: every
// principal of a season, as one file and as one file per character, and
// reports seconds per page, megabytes per page and the page process's peak
// memory for each.
//
// Usage (from the repository root, after `make build`):
//   node bench/print_bench.mjs [--project FILE] [--principals N] [--layout list|sheet]
//                              [--modes combined,separate] [--build DIR] [--dist DIR]
//                              [--profile DIR]
// Without --project a season is generated into a temporary folder (40
// principals, 400 scenes over 100 story days, costumes, assignments and long
// synopses); --keep FILE keeps the generated project there. --principals takes
// the first N principals only. --profile DIR records the page's CPU profile of
// each export there (open it in the browser's developer tools) and prints
// where the time went.
import { spawn } from 'node:child_process';
import { copyFile, mkdtemp, mkdir, readFile, readdir, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';
import { bridgeInitScript } from '../tests/browser/harness.mjs';
import { startProfiler, stopProfiler } from './cpu_profile.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '..');
const { chromium } = createRequire(path.join(root, 'tests', 'browser', 'package.json'))('playwright-core');

function options(argv) {
  const out = { principals: 0, layout: 'list', modes: ['combined', 'separate'], build: 'build', dist: 'web/dist' };
  for (let i = 0; i < argv.length; i += 2) {
    const [key, value] = [argv[i], argv[i + 1]];
    if (value === undefined) throw new Error(`${key} needs a value`);
    if (key === '--project') out.project = path.resolve(value);
    else if (key === '--keep') out.keep = path.resolve(value);
    else if (key === '--principals') out.principals = Number.parseInt(value, 10);
    else if (key === '--layout') out.layout = value;
    else if (key === '--modes') out.modes = value.split(',');
    else if (key === '--build') out.build = value;
    else if (key === '--dist') out.dist = value;
    else if (key === '--profile') out.profile = path.resolve(value);
    else throw new Error(`unknown option ${key}`);
  }
  return out;
}

async function startServer(build, dist, configHome) {
  const child = spawn(path.resolve(root, build, 'tests', 'test_server'), ['0', path.resolve(root, dist)], {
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
  return { child, base: `http://127.0.0.1:${port}` };
}

function client(base) {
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
    async command(cmd, args = {}) {
      const envelope = await post('/ipc', { cmd, args });
      if ('err' in envelope) throw new Error(`${cmd}: ${JSON.stringify(envelope.err)}`);
      return envelope.ok;
    },
    queueDialogs: (answers) => post('/test/dialog-answers', answers),
  };
}

// ---- the generated season ----

const WORDS = (
  'Mantel Regen Straße Müller Jäger Brücke Köchin Hafen Nebel grün über Tür Schlüssel Fährmann ' +
  'runs through the night while the harbour lights go out one by one and the old coat is torn'
).split(' ');

function words(seed, count) {
  const out = [];
  for (let k = 0; k < count; k += 1) out.push(WORDS[(seed * 31 + k * 7) % WORDS.length]);
  return out.join(' ');
}

async function generateSeason(api, file) {
  const principals = 40;
  const days = 100;
  const scenes = 400;
  await api.command('create_project', { path: file, title: 'Bench Season – Die lange Nacht am Hafen' });
  const characters = [];
  for (let p = 0; p < principals; p += 1) {
    characters.push(
      await api.command('upsert_character', {
        input: {
          character_name: `Figur ${p + 1} ${words(p, 2)}`,
          role_number: String(p + 1),
          actor_name: `Schauspielerin ${words(p + 3, 2)}`,
          character_type: 'principal',
          quantity: 1,
        },
      }),
    );
  }
  const costumes = [];
  for (const character of characters) {
    const own = [];
    for (let c = 0; c < 3; c += 1) {
      own.push(
        await api.command('upsert_costume', {
          input: {
            character_id: character.id,
            name: `Kostüm ${c + 1}`,
            description: words(c, 8),
            notes: words(c + 1, 5),
          },
        }),
      );
    }
    costumes.push(own);
  }
  const dayIds = [];
  for (let d = 0; d < days; d += 1) {
    dayIds.push((await api.command('upsert_story_day', { input: { day_number: d + 1, title: words(d, 3) } })).id);
  }
  let after = null;
  for (let s = 0; s < scenes; s += 1) {
    const scene = await api.command('insert_scene_after', { afterId: after });
    after = scene.id;
    // Mostly short synopses, every tenth one about 300 words.
    const length = s % 10 === 0 ? 300 : 30 + (s % 7) * 15;
    await api.command('update_scene', {
      input: {
        ...scene,
        scene_number: String(s + 1),
        episode: `E${Math.floor(s / 40) + 1}`,
        story_day_id: dayIds[Math.floor((s * days) / scenes)],
        title: words(s, 3),
        synopsis: words(s, length),
        int_ext: s % 2 === 0 ? 'INT' : 'EXT',
        time_of_day: s % 3 === 0 ? 'NIGHT' : 'DAY',
      },
    });
    for (let k = 0; k < 6; k += 1) {
      const p = (s * 7 + k * 5) % principals;
      const character = characters[p];
      await api.command('assign_character_to_scene', { sceneId: scene.id, characterId: character.id });
      const costume = costumes[p][Math.floor(s / 50) % 3];
      await api.command('set_scene_character_costume', { sceneId: scene.id, costumeId: costume.id });
      await api.command('update_costume_assignment', {
        sceneId: scene.id,
        costumeId: costume.id,
        notes: words(s + k, 6),
      });
      await api.command('update_actor_notes', {
        sceneId: scene.id,
        characterId: character.id,
        actorNotes: words(s + k, 12),
      });
    }
  }
  await api.command('close_project');
}

// ---- memory of Chromium's page processes ----

/** The page processes of the browser that runs on `userData`, and of no other. */
async function rendererPids(userData) {
  const pids = [];
  for (const entry of await readdir('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    // Chromium rewrites its command line into one text, its arguments apart by spaces.
    const args = (await readFile(`/proc/${entry}/cmdline`, 'utf8').catch(() => '')).split(/[\0 ]/);
    if (args.includes('--type=renderer') && args.includes(`--user-data-dir=${userData}`)) pids.push(entry);
  }
  return pids;
}

/** The VmHWM (peak resident size) and VmRSS (now) of a process, in MB; none once it has ended. */
async function residentMb(pid) {
  const status = await readFile(`/proc/${pid}/status`, 'utf8').catch(() => '');
  const field = (name) => Number(new RegExp(`${name}:\\s+(\\d+) kB`).exec(status)?.[1] ?? 0) / 1024;
  return { peak: field('VmHWM'), now: field('VmRSS') };
}

/**
 * Follows the page processes of the browser on `userData` until stopped: the
 * largest peak any of them reached, kept after a process has ended (a peak
 * read only at the end would miss a process that is gone by then), and the
 * largest size now.
 */
function watchRenderers(userData) {
  const peaks = new Map();
  // Once found, a process stays followed: a busy one's command line can read
  // as empty.
  const pids = new Set();
  let now = 0;
  let round = 0;
  const sample = async () => {
    if (round++ % 10 === 0) for (const pid of await rendererPids(userData)) pids.add(pid);
    now = 0;
    for (const pid of pids) {
      const size = await residentMb(pid);
      peaks.set(pid, Math.max(peaks.get(pid) ?? 0, size.peak));
      now = Math.max(now, size.now);
    }
  };
  let sampling = sample();
  const timer = setInterval(() => {
    sampling = sampling.then(sample);
  }, 200);
  timer.unref();
  return {
    peakMb: () => Math.max(0, ...peaks.values()),
    nowMb: () => now,
    async stop() {
      clearInterval(timer);
      await sampling.then(sample);
    },
  };
}

function pageCount(bytes) {
  return (bytes.toString('latin1').match(/\/Type \/Page[^s]/g) ?? []).length;
}

/** Waits for the files; every 30 s says what the page shows and how large its process is. */
async function waitForFiles(folder, count, page, renderers) {
  let crashed = false;
  page.once('crash', () => {
    crashed = true;
  });
  let next = performance.now() + 30_000;
  for (;;) {
    if (crashed) throw new Error(`the page process crashed (peak ${renderers.peakMb().toFixed(0)} MB)`);
    if (performance.now() > next) {
      next += 30_000;
      const status = await page
        .locator('[role=status]')
        .first()
        .textContent({ timeout: 1000 })
        .catch(() => '');
      const heap = await page.evaluate(() => performance.memory?.usedJSHeapSize ?? 0).catch(() => 0);
      console.log(
        `  ${status} (page process peak so far ${renderers.peakMb().toFixed(0)} MB, ` +
          `now ${renderers.nowMb().toFixed(0)} MB, script heap ${(heap / 1e6).toFixed(0)} MB)`,
      );
    }
    const names = (await readdir(folder)).filter((n) => n.endsWith('.pdf'));
    if (names.length >= count) {
      const bodies = await Promise.all(names.map((n) => readFile(path.join(folder, n))));
      if (bodies.every((b) => b.subarray(-8).toString('latin1').includes('%%EOF'))) return bodies;
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

async function runExport({ base, api, project, mode, layout, principals, out, userData, cpuProfile }) {
  const context = await chromium.launchPersistentContext(userData, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    viewport: { width: 1280, height: 800 },
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking'],
  });
  try {
    await context.addInitScript(bridgeInitScript);
    const page = context.pages()[0] ?? (await context.newPage());
    page.setDefaultTimeout(120_000);
    await api.command('open_project', { path: project });
    await page.goto(`${base}/index.html`);
    await page.locator('[data-screen]').first().waitFor();
    // Started on the dashboard: open the project from the recent list.
    if ((await page.locator('[data-screen="project"]').count()) === 0) {
      await page.getByText(path.basename(project, '.db')).first().click();
    }
    await page.locator('[data-screen="project"]').waitFor();
    const renderers = watchRenderers(userData);
    await page.getByRole('navigation').getByRole('button', { name: 'Characters' }).click();
    await page.getByRole('tab', { name: 'Characters' }).click();
    await page.getByRole('button', { name: layout === 'list' ? 'Quillamore List' : 'Costume Sheet' }).click();
    const dialog = page.getByRole('dialog');
    if (principals > 0) {
      const candidates = page.locator('[data-candidate]');
      for (let k = 0; k < principals; k += 1) {
        if ((await candidates.count()) === 0) {
          await dialog.getByRole('button', { name: 'Add', exact: true }).click();
          await candidates.first().waitFor();
        }
        await candidates.first().click();
        await page.waitForTimeout(200);
      }
      // Closes the picker, which would otherwise lie over the dialog's buttons.
      await page.keyboard.press('Escape');
    } else {
      await dialog.getByRole('button', { name: 'Add', exact: true }).click();
      await page.getByText('Select all').click();
    }
    await dialog.getByRole('button', { name: 'Save as PDF' }).click();
    if (mode === 'separate') await dialog.getByRole('button', { name: 'Separate PDFs' }).click();
    const count = Number(/\((\d+)\)/.exec(await dialog.getByRole('button', { name: /^Export/ }).textContent())[1]);
    console.log(`${mode}: exporting ${count} characters`);
    await api.queueDialogs([mode === 'combined' ? path.join(out, 'All.pdf') : out]);
    const profiler = cpuProfile ? await startProfiler(context, page) : undefined;
    const started = performance.now();
    await dialog.getByRole('button', { name: /^Export/ }).click();
    // The last status shows only briefly; the written files are what counts.
    const files = await waitForFiles(out, mode === 'combined' ? 1 : count, page, renderers);
    const seconds = (performance.now() - started) / 1000;
    if (profiler) await stopProfiler(profiler, cpuProfile);
    const pages = files.reduce((sum, body) => sum + pageCount(body), 0);
    const bytes = files.reduce((sum, body) => sum + body.length, 0);
    await renderers.stop();
    return { mode, characters: count, files: files.length, pages, seconds, bytes, peakMb: renderers.peakMb() };
  } finally {
    await context.close();
  }
}

async function main() {
  const opts = options(process.argv.slice(2));
  const work = await mkdtemp(path.join(tmpdir(), 'qm-print-bench-'));
  const { child, base } = await startServer(opts.build, opts.dist, path.join(work, 'config'));
  try {
    const api = client(base);
    let project = opts.project;
    if (!project) {
      project = path.join(work, 'season.db');
      const started = performance.now();
      await generateSeason(api, project);
      console.log(`generated ${project} in ${((performance.now() - started) / 1000).toFixed(1)} s`);
      if (opts.keep) await copyFile(project, opts.keep);
    }
    for (const mode of opts.modes) {
      const out = path.join(work, `out-${mode}`);
      await mkdir(out);
      const result = await runExport({
        base,
        api,
        project,
        mode,
        layout: opts.layout,
        principals: opts.principals,
        out,
        userData: path.join(work, `profile-${mode}`),
        cpuProfile: opts.profile && path.join(opts.profile, `${opts.layout}-${mode}.cpuprofile`),
      });
      const perPage = result.seconds / result.pages;
      const mbPerPage = result.bytes / result.pages / 1e6;
      console.log(
        `${opts.layout} ${mode}: ${result.characters} characters, ${result.files} files, ${result.pages} pages, ` +
          `${result.seconds.toFixed(1)} s, ${perPage.toFixed(3)} s/page (goal <= 0.5), ` +
          `${mbPerPage.toFixed(3)} MB/page, peak page process ${result.peakMb.toFixed(0)} MB (goal < 1500)`,
      );
      await rm(out, { recursive: true, force: true });
    }
  } finally {
    child.kill('SIGTERM');
    await rm(work, { recursive: true, force: true });
  }
}

await main();
