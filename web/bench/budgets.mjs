// The page's budgets, measured (a benchmark, not a test: its figures depend
// on the machine). Run after web/build.sh:  node web/bench/budgets.mjs
// - everything the page loads, gzip-compressed: at most 400 KB (the records
//   file's part, fetched only on demand, reported apart);
// - the first grid on screen with the CPU throttled 4x (a mid-range
//   phone): at most 1 s from navigation;
// - a batch of children in WebAssembly: at most 2x the native run's time.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { spawnSync } from 'node:child_process';
import { serve, launch, distDir } from '../test/page_support.mjs';
import { loadCore, localToday, webDir } from '../test/wasm_core.mjs';
import { rosterCsv } from '../test/children.mjs';

const verdict = (ok) => (ok ? 'within budget' : 'OVER BUDGET');
let failed = false;

// 1. Bytes: what the page loads, and apart from it what it fetches only
// when a records file is written or read (dist/ondemand: SQLite's own
// WebAssembly build and the file code), which no first visit loads.
const gzipped = (dir) => fs.readdirSync(dir, { withFileTypes: true }).filter((f) => f.isFile())
  .reduce((sum, f) => sum + zlib.gzipSync(fs.readFileSync(path.join(dir, f.name)), { level: 9 }).length, 0);
const total = gzipped(distDir);
const onDemand = gzipped(path.join(distDir, 'ondemand'));
console.log(`page, gzip: ${(total / 1024).toFixed(1)} KB (budget 400 KB) ${verdict(total <= 400 * 1024)}`);
console.log(`on demand (records file), gzip: ${(onDemand / 1024).toFixed(1)} KB more; with the page ${((total + onDemand) / 1024).toFixed(1)} KB`);
failed ||= total > 400 * 1024;

// 2. First grid with the CPU throttled 4x, from a cold cache.
const server = await serve();
const browser = await launch();
const times = [];
for (let i = 0; i < 3; ++i) {
  const context = await browser.newContext();
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  await page.goto(`${server.url}`, { waitUntil: 'commit' });
  const start = Date.now();
  await page.waitForSelector('body[data-ready=true]');
  await page.fill('#birth', '2021-03-04');
  await page.fill('#weight', '15.2');
  await page.fill('#height', '98.5');
  const typed = Date.now();
  await page.click('#ok');
  await page.waitForSelector('#grid tbody tr');
  // Ready (module loaded, form usable) from navigation, plus one press of
  // 确定 to the grid on screen; the typing in between is the test's, not the page's.
  const grid = await page.evaluate(() => performance.getEntriesByName('tovrenal-ready')[0].startTime +
                                         performance.getEntriesByName('tovrenal-grid')[0].duration);
  times.push({ ready: typed - start, grid: Math.round(grid) });
  await context.close();
}
await browser.close();
server.close();
const worst = Math.max(...times.map((t) => t.grid));
console.log(`first grid with the CPU at 1/4: ${times.map((t) => t.grid).join(', ')} ms from navigation (budget 1000 ms) ${verdict(worst <= 1000)}`);
failed ||= worst > 1000;

// 3. The run in WebAssembly against the native one, the same 20,000 children.
const native = process.env.TOVRENAL_ASSESS ?? path.join(webDir, '..', 'build', 'cli', 'tovrenal-assess');
const csv = rosterCsv(20000, 7);
const input = path.join(fs.mkdtempSync('/tmp/tovrenal-bench-'), 'children.csv');
fs.writeFileSync(input, csv);
const core = await loadCore();
for (const set of ['1995', 'who', 'wst423']) {
  const best = (f) => Math.min(...[0, 1, 2].map(() => { const t = process.hrtime.bigint(); f(); return Number(process.hrtime.bigint() - t) / 1e6; }));
  const nativeMs = best(() => spawnSync(native, ['-r', set, input], { maxBuffer: 1 << 30 }));
  const wasmMs = best(() => core.batch(csv, { set, today: localToday() }));
  const ratio = wasmMs / nativeMs;
  console.log(`${set}: native ${nativeMs.toFixed(0)} ms, wasm ${wasmMs.toFixed(0)} ms: ${ratio.toFixed(2)}x (budget 2x) ${verdict(ratio <= 2)}`);
  failed ||= ratio > 2;
}
fs.rmSync(path.dirname(input), { recursive: true });
process.exitCode = failed ? 1 : 0;
