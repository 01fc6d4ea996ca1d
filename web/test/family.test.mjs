// A family's children on the page, against the desktop program's own
// history: one records file's worth of children (a baby born early, a boy
// with his parents' heights, a fall) typed in with real taps, their history
// tables read off the page and compared cell for cell with the desktop
// history's table and its CSV export (history_tool) under every set and
// method; the details and a visit from the booklet refusing bad input with
// the desktop's words and saving nothing; mending and deleting; a phone's
// width without sideways scrolling; offline after the first load.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { spawnSync } from 'node:child_process';
import { loadCore, localToday, webDir } from './wasm_core.mjs';
import { serve, launch, enterChild, missing, distDir, openFreshPage } from './page_support.mjs';
import { family, toolInput, differencesFromCsv } from './family_children.mjs';

const assess = process.env.TOVRENAL_ASSESS ?? path.join(webDir, '..', 'build', 'cli', 'tovrenal-assess');
const records = process.env.TOVRENAL_RECORDS_TOOL ?? path.join(path.dirname(path.resolve(webDir, assess)), '..', 'tests', 'records_file_tool');
const tool = process.env.TOVRENAL_HISTORY_TOOL ?? path.join(path.dirname(path.resolve(webDir, records)), 'history_tool');
const noTool = !fs.existsSync(tool) && `no ${tool} (cmake --build build --target history_tool)`;
const shots = path.join(distDir, '..', 'build', 'screenshots');
const today = localToday();

