// The page's budgets, measured (a benchmark, not a test: its figures depend
// on the machine). Run after web/build.sh:  node web/bench/budgets.mjs [runs]
// - everything the page loads, gzip-compressed: at most 400 KB (the records
//   file's part, fetched only on demand, reported apart);
// - the first grid on screen with the CPU throttled 4x (a mid-range
//   phone): at most 1 s from navigation, the median of many runs;
// - a batch of children in WebAssembly: at most 2x the native run's time;
// - the history of a child with 200 visits, from the tap that chooses the
//   child to the table on screen, with the CPU throttled 4x: at most 300 ms.
import fs from 'node:fs';
import os from 'node:os';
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
// The family's code (children, details, history) is fetched on the first
// visit once the form is usable, so it counts with the page.
const ondemandDir = path.join(distDir, 'ondemand');
const family = fs.readdirSync(ondemandDir).filter((f) => f.startsWith('family-'))
  .reduce((sum, f) => sum + zlib.gzipSync(fs.readFileSync(path.join(ondemandDir, f)), { level: 9 }).length, 0);
const total = gzipped(distDir) + family;
const onDemand = gzipped(ondemandDir) - family;
console.log(`page, gzip: ${(total / 1024).toFixed(1)} KB (budget 400 KB), the family's code ${(family / 1024).toFixed(1)} KB of it ${verdict(total <= 400 * 1024)}`);
console.log(`on demand (records file), gzip: ${(onDemand / 1024).toFixed(1)} KB more; with the page ${((total + onDemand) / 1024).toFixed(1)} KB`);
failed ||= total > 400 * 1024;

// 2. First grid with the CPU throttled 4x, from a cold cache, against a
// yardstick: a static page of the same table with no script, from the same
// server in the same browser under the same throttle, to its first paint.
// The two run interleaved (page, yardstick, page, ...) so that drift on a
// shared machine touches both alike; medians, quartiles, and the median of
// the paired ratios. The harness keeps out of the page while it loads: any
// script it runs there (even the few lines that read a performance entry)
// runs on the throttled page's own thread and would be counted against it.
// It waits, then reads the entries the page itself timed, still buffered;
// only a page not ready by then is watched until it is.
const runs = Number(process.argv[2] ?? 20);
// The throttle slows the page against this machine's own speed, so a busy
// machine reads as a slower phone: its load is printed beside the figures.
const load = () => os.loadavg().map((l) => l.toFixed(2)).join(' ');
const loadBefore = load();
const handsOffMs = 3000;
const server = await serve();
const yardstickServer = await serve(path.join(webDir, 'bench', 'yardstick'));
const browser = await launch();
const entryNamed = (page, type, name) => page.evaluate(([type, name]) => new Promise((resolve) => {
  const found = () => performance.getEntriesByName(name).find((e) => e.entryType === type);
  const seen = found();
  if (seen) return resolve(seen.startTime + seen.duration);
  new PerformanceObserver((list, observer) => {
    const e = list.getEntriesByName(name).find((x) => x.entryType === type);
    if (e) { observer.disconnect(); resolve(e.startTime + e.duration); }
  }).observe({ type, buffered: true });
}), [type, name]);
async function throttled(url) {
  const context = await browser.newContext();
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  await page.goto(url, { waitUntil: 'commit' });
  await new Promise((resolve) => setTimeout(resolve, handsOffMs));
  return { context, page };
}
async function pageOnce() {
  const { context, page } = await throttled(server.url);
  const ready = await entryNamed(page, 'mark', 'tovrenal-ready');
  const waited = await page.evaluate(() => performance.getEntriesByName('tovrenal-core-wait')[0]?.duration ?? NaN);
  await page.fill('#birth', '2021-03-04');
  await page.fill('#weight', '15.2');
  await page.fill('#height', '98.5');
  await page.click('#ok');
  // Ready (module loaded, form usable) from navigation, plus one press of
  // 确定 to the frame that shows the grid; the typing in between is the
  // test's, not the page's.
  const grid = await page.evaluate(() => new Promise((resolve) => new PerformanceObserver((list, observer) => {
    const e = list.getEntriesByName('tovrenal-grid')[0];
    if (e) { observer.disconnect(); resolve(e.duration); }
  }).observe({ type: 'measure', buffered: true })));
  await context.close();
  return { ready, grid: ready + grid, waited };
}
async function yardstickOnce() {
  const { context, page } = await throttled(yardstickServer.url);
  const painted = await entryNamed(page, 'paint', 'first-contentful-paint');
  await context.close();
  return painted;
}
const quantile = (xs, q) => {
  const s = [...xs].sort((a, b) => a - b);
  const at = (s.length - 1) * q;
  return s[Math.floor(at)] + (s[Math.ceil(at)] - s[Math.floor(at)]) * (at - Math.floor(at));
};
const spread = (xs) => `median ${quantile(xs, 0.5).toFixed(0)} ms (quartiles ${quantile(xs, 0.25).toFixed(0)}–` +
  `${quantile(xs, 0.75).toFixed(0)}, range ${Math.min(...xs).toFixed(0)}–${Math.max(...xs).toFixed(0)})`;
