// Times, in Chromium against the test server: one backend call from the page
// over its kept-alive connection, and a 60-row spreadsheet paste into the
// scene table until every row is stored. Goals: a call in a few milliseconds,
// the paste within 2 s.
// Run: node bench/paste_bench.mjs [build-dir]   (after `make build`)
import path from 'node:path';

// The harness reads the build folder when it loads, so it is set first.
if (process.argv[2]) process.env.QM_BUILD_DIR = path.resolve(process.argv[2]);
const { openSession, until } = await import('../tests/browser/harness.mjs');
const s = await openSession();
try {
  await s.command('create_project', { path: path.join(s.files, 'Bench.db'), title: 'Bench' });
  await s.command('upsert_character', {
    input: { character_name: 'Anna', character_type: 'principal', role_number: '1' },
  });
  await s.load();
  const { page } = s;
  await page.locator('[data-row="0"][data-col="1"]').waitFor();

  const calls = 200;
  const perCall = await page.evaluate(async (n) => {
    const ipc = window.webkit.messageHandlers.ipc;
    await ipc.postMessage(JSON.stringify({ cmd: 'list_story_days', args: {} }));
    const start = performance.now();
    for (let i = 0; i < n; i++) await ipc.postMessage(JSON.stringify({ cmd: 'list_story_days', args: {} }));
    return (performance.now() - start) / n;
  }, calls);
  console.log(`one call from the page: ${perCall.toFixed(2)} ms (mean of ${calls})`);

  const lines = Array.from({ length: 60 }, (_, i) =>
    [
      '1',
      String(i + 1),
      `Scene ${i + 1}`,
      'I/T',
      `Place ${i % 7}`,
      'Door',
      'Anna',
      '',
      'Synopsis',
      String((i % 5) + 1),
    ].join('\t'),
  );
  await page.context().grantPermissions(['clipboard-read', 'clipboard-write']);
  await page.evaluate((t) => navigator.clipboard.writeText(t), lines.join('\r\n'));
  await page.locator('[data-row="0"][data-col="0"]').click();
  const start = Date.now();
  await page.keyboard.press('Control+v');
  await until(
    () => s.command('list_scenes'),
    (list) => list.length === 60 && list.every((scene) => scene.synopsis !== null),
  );
  console.log(`60-row paste stored: ${Date.now() - start} ms (goal 2000 ms)`);
} finally {
  await s.close();
}