// The desktop's history of `children` under a set and method.
function desktop(children, set, method) {
  const run = spawnSync(tool, [set, method, today], { input: toolInput(children), encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);
  return JSON.parse(run.stdout);
}

const details = (c) => ({ gestation: c.weeks ? `${c.weeks}+${c.days || 0}` : '', father: c.father ? Number(c.father) : NaN,
                          mother: c.mother ? Number(c.mother) : NaN });
const csvOf = (c) => c.visits.map(([date, ...m]) => [c.name, c.sex, c.birth, date, ...m].join(',') + '\n').join('');

test('the core\'s history is the desktop history\'s table and agrees with its CSV export, under every set and method',
     { skip: noTool }, async () => {
  const core = await loadCore();
  let corrected = 0;
  for (const set of core.catalogue().sets) {
    for (const method of set.printed ? ['sd', 'percentiles'] : ['sd']) {
      const native = desktop(family, set.key, method);
      family.forEach((c, i) => {
        const d = details(c);
        const page = core.ask('tv_history', ['string', 'string', 'string', 'string', 'string', 'number', 'number'],
                              [csvOf(c), set.key, method, today, d.gestation, d.father, d.mother]);
        const want = native.children[i];
        assert.deepEqual(page.heads, want.heads, `${set.key} ${method}`);
        assert.deepEqual(page.rows.map((r) => r.cells.map((cell) => cell.text)), want.rows, `${set.key} ${method} ${c.name}`);
        assert.equal(page.target, want.target);
        assert.deepEqual(page.notes, want.notes);
        assert.deepEqual(differencesFromCsv(c, want.heads, want.rows, native.csv), [], `${set.key} ${method}`);
        corrected += want.rows.filter((r) => r[1].includes('（矫正）')).length;
      });
    }
  }
  assert.ok(corrected > 0, 'some visit graded at a corrected age');
});

test('the details\' boxes and a visit from the booklet are checked with the desktop\'s rules and words', async () => {
  const core = await loadCore();
  const read = (w, d, f, m) => core.ask('tv_details', ['string', 'string', 'string', 'string'], [w, d, f, m]);
  for (const [boxes, refused] of [
    [['21', '6', '', ''], '出生孕周应在 22+0 到 44+6 周之间。'],
    [['45', '0', '', ''], '出生孕周应在 22+0 到 44+6 周之间。'],
    [['', '3', '', ''], '请填写出生孕周的周数，或把天数也空着。'],
    [['', '', '119.9', ''], '父亲身高应在 120 到 230 厘米之间。'],
    [['', '', '', '230.5'], '母亲身高应在 120 到 230 厘米之间。'],
    [['', '', 'abc', ''], '父亲身高应在 120 到 230 厘米之间。'],
  ]) assert.equal(read(...boxes).refused, refused, boxes.join('|'));
  assert.deepEqual(read('３１', '6', ' 175.5 ', '160'), { gestation: '31+6', father: 175.5, mother: 160 });
  assert.deepEqual(read('', '', '', ''), { gestation: '', father: null, mother: null });

  const child = ['小明', '男', '2021-03-04'];
  const check = (date) => core.ask('tv_visit_entry', Array(10).fill('string'), [...child, date, '12', '90', '', '', '', '2024-05-06']);
  for (const [date, problem] of [
    ['2024-05-07', '测量日期在今天（2024-05-06）之后。'],
    ['2021-03-03', '测量日期早于出生日期（2021-03-04）。'],
    ['2021-02-30', '测量日期应是真实的一天，写成 YYYY-MM-DD，例如 2024-03-10。'],
    ['', '请填写测量日期，例如 2024-03-10。'],
  ]) assert.equal(check(date).problem, problem, date);
  const kept = check('2023-01-02');
  assert.equal(kept.problem, undefined);
  assert.deepEqual(kept.measures, ['12', '90', '', '', '']);
  assert.equal(kept.sameDayQuestion, '小明（男，2021-03-04 生） 在 2023-01-02 已有一次记录。要用这次填写的测量替换它吗？');
});

// The page's history table: heads and cell texts, as a parent reads them.
const readHistory = (page) => page.evaluate(() => {
  const table = document.getElementById('history-table');
  return { heads: [...table.tHead.rows[0].cells].map((c) => c.textContent),
           rows: [...table.tBodies[0].rows].map((tr) => [...tr.cells].map((c) => c.textContent)) };
});
const say = (page, id) => page.textContent(`#${id}`);

// 补录 one visit: the form's boxes typed, saved with Enter from the last box.
async function addPast(page, [date, ...measures]) {
  await page.fill('#pv-date', date);
  for (const [k, v] of ['weight', 'height', 'sitting', 'head', 'chest'].map((k, i) => [k, measures[i]])) await page.fill(`#pv-${k}`, v);
  await page.press('#pv-chest', 'Enter');
}

// On a phone: each button tapped.
async function enterFamily(page, core) {
  for (const c of family) {
    if (await page.isVisible('#new-child')) await page.tap('#new-child');
    const [first, ...rest] = c.visits;
    const [measured, weight, height, sitting, head, chest] = first;
    await enterChild(page, { name: c.name, sex: c.sex, birth: c.birth, measured, weight, height, sitting, head, chest });
    await page.tap('#save');
    await page.waitForFunction((n) => document.querySelectorAll('#history-table tbody tr').length === 1 &&
                               document.getElementById('family-child').textContent.startsWith(n), c.name);
    if (c.weeks || c.father) {
      await page.tap('#details-open');
      for (const k of ['weeks', 'days', 'father', 'mother']) await page.fill(`#${k}`, c[k]);
      await page.tap('#details-save');
      await page.waitForSelector('#details-form', { state: 'hidden' });
    }
    await page.tap('#add-past');
    for (const [i, visit] of rest.entries()) {
      await addPast(page, visit);
      const saved = core.ask('tv_visit_entry', Array(10).fill('string'), [c.name, c.sex, c.birth, ...visit, today]).saved;
      await page.waitForFunction(([w, n]) => document.getElementById('visit-say').textContent === w &&
                                 document.querySelectorAll('#history-table tbody tr').length === n, [saved, i + 2]);
    }
    await page.tap('#visit-close');
  }
}

async function chooseChild(page, c) {
  const value = JSON.stringify([c.name, c.sex, c.birth]);
  await page.selectOption('#child', value);
  await page.waitForFunction((n) => document.getElementById('family-child').textContent.startsWith(n) &&
                             document.querySelectorAll('#history-table tbody tr').length > 0, c.name);
}

test('a phone: a family typed in, each child\'s history the desktop\'s cell for cell under every set and method',
     { skip: missing || noTool }, async () => {
  const core = await loadCore();
  const { context, page, problems } = await openFreshPage(browser, server,
    { viewport: { width: 360, height: 780 }, hasTouch: true, isMobile: true, deviceScaleFactor: 2 });
  await enterFamily(page, core);
  // The picker: newest visit first.
  const newest = [...family].sort((a, b) => b.visits.at(-1)[0].localeCompare(a.visits.at(-1)[0]));
  assert.deepEqual(await page.$$eval('#child option', (os) => os.slice(1).map((o) => o.textContent)),
                   newest.map((c) => `${c.name}（${c.sex}，${c.birth} 生）`));
  for (const set of core.catalogue().sets) {
    for (const method of set.printed ? ['sd', 'percentiles'] : ['sd']) {
      await page.selectOption('#set', set.key);
      if (set.printed) await page.selectOption('#method', method);
      const native = desktop(family, set.key, method);
      for (const [i, c] of family.entries()) {
        await chooseChild(page, c);
        await page.waitForFunction((h) => document.querySelector('#history-table thead tr').cells.length === h,
                                   native.children[i].heads.length);
        const shown = await readHistory(page);
        assert.deepEqual(shown.heads, native.children[i].heads, `${set.key} ${method}`);
        assert.deepEqual(shown.rows, native.children[i].rows, `${set.key} ${method} ${c.name}`);
        assert.deepEqual(differencesFromCsv(c, shown.heads, shown.rows, native.csv), []);
        assert.equal(await page.isVisible('#history-target'), !!native.children[i].target);
        if (native.children[i].target) assert.equal(await say(page, 'history-target'), native.children[i].target);
      }
    }
  }
  // Readable at 360 px: the page never scrolls sideways, the table does in its box, the date in view.
  await page.selectOption('#set', '1995');
  await chooseChild(page, family[0]);
  assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= 360));
  const box = await page.$eval('.history-scroll', (b) => ({ wide: b.scrollWidth > b.clientWidth }));
  assert.ok(box.wide);
  await page.$eval('.history-scroll', (b) => { b.scrollLeft = 400; });
  const dateCell = await page.$eval('#history-table tbody th', (c) => c.getBoundingClientRect().left -
                                    document.querySelector('.history-scroll').getBoundingClientRect().left);
  assert.ok(Math.abs(dateCell) < 2, `the date column stays in view (${dateCell})`);
  fs.mkdirSync(shots, { recursive: true });
  await page.locator('#family').screenshot({ path: path.join(shots, 'family-360.png') });
  assert.deepEqual(problems, []);
  await context.close();
});