const pageTimes = [];
const yardstickTimes = [];
for (let i = 0; i < runs; ++i) {
  pageTimes.push(await pageOnce());
  yardstickTimes.push(await yardstickOnce());
}

// 4. The history of a child with 200 visits (one a week), opened by
// choosing the child, with the CPU throttled 4x; against a yardstick in
// the same page: the same cells put in a plain table, with no core call,
// to the frame that shows it. Interleaved, as above.
const visits200 = Array.from({ length: 200 }, (_, i) => {
  const day = new Date(Date.UTC(2019, 6, 1) + i * 7 * 86400000).toISOString().slice(0, 10);
  const months = i * 7 / 30.4;
  return { id: JSON.stringify(['百次', '女', '2019-06-01', day]), name: '百次', sex: '女', birth: '2019-06-01', measured: day,
           weight: (3.3 + months * 0.25).toFixed(1), height: (50 + months * 1.1).toFixed(1), sitting: '', head: (34 + months * 0.2).toFixed(1),
           chest: '', set: '1995' };
});
async function historyOnce() {
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(server.url);
  await page.waitForSelector('body[data-ready=true]');
  await page.evaluate((visits) => new Promise((done) => {
    const r = indexedDB.open('tovrenal');
    r.onsuccess = () => {
      const tx = r.result.transaction('visits', 'readwrite');
      for (const v of visits) tx.objectStore('visits').put(v);
      tx.oncomplete = () => { r.result.close(); done(); };
    };
  }), visits200);
  await page.reload();
  await page.waitForSelector('#child-pick:not([hidden])');
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  await page.selectOption('#child', visits200[0].id.replace(/,"[^"]*"\]$/, ']'));
  const shown = await entryNamed(page, 'measure', 'tovrenal-history');
  const took = await page.evaluate(() => performance.getEntriesByName('tovrenal-history')[0].duration);
  const rows = await page.locator('#history-table tbody tr').count();
  const yardstick = await page.evaluate(() => new Promise((resolve) => {
    const cells = [...document.querySelectorAll('#history-table tr')].map((tr) => [...tr.cells].map((c) => c.textContent));
    const start = performance.now();
    const table = document.createElement('table');
    for (const row of cells) {
      const tr = table.insertRow();
      for (const words of row) tr.insertCell().textContent = words;
    }
    document.body.appendChild(table);
    requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - start), 0));
  }));
  await context.close();
  if (rows !== 200 || !(shown > 0)) throw new Error(`the history showed ${rows} rows`);
  return { took, yardstick };
}
const histories = [];
for (let i = 0; i < Math.max(5, Math.round(runs / 2)); ++i) histories.push(await historyOnce());
await browser.close();
server.close();
yardstickServer.close();
const historyMedian = quantile(histories.map((h) => h.took), 0.5);
console.log(`history of 200 visits with the CPU at 1/4, ${histories.length} runs (load average ${load()}):`);
console.log(`  page, the child chosen to the table on screen: ${spread(histories.map((h) => h.took))} (budget 300 ms) ${verdict(historyMedian <= 300)}`);
console.log(`  yardstick, the same cells as a plain table: ${spread(histories.map((h) => h.yardstick))}`);
console.log(`  page / yardstick, paired: median ${quantile(histories.map((h) => h.took / h.yardstick), 0.5).toFixed(2)}x`);
failed ||= historyMedian > 300;
const grids = pageTimes.map((t) => t.grid);
const median = quantile(grids, 0.5);
console.log(`first grid with the CPU at 1/4, ${runs} runs each, interleaved (load average ${loadBefore} before, ${load()} after):`);
console.log(`  page, navigation to ready: ${spread(pageTimes.map((t) => t.ready))}`);
// The boot script compiles the core while the page is laid out; how long
// the page's own script still waited for it.
console.log(`  page, its script waiting for the core's compiling: ${spread(pageTimes.map((t) => t.waited))}`);
console.log(`  page, first grid on screen: ${spread(grids)} (budget 1000 ms) ${verdict(median <= 1000)}`);
console.log(`  yardstick, a static table's first paint: ${spread(yardstickTimes)}`);
console.log(`  page / yardstick, paired: median ${quantile(grids.map((g, i) => g / yardstickTimes[i]), 0.5).toFixed(2)}x`);
failed ||= median > 1000;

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
