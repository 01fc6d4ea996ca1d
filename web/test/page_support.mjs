// What the browser tests share: the built page served from web/dist by a
// small static server on a free port, and Debian's chromium driven by
// playwright-core, headless.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { webDir } from './wasm_core.mjs';

export const distDir = path.join(webDir, 'dist');
export const chromiumPath = process.env.CHROMIUM ?? '/usr/bin/chromium';
export const missing = !fs.existsSync(path.join(distDir, 'index.html')) ? 'web/dist not built (web/build.sh)'
  : !fs.existsSync(chromiumPath) ? `no ${chromiumPath}` : false;

const TYPES = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
                '.wasm': 'application/wasm', '.svg': 'image/svg+xml', '.webmanifest': 'application/manifest+json' };

export function serve(root = distDir) {
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://x');
    const file = path.join(root, url.pathname === '/' ? 'index.html' : path.normalize(url.pathname));
    if (!file.startsWith(root) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'content-type': TYPES[path.extname(file)] ?? 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () =>
    resolve({ url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() })));
}

export function launch() {
  return chromium.launch({
    executablePath: chromiumPath,
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  });
}

// The page in a fresh profile (its own records and service worker), with
// what went wrong on it: errors thrown or logged, and any dialog (the page
// opens none).
export async function openFreshPage(browser, server, options = {}) {
  const context = await browser.newContext({ locale: 'zh-CN', ...options });
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error') problems.push(m.text()); });
  page.on('dialog', (d) => { problems.push(`dialog: ${d.message()}`); void d.dismiss(); });
  await page.goto(server.url);
  await page.waitForSelector('body[data-ready=true]');
  return { context, page, problems };
}

// Fills the form as a parent would and presses 确定.
export async function enterChild(page, child) {
  await page.fill('#name', child.name ?? '');
  await page.check(`input[name=sex][value="${child.sex ?? '男'}"]`);
  await page.fill('#birth', child.birth);
  await page.fill('#measured', child.measured);
  for (const k of ['weight', 'height', 'sitting', 'head', 'chest']) await page.fill(`#${k}`, child[k] ?? '');
  if (child.set) await page.selectOption('#set', child.set);
  if (child.method) await page.selectOption('#method', child.method);
  await page.click('#ok');
  // The chart is drawn just after the grid is on screen.
  await page.waitForSelector('#results[aria-busy=false]');
}

// The grid as texts: one object per row.
export function readGrid(page) {
  return page.$$eval('#grid tbody tr', (rows) => rows.map((tr) => ({
    measure: tr.dataset.measure,
    cells: [...tr.children].map((c) => c.textContent),
    colour: tr.querySelector('td.grade')?.dataset.colour ?? '',
  })));
}