test('details, the corrected age and the target; bad input refused and nothing saved; mend and delete, offline',
     { skip: missing }, async () => {
  const core = await loadCore();
  const { context, page, problems } = await openFreshPage(browser, server, { viewport: { width: 1280, height: 900 } });
  const baby = family[0];
  const [measured, weight, height, sitting, head, chest] = baby.visits[2];
  await enterChild(page, { name: baby.name, sex: baby.sex, birth: baby.birth, measured, weight, height, sitting, head, chest });
  await page.click('#save');
  await page.waitForFunction(() => document.querySelectorAll('#history-table tbody tr').length === 1);
  // The worker keeps the page and the family's code: from here on, no network.
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.reload();
  await page.waitForSelector('body[data-ready=true]');
  await context.setOffline(true);
  await page.waitForSelector('#child-pick:not([hidden])');
  await page.selectOption('#child', JSON.stringify([baby.name, baby.sex, baby.birth]));
  await page.waitForSelector('#family:not([hidden])');

  // Details outside their ranges: the core's words, nothing kept.
  await page.click('#details-open');
  for (const [boxes, words] of [
    [['21', '6', '', ''], '出生孕周应在 22+0 到 44+6 周之间。'],
    [['45', '0', '', ''], '出生孕周应在 22+0 到 44+6 周之间。'],
    [['30', '3', '119', '160'], '父亲身高应在 120 到 230 厘米之间。'],
    [['30', '3', '175', '231'], '母亲身高应在 120 到 230 厘米之间。'],
  ]) {
    for (const [k, v] of ['weeks', 'days', 'father', 'mother'].map((k, i) => [k, boxes[i]])) await page.fill(`#${k}`, v);
    await page.click('#details-save');
    assert.equal(await say(page, 'details-say'), words, boxes.join('|'));
  }
  assert.deepEqual(await page.evaluate(async () => (await new Promise((ok) => {
    const r = indexedDB.open('tovrenal');
    r.onsuccess = () => r.result.transaction('children').objectStore('children').getAll().onsuccess = (e) =>
      ok(e.target.result.map((c) => c.details));
  }))), [{ gestation: '', father: null, mother: null }]);
  // Kept: the history grades the corrected age; the grid says both ages; the target is marked.
  for (const [k, v] of [['weeks', '30'], ['days', '3'], ['father', '175'], ['mother', '160']]) await page.fill(`#${k}`, v);
  await page.press('#mother', 'Enter');
  await page.waitForSelector('#details-form', { state: 'hidden' });
  await page.waitForFunction(() => document.querySelector('#history-table tbody tr td')?.textContent.includes('（矫正）'));
  await enterChild(page, { name: baby.name, sex: baby.sex, birth: baby.birth, measured, weight, height, sitting, head, chest });
  assert.match(await say(page, 'age-note'), /^实际年龄 0 岁 6 月，矫正年龄 0 岁 4 月$/);
  assert.match(await say(page, 'target-line'), /^遗传靶身高 161\.0 cm（152\.5 – 169\.5 cm）/);
  assert.equal(await page.locator('#chart .chart-target').count(), 1);
  await page.screenshot({ path: path.join(shots, 'family-1280.png'), fullPage: true });

  // 补录 with dates that cannot be: the desktop's words, nothing saved.
  await page.click('#add-past');
  const rows = () => page.locator('#history-table tbody tr').count();
  for (const [date, words] of [
    ['2099-01-01', `测量日期在今天（${today}）之后。`],
    ['2023-01-09', '测量日期早于出生日期（2023-01-10）。'],
    ['2021-02-30', '测量日期应是真实的一天，写成 YYYY-MM-DD，例如 2024-03-10。'],
  ]) {
    await addPast(page, [date, '5', '60', '', '', '']);
    assert.equal(await say(page, 'visit-say'), words);
    assert.equal(await rows(), 1);
  }
  // A second visit on a day that has one: asked, and "取消" keeps the one kept.
  await addPast(page, [measured, '5.7', '60.5', '', '', '']);
  await page.waitForSelector('#family-ask button');
  assert.match(await say(page, 'family-ask'), /在 2023-08-01 已有一次记录。要用这次填写的测量替换它吗？/);
  await page.click('#family-ask button:text("取消")');
  assert.equal(await say(page, 'visit-say'), '未保存：保留了 2023-08-01 原有的记录。');
  await addPast(page, baby.visits[3]);
  await page.waitForFunction(() => document.querySelectorAll('#history-table tbody tr').length === 2);
  await page.click('#visit-close');

  // 修改: the second visit moved onto the first's day is refused; to a free day it moves.
  await page.click('#history-table tbody tr:nth-child(2)');
  await page.click('#mend');
  await page.fill('#pv-date', measured);
  await page.press('#pv-date', 'Enter');
  assert.match(await say(page, 'visit-say'), /在 2023-08-01 已有另一次记录，请另选一天，或先删除那一次。$/);
  await page.fill('#pv-date', '2024-01-21');
  await page.press('#pv-date', 'Enter');
  await page.waitForFunction(() => document.querySelector('#history-table tbody tr:nth-child(2) th')?.textContent === '2024-01-21');

  // 删除 a visit, then the child: each asked with what goes.
  await page.click('#history-table tbody tr:nth-child(2)');
  await page.click('#delete-visit');
  assert.equal(await say(page, 'family-ask'), '要删除 早早（女，2023-01-10 生） 在 2024-01-21 的测量记录吗？删除后不能恢复。删除取消');
  await page.click('#family-ask button:text("删除")');
  await page.waitForFunction(() => document.querySelectorAll('#history-table tbody tr').length === 1);
  await page.click('#delete-child');
  assert.match(await say(page, 'family-ask'), /^要删除 早早（女，2023-01-10 生） 和 TA 的全部 1 次测量记录吗？删除后不能恢复。/);
  await page.keyboard.press('Enter');  // the first button has the focus
  await page.waitForSelector('#family', { state: 'hidden' });
  assert.equal(await page.locator('#child option').count(), 1);
  assert.deepEqual(problems, []);
  await context.close();
});

