// Runs a helper program of the benchmarks, and makes a season's project file
// with the native benchmark's generator without timing anything.
import { spawn } from 'node:child_process';
import path from 'node:path';

export function run(command, args) {
  return new Promise((resolve, reject) => {
    const child = spawn(command, args, {
      stdio: ['ignore', 'ignore', 'inherit'],
    });
    child.once('error', reject);
    child.once('exit', (code) => (code === 0 ? resolve() : reject(new Error(`${command} exited with ${code}`))));
  });
}

/** The season file of `scenes` scenes in `dir`, made by `buildDir`'s breakdown_bench. */
export async function generateSeason(buildDir, dir, scenes) {
  const file = path.join(dir, `season-${scenes}.db`);
  await run(path.join(buildDir, 'bench', 'breakdown_bench'), [
    `--scenes=${scenes}`,
    `--keep-season=${file}`,
    '--benchmark_list_tests=true',
  ]);
  return file;
}
