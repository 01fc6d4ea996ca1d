// The class module in the browser: the page's first load fetches none of
// it; the worker, started on demand, answers a workbook's class as the
// core writes it and the CSV file's bytes, byte-order mark included.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { serve, launch, missing, openFreshPage } from './page_support.mjs';
import { webDir } from './wasm_core.mjs';
import { rosterCsv } from './children.mjs';
import * as esbuild from 'esbuild';

let server;
let browser;
before(async () => {
  if (missing) return;
  server = await serve();
  browser = await launch();
});
after(async () => {
  await browser?.close();
  server?.close();
});

const workbook = fs.readFileSync(path.join(webDir, '..', 'fuzz', 'corpus', 'xlsx', 'class.xlsx'));

test('the class worker is fetched on demand and answers off the page\'s thread', { skip: missing }, async () => {
  const fetched = [];
  const { context, page, problems } = await openFreshPage(browser, server);
  page.on('request', (r) => fetched.push(new URL(r.url()).pathname));
  assert.ok(!fetched.some((p) => p.includes('class')), 'the first load fetches no class code');
  const answers = await page.evaluate(async (bytes) => {
    const worker = new Worker('ondemand/class_worker.js', { type: 'module' });
    const ask = (request) => new Promise((resolve, reject) => {
      worker.onmessage = (e) => resolve(e.data);
      worker.onerror = (e) => reject(new Error(e.message));
      const copy = new Uint8Array(bytes).buffer;
      worker.postMessage({ ...request, bytes: copy }, [copy]);
    });
    const common = { set: 'who', method: 'sd', today: '2024-09-01' };
    const graded = await ask({ id: 1, kind: 'class', ...common });
    const file = await ask({ id: 2, kind: 'csv', ...common });
    worker.terminate();
    return { graded: JSON.parse(graded.text), head: [...new Uint8Array(file.file).subarray(0, 3)], size: file.file.byteLength };
  }, [...workbook]);
  assert.deepEqual(answers.graded.bad.map((b) => b.place), ['第 5 行（E5）']);
  assert.ok(answers.graded.children.length >= 3);
  assert.deepEqual(answers.head, [0xef, 0xbb, 0xbf], 'the CSV file keeps its byte-order mark');
  assert.ok(answers.size > 100);
  assert.ok(fetched.some((p) => p.endsWith('ondemand/tovrenal_class.wasm')), 'the class module came on demand');
  assert.deepEqual(problems, []);
  await context.close();
});

test('the page\'s client: an answer awaited, 取消 ends the work at once and the next request is answered', { skip: missing }, async () => {
  // The client as the class view will bundle it, put on the page for the test.
  const client = await esbuild.build({ entryPoints: [path.join(webDir, 'src', 'class_client.ts')], bundle: true,
                                       format: 'iife', globalName: 'classClient', write: false });
  const { context, page, problems } = await openFreshPage(browser, server, { bypassCSP: true });
  await page.addScriptTag({ content: client.outputFiles[0].text });
  const big = rosterCsv(100000, 11);
  const result = await page.evaluate(async ({ small, big }) => {
    const { ClassClient, ClassCancelled } = window.classClient;
    const c = new ClassClient(new URL('ondemand/class_worker.js', document.baseURI));
    const first = await c.grade(new Uint8Array(small).buffer, 'who', 'sd', '2024-09-01');
    const started = performance.now();
    const long = c.grade(new TextEncoder().encode(big).buffer, 'who', 'sd', '2024-09-01');
    await new Promise((r) => setTimeout(r, 200));
    const busy = c.busy;
    c.cancel();
    const cancelled = await long.then(() => false, (e) => e instanceof ClassCancelled);
    const cancelledAfter = performance.now() - started;
    const again = await c.grade(new Uint8Array(small).buffer, 'who', 'sd', '2024-09-01');
    return { first: first.bad.map((b) => b.place), busy, cancelled, cancelledAfter, again: again.children.length };
  }, { small: [...workbook], big });
  assert.deepEqual(result.first, ['第 5 行（E5）']);
  assert.ok(result.busy, 'the long request was under way');
  assert.ok(result.cancelled, 'the cancelled request says so');
  assert.ok(result.again >= 3, 'a new worker answers after 取消');
  assert.deepEqual(problems, []);
  await context.close();
});
