// Five starts of the real window on a fresh settings folder and five that
// reopen a prepared project, taken in turns so that both paths meet the same
// machine; prints the median of each figure (ms from the process's start
// unless said otherwise).
// Usage: node bench/startup_bench.mjs <build dir> [scenes]
// Needs a display: run under xvfb-run, with a session bus (dbus-run-session).
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const [buildDir = 'build', scenes = '300'] = process.argv.slice(2);
const probe = path.resolve(buildDir, 'bench', 'startup_probe');
const runs = 5;

function start(env) {
  const out = execFileSync(probe, [], { env, encoding: 'utf8', timeout: 60_000 });
  const line = out.split('\n').find((l) => l.startsWith('process_start='));
  const fields = Object.fromEntries(
    line
      .split(' ')
      .slice(0, 6)
      .map((f) => f.split('=')),
  );
  const page = JSON.parse(line.slice(line.indexOf('page=') + 5));
  const since = (pageMs) => (pageMs === null ? NaN : page.origin + pageMs - Number(fields.process_start));
  const firstCall = page.calls[0]?.sent ?? null;
  const marks = Object.fromEntries(
    Object.entries(page.pageMarks).map(([name, at]) => [`page mark: ${name}`, since(at)]),
  );
  return {
    figures: {
      'process start to main (loading the libraries)': Number(fields.main),
      'GTK set-up (display, theme)': Number(fields.gtk) - Number(fields.main),
      'registering on the session bus': Number(fields.registered) - Number(fields.gtk),
      'window, web context and webview made, load started': Number(fields.window_ready) - Number(fields.registered),
      'web process start (ms, load started to its navigation)': since(0) - Number(fields.window_ready),
      'document received (ms after the navigation)': page.html,
      'document read (DOMContentLoaded)': since(page.dcl),
      'first paint of the document (loading screen)': since(page.paint),
      'script loaded and run: first command sent': since(firstCall),
      'first render of the script': since(page.rendered),
      "project's screen shown": since(page.shell),
      'first command to working screen (ms)': page.screen - firstCall,
      'working screen painted': since(page.screen),
      'unpacking the served files (ms, in the host)': Number(fields.unpack),
      ...marks,
    },
    calls: page.calls.map((c) => `${c.cmd} ${since(c.sent).toFixed(0)}-${since(c.answered).toFixed(0)}`),
  };
}

function medians(label, all) {
  console.log(`${label}: median of ${runs} starts`);
  for (const name of Object.keys(all[0].figures)) {
    const values = all.map((r) => r.figures[name] ?? NaN).sort((a, b) => a - b);
    if (values.every(Number.isNaN)) continue;
    console.log(
      `  ${name}: ${values[Math.floor(runs / 2)].toFixed(1)}  [${values.map((v) => v.toFixed(0)).join(' ')}]`,
    );
  }
  const key = 'working screen painted';
  const median = [...all].sort((a, b) => a.figures[key] - b.figures[key])[Math.floor(runs / 2)];
  console.log(`  calls to the host in the median start (sent-answered): ${median.calls.join(', ')}`);
}

const environment = (home) => ({
  ...process.env,
  XDG_CONFIG_HOME: home,
  XDG_DATA_HOME: path.join(home, 'data'),
  XDG_CACHE_HOME: path.join(home, 'cache'),
  GSETTINGS_BACKEND: 'memory',
  NO_AT_BRIDGE: '1',
});
const homes = [mkdtempSync(path.join(os.tmpdir(), 'qm-startup-')), mkdtempSync(path.join(os.tmpdir(), 'qm-reopen-'))];
try {
  const [fresh, reopen] = homes.map(environment);
  // The webview's storage and caches are made once, as after installing, and
  // the project has been opened once before.
  start(fresh);
  start(reopen);
  execFileSync(probe, ['--prepare', scenes], { env: reopen });
  start(reopen);
  const dashboard = [];
  const reopened = [];
  for (let run = 0; run < runs; ++run) {
    dashboard.push(start(fresh));
    reopened.push(start(reopen));
  }
  medians('dashboard', dashboard);
  medians(`reopened project of ${scenes} scenes, its scene table`, reopened);
} finally {
  for (const home of homes) rmSync(home, { recursive: true, force: true });
}