test('visits kept by the page before it knew of children stay, and their child is in the picker', { skip: missing }, async () => {
  // The records as the first version of the page kept them, one store of
  // visits, made at the page's address before the page is opened.
  const context = await browser.newContext({ locale: 'zh-CN' });
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));
  await page.goto(`${server.url}icon.svg`);
  await page.evaluate(() => new Promise((done, fail) => {
    const r = indexedDB.open('tovrenal', 1);
    r.onupgradeneeded = () => r.result.createObjectStore('visits', { keyPath: 'id' }).put({
      id: JSON.stringify(['小明', '男', '2021-03-04', '2023-05-06']), name: '小明', sex: '男', birth: '2021-03-04',
      measured: '2023-05-06', weight: '13.9', height: '93', sitting: '', head: '48', chest: '', set: '1995' });
    r.onsuccess = () => { r.result.close(); done(); };
    r.onerror = () => fail(r.error);
  }));
  await page.goto(server.url);
  await page.waitForSelector('#child-pick:not([hidden])');
  await page.selectOption('#child', JSON.stringify(['小明', '男', '2021-03-04']));
  await page.waitForFunction(() => document.querySelectorAll('#history-table tbody tr').length === 1);
  assert.equal(await page.textContent('#history-table tbody th'), '2023-05-06');
  assert.equal(await page.inputValue('#name'), '小明');
  assert.deepEqual(problems, []);
  await context.close();
});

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
