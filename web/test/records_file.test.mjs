// The records file between the page and the desktop program, in Debian's
// chromium: what the page exports is read back by the desktop program's own
// records layer (records_file_tool: its merge reads every row, its store
// opens the file, each visit's saved grid texts are those its run shows);
// a file the desktop program wrote merges into the page's history; a file
// that is not one, or holds bad rows, is named with the reason and changes
// nothing it should not.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { spawnSync } from 'node:child_process';
import { localToday, webDir } from './wasm_core.mjs';
import { serve, launch, enterChild, readGrid, missing, distDir, openFreshPage } from './page_support.mjs';

const assess = process.env.TOVRENAL_ASSESS ?? path.join(webDir, '..', 'build', 'cli', 'tovrenal-assess');
const tool = process.env.TOVRENAL_RECORDS_TOOL ?? path.join(path.dirname(path.resolve(webDir, assess)), '..', 'tests', 'records_file_tool');
// Named and missing is a failure (test.sh names it); not named, the tests
// skip saying what to build.
const skip = missing || (!process.env.TOVRENAL_RECORDS_TOOL && !fs.existsSync(tool) &&
                         `no ${tool} (cmake --build build --target records_file_tool)`);
const shots = path.join(distDir, '..', 'build', 'screenshots');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tovrenal-records-file-'));
const today = localToday();

let server;
let browser;
before(async () => {
  if (skip) return;
  server = await serve();
  browser = await launch();
});
after(async () => {
  await browser?.close();
  server?.close();
  fs.rmSync(work, { recursive: true, force: true });
});

// The desktop program's records layer on `file`: its exit code, its
// visits (one object a line) and the rows its merge left out, by reason.
function desktop(verb, file) {
  const out = spawnSync(tool, [verb, file, today], { encoding: 'utf8' });
  const refused = Object.fromEntries([...out.stderr.matchAll(/^merge refused (\d+): (.*)$/gm)].map((m) => [m[2], Number(m[1])]));
  return { status: out.status, stderr: out.stderr, visits: out.stdout.trim().split('\n').filter(Boolean).map((l) => JSON.parse(l)), refused };
}

// The desktop program's 恢复/合并档案 of `file` (in the work folder, named as
// the page names it) into the records at `into`: what it says, and whether
// it merged.
function nativeMerge(file, into, choice = 'keep') {
  const out = spawnSync(path.resolve(tool), ['merge', path.basename(file), today, into, choice], { encoding: 'utf8', cwd: path.dirname(file) });
  assert.ok(out.status === 0 || out.status === 2, out.stderr);
  return out.stdout.replace(/\n$/, '');
}

// Each child of a records file with its details, as the desktop program reads them.
function desktopChildren(file) {
  const out = spawnSync(tool, ['children', file, today], { encoding: 'utf8' });
  assert.equal(out.status, 0, out.stderr);
  return out.stdout.trim().split('\n').map((l) => JSON.parse(l));
}

// SQL run on a file by Python's sqlite3, to make files the page must refuse.
function runSql(file, sql) {
  const out = spawnSync('python3', ['-c', 'import sqlite3,sys; c=sqlite3.connect(sys.argv[1]); c.executescript(sys.argv[2]); c.commit(); c.close()', file, sql]);
  assert.equal(out.status, 0, out.stderr.toString());
}

function desktopFile(name) {
  const file = path.join(work, name);
  fs.rmSync(file, { force: true });
  const made = desktop('write', file);
  assert.equal(made.status, 0, made.stderr);
  return file;
}

// Every visit the page keeps, as IndexedDB holds it.
const storedVisits = (page) => page.evaluate(() => new Promise((resolve, reject) => {
  const open = indexedDB.open('tovrenal');
  open.onerror = () => reject(open.error);
  open.onsuccess = () => {
    const all = open.result.transaction('visits').objectStore('visits').getAll();
    all.onsuccess = () => {
      resolve(all.result.sort((a, b) => a.id.localeCompare(b.id)));
      open.result.close();
    };
  };
}));

// Every child the page keeps, with its details.
const storedChildren = (page) => page.evaluate(() => new Promise((resolve, reject) => {
  const open = indexedDB.open('tovrenal');
  open.onerror = () => reject(open.error);
  open.onsuccess = () => {
    const all = open.result.transaction('children').objectStore('children').getAll();
    all.onsuccess = () => {
      resolve(all.result.sort((a, b) => a.id.localeCompare(b.id)));
      open.result.close();
    };
  };
}));

async function exported(page, name) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#export')]);
  const file = path.join(work, name);
  await download.saveAs(file);
  return file;
}

async function merge(page, file) {
  await page.evaluate(() => { document.querySelector('#file-say').textContent = ''; });
  await page.setInputFiles('#merge-file', file);
  await page.waitForFunction(() => /^(合并完成|未合并|文件中)/.test(document.querySelector('#file-say').textContent));
  return page.$$eval('#file-say p', (ps) => ps.map((p) => p.textContent).join('\n'));
}

async function historyOf(page, child) {
  await enterChild(page, { ...child, measured: today });
  return page.$$eval('#visits li span', (items) => items.map((i) => i.textContent));
}

test('the records the page exports are a records file the desktop program reads, opens and shows alike', { skip }, async () => {
  const { context, page, problems } = await openFreshPage(browser, server);
  const saved = [
    { name: '小明', sex: '男', birth: '2021-03-04', measured: '2023-05-06', weight: '13.9', height: '93', sitting: '53.1', head: '48', chest: '49.6' },
    { name: '小明', sex: '男', birth: '2021-03-04', measured: '2024-05-06', weight: '15.2', height: '98.5', sitting: '55', head: '49', chest: '51' },
    { name: '李 "乐乐", 二', sex: '女', birth: '2020-08-15', measured: '2024-05-06', weight: '17.1', height: '106.3', sitting: '', head: '49.5', chest: '', set: 'who' },
  ];
  const grades = [];
  for (const visit of saved) {
    await enterChild(page, visit);
    grades.push((await readGrid(page)).map((row) => row.cells[7]));
    await page.click('#save');
    await page.waitForFunction(() => document.querySelector('#say').textContent.startsWith('已保存'));
  }
  // SQLite and the file code are fetched only now, and kept for offline use.
  const fetched = () => page.evaluate(() => performance.getEntriesByType('resource').map((e) => e.name));
  assert.deepEqual((await fetched()).filter((url) => /\/ondemand\/(records_file-|sqlite3)/.test(url)), [],
                   'nothing of it on the first visit');
  await page.evaluate(() => navigator.serviceWorker.ready);
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#export')]);
  assert.match(download.suggestedFilename(), /^tovrenal-档案-\d{4}-\d\d-\d\d\.sqlite$/);
  assert.ok((await fetched()).some((url) => url.endsWith('/ondemand/sqlite3.wasm')));
  const file = path.join(work, 'from-the-page.sqlite');
  await download.saveAs(file);
  assert.equal(await page.textContent('#file-say'), `已导出 2 名儿童的 3 次测量到 ${download.suggestedFilename()}。`);

  const read = desktop('check', file);
  assert.equal(read.status, 0, read.stderr);
  assert.equal(read.visits.length, saved.length);
  for (const [i, visit] of saved.entries()) {
    const kept = read.visits.find((v) => v.name === visit.name && v.date === visit.measured);
    assert.ok(kept, `${visit.name} ${visit.measured} in the file`);
    assert.equal(kept.sex, visit.sex);
    assert.equal(kept.birth, visit.birth);
    assert.deepEqual(kept.measures, [visit.weight, visit.height, visit.sitting, visit.head, visit.chest].map((m) => Number(m || 0)));
    assert.equal(kept.reference, visit.set ?? '1995');
    assert.deepEqual(kept.grades, grades[i], 'the grades the page showed are those saved');
  }

  await context.setOffline(true);
  await page.reload();
  await page.waitForSelector('body[data-ready=true]');
  const [offline] = await Promise.all([page.waitForEvent('download'), page.click('#export')]);
  await offline.saveAs(path.join(work, 'offline.sqlite'));
  assert.equal(desktop('check', path.join(work, 'offline.sqlite')).visits.length, saved.length);
  assert.deepEqual(problems, []);
  await context.close();
});

test('a records file of the desktop program merges into the page\'s history, a day both have settled as the parent says', { skip }, async () => {
  const file = desktopFile('desktop.sqlite');
  const { context, page, problems } = await openFreshPage(browser, server);
  const bao = { name: '王宝', sex: '男', birth: '2022-11-03', measured: '2024-01-20', weight: '12', height: '80.5' };
  await enterChild(page, bao);
  await page.click('#save');
  await page.waitForFunction(() => document.querySelector('#say').textContent.startsWith('已保存'));

  // One day both have, with other measures: asked, and kept as chosen.
  await page.setInputFiles('#merge-file', file);
  await page.waitForSelector('#file-say button');
  assert.equal(await page.textContent('#file-say p'), '文件中有 1 次测量与本机同一天但数值不同，要保留哪一次？');
  await page.click('#file-say button:text("采用文件中的")');
  await page.waitForFunction(() => document.querySelector('#file-say').textContent.startsWith('合并完成'));
  assert.equal(await page.textContent('#file-say'),
               '合并完成：新增儿童 1 名，新增测量 2 次，两边相同的 0 次。同一天测量不同的 1 次：保留本机的 0 次，采用文件中的 1 次。');
  assert.deepEqual(await historyOf(page, { name: '林小兰', sex: '女', birth: '2020-02-29' }),
                   ['2023-03-01　体重 13.4 kg　身高 94.2 cm', '2024-09-15　体重 16.05 kg　身高 106.7 cm']);
  assert.deepEqual(await historyOf(page, bao), ['2024-01-20　体重 11.2 kg　身高 80.5 cm']);

  // The same file again: nothing new, nothing asked.
  assert.equal(await merge(page, file), '合并完成：新增儿童 0 名，新增测量 0 次，两边相同的 3 次。');
  assert.deepEqual(problems, []);
  await context.close();
});

// A phone's input method often types full-width digits: the visit keeps
// the numbers, so the page's own file merged back finds the same visit,
// and asks nothing.
test('measures typed in full-width digits are kept as their numbers: the page\'s export merges back with nothing asked', { skip }, async () => {
  const { context, page, problems } = await openFreshPage(browser, server);
  const child = { name: '小红', sex: '女', birth: '2021-03-04', measured: '2024-03-04', weight: '１３.１', height: '９２.５',
                  sitting: '', head: '４８', chest: '' };
  await enterChild(page, child);
  await page.click('#save');
  await page.waitForFunction(() => document.querySelector('#say').textContent.startsWith('已保存'));
  // 已保存 is said before the run after it lists the visit again.
  await page.waitForFunction(() => document.querySelectorAll('#visits li span').length === 1);
  assert.deepEqual(await page.$$eval('#visits li span', (items) => items.map((i) => i.textContent)),
                   ['2024-03-04　体重 13.1 kg　身高 92.5 cm']);
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#export')]);
  const file = path.join(work, 'full-width.sqlite');
  await download.saveAs(file);
  assert.deepEqual(desktop('check', file).visits.map((v) => v.measures), [[13.1, 92.5, 0, 48, 0]]);
  assert.equal(await merge(page, file), '合并完成：新增儿童 0 名，新增测量 0 次，两边相同的 1 次。');
  assert.deepEqual(problems, []);
  await context.close();
});

test('a file that is not a records file is named with the reason and changes nothing', { skip }, async () => {
  const records = desktopFile('records.sqlite');
  const cases = [
    ['empty.sqlite', (f) => fs.writeFileSync(f, ''), '不是档案文件。'],
    ['notes.txt', (f) => fs.writeFileSync(f, '这不是档案。\n'.repeat(200)), '不是本程序的档案文件，或已损坏。'],
    ['other.sqlite', (f) => runSql(f, 'CREATE TABLE notes (x); PRAGMA user_version = 3;'), '不是本程序的档案文件（缺少所需的表格或列）。'],
    ['unversioned.sqlite', (f) => runSql(f, 'CREATE TABLE children (x);'), '不是本程序的档案文件。'],
    ['trigger.sqlite', (f) => { fs.copyFileSync(records, f); runSql(f, 'CREATE TRIGGER t AFTER INSERT ON visits BEGIN DELETE FROM children; END;'); },
     '含有视图、触发器或虚拟表，不是本程序写出的档案，没有读取。'],
    ['newer.sqlite', (f) => { fs.copyFileSync(records, f); runSql(f, 'PRAGMA user_version = 9;'); }, '由更新版本的程序写成（版本 9），本程序不能读取它。'],
    ['cut.sqlite', (f) => fs.writeFileSync(f, fs.readFileSync(records).subarray(0, 5000)), '不是本程序的档案文件，或已损坏。'],
    ['huge.sqlite', (f) => { fs.copyFileSync(records, f); fs.truncateSync(f, 65 << 20); }, '有 65 MB，超过档案文件可能的大小（64 MB），没有读取。'],
  ];
  const { context, page, problems } = await openFreshPage(browser, server);
  await enterChild(page, { name: '小明', sex: '男', birth: '2021-03-04', measured: '2024-05-06', weight: '15.2', height: '98.5' });
  await page.click('#save');
  await page.waitForFunction(() => document.querySelector('#say').textContent.startsWith('已保存'));
  const before = await storedVisits(page);
  for (const [name, make, why] of cases) {
    const file = path.join(work, name);
    fs.rmSync(file, { force: true });
    make(file);
    const said = await merge(page, file);
    assert.equal(said, `未合并：文件 ${name} ${why}当前档案没有被改动。`, name);
    // The desktop merge's very sentence, but where the page's bound on size is its own.
    if (name !== 'huge.sqlite') assert.equal(said, `未合并：${nativeMerge(file, path.join(work, `into-${name}`))}`, name);
    assert.deepEqual(await storedVisits(page), before, `${name} changed nothing`);
  }
  assert.deepEqual(problems, []);
  await context.close();
});

test('rows the desktop merge refuses are refused alike, counted by reason, and the rest merged', { skip }, async () => {
  const file = desktopFile('bad-rows.sqlite');
  runSql(file, `
    INSERT INTO children (id, name, sex, birth_year, birth_month, birth_day) VALUES
      (50, '张三', 'x', 2021, 1, 1), (51, CAST(X'FFFE41' AS TEXT), '男', 2021, 1, 1), (52, '李四', '女', 2021, 13, 1),
      (53, '   ', '女', 2021, 1, 1), (54, '赵五', '男', 2999, 1, 1), (55, '孙六', '男', 'x', 1, 1);
    INSERT INTO visits (child_id, visit_date, weight_kg, height_cm, sitting_height_cm, head_cm, chest_cm) VALUES
      (1, '2024-02-30', 10, 80, 0, 0, 0), (1, '2024-05-01', 999, 80, 0, 0, 0), (1, '2024-05-02', 'abc', 80, 0, 0, 0),
      (1, '2019-01-01', 10, 80, 0, 0, 0), (1, '2999-01-01', 10, 80, 0, 0, 0), (1, '2024-05-03', 10, -1, 0, 0, 0),
      (99, '2024-05-03', 10, 80, 0, 0, 0), (50, '2024-05-04', 10, 80, 0, 0, 0);`);
  const native = desktop('check', file);
  assert.ok(Object.keys(native.refused).length >= 10, native.stderr);
  const { context, page, problems } = await openFreshPage(browser, server);
  const said = await merge(page, file);
  assert.equal(said, nativeMerge(file, path.join(work, 'into-bad-rows.sqlite')), 'the desktop merge\'s words, line for line');
  const [done, heading, ...rows] = said.split('\n');
  assert.equal(done, '合并完成：新增儿童 2 名，新增测量 3 次，两边相同的 0 次。');
  const total = Object.values(native.refused).reduce((a, b) => a + b, 0);
  assert.equal(heading, `文件中有 ${total} 行有误，没有合并：`);
  assert.deepEqual(Object.fromEntries(rows.map((r) => r.trim().match(/^(.*)：(\d+) 行$/).slice(1)).map(([w, n]) => [w, Number(n)])),
                   native.refused, 'the same rows left out for the same reasons as the desktop merge');
  assert.equal((await storedVisits(page)).length, 3);
  assert.deepEqual(problems, []);
  await context.close();
});

test('a child\'s details go both ways: the desktop\'s file merges into the page, a differing detail is kept as here and counted in the desktop\'s words, and the page\'s file reads back equal', { skip }, async () => {
  const file = desktopFile('details.sqlite');
  const bao = { name: '王宝', sex: '男', birth: '2022-11-03' };
  // The desktop's file: 王宝 born at 30+4 weeks, with both parents' heights.
  const theirs = desktopChildren(file).find((c) => c.name === bao.name);
  assert.deepEqual([theirs.gestationDays, theirs.fatherCm, theirs.motherCm], [214, 176.5, 161.2]);

  // The page knows 王宝 with another father's height and another visit that day.
  const { context, page, problems } = await openFreshPage(browser, server);
  await enterChild(page, { ...bao, measured: '2024-01-20', weight: '12', height: '80.5' });
  await page.click('#save');
  await page.waitForFunction(() => document.querySelector('#say').textContent.startsWith('已保存'));
  await page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('tovrenal');
    open.onsuccess = () => {
      const tx = open.result.transaction('children', 'readwrite');
      tx.objectStore('children').put({ id: JSON.stringify(['王宝', '男', '2022-11-03']), name: '王宝', sex: '男',
                                       birth: '2022-11-03', details: { gestation: '', father: 180, mother: null } });
      tx.oncomplete = () => { open.result.close(); resolve(); };
      tx.onerror = () => reject(tx.error);
    };
  }));
  // The same records on the desktop: the page's file merged into new records.
  const desktopRecords = path.join(work, 'details-desktop.sqlite');
  fs.rmSync(desktopRecords, { force: true });
  nativeMerge(await exported(page, 'details-page.sqlite'), desktopRecords);

  // Both merge the desktop's file, keeping this side's day: the same words.
  await page.setInputFiles('#merge-file', file);
  await page.waitForSelector('#file-say button');
  await page.click('#file-say button:text("保留本机的")');
  await page.waitForFunction(() => document.querySelector('#file-say').textContent.startsWith('合并完成'));
  const said = await page.$$eval('#file-say p', (ps) => ps.map((p) => p.textContent).join('\n'));
  assert.equal(said, nativeMerge(file, desktopRecords));
  assert.match(said, /^1 名儿童的资料.*保留了本机的资料。$/m);

  // The file's details fill only what was empty here.
  const kept = (await storedChildren(page)).find((c) => c.name === bao.name);
  assert.deepEqual(kept.details, { gestation: '30+4', father: 180, mother: 161.2 });
  // Exported again, the desktop reads the page's records as its own merge left its own.
  const back = await exported(page, 'details-back.sqlite');
  const read = desktop('check', back);
  assert.equal(read.status, 0, read.stderr);
  assert.deepEqual(desktopChildren(back), desktopChildren(desktopRecords));
  const visits = (f) => desktop('check', f).visits.map(({ name, sex, birth, date, measures }) => ({ name, sex, birth, date, measures }))
    .sort((a, b) => `${a.name}${a.date}`.localeCompare(`${b.name}${b.date}`));
  assert.deepEqual(visits(back), visits(desktopRecords));
  assert.deepEqual(problems, []);
  await context.close();
});

test('details typed in the form reach the desktop through the export, and a desktop file\'s details reach the form through 合并档案',
     { skip }, async () => {
  const { context, page, problems } = await openFreshPage(browser, server, { viewport: { width: 1280, height: 900 } });
  const mei = { name: '陈小美', sex: '女', birth: '2023-02-10', measured: '2024-06-01', weight: '9.8', height: '76' };
  await enterChild(page, mei);
  await page.click('#save');
  await page.waitForFunction(() => document.querySelectorAll('#history-table tbody tr').length === 1);
  await page.click('#details-open');
  for (const [k, v] of [['weeks', '33'], ['days', '2'], ['father', '172.5'], ['mother', '158']]) await page.fill(`#${k}`, v);
  await page.click('#details-save');
  await page.waitForSelector('#details-form', { state: 'hidden' });
  const out = await exported(page, 'typed-details.sqlite');
  assert.equal(desktop('check', out).status, 0);
  const typed = desktopChildren(out).find((c) => c.name === mei.name);
  assert.deepEqual([typed.gestationDays, typed.fatherCm, typed.motherCm], [33 * 7 + 2, 172.5, 158]);

  // 王宝 of the desktop's file, born at 30+4 weeks with both parents' heights.
  await merge(page, desktopFile('details-to-form.sqlite'));
  await page.selectOption('#child', JSON.stringify(['王宝', '男', '2022-11-03']));
  await page.waitForFunction(() => document.querySelector('#family-child').textContent.includes('王宝'));
  await page.click('#details-open');
  assert.deepEqual(await Promise.all(['weeks', 'days', 'father', 'mother'].map((k) => page.inputValue(`#${k}`))),
                   ['30', '4', '176.5', '161.2']);
  assert.deepEqual(problems, []);
  await context.close();
});

test('a child the file gives twice with different details takes each from its first row, and the page says so in the desktop\'s words', { skip }, async () => {
  const file = desktopFile('twice.sqlite');
  // A file of ours never holds a child twice; one from elsewhere may.
  runSql(file, `
    CREATE TABLE loose AS SELECT * FROM children; DROP TABLE children; ALTER TABLE loose RENAME TO children;
    INSERT INTO children (id, name, sex, birth_year, birth_month, birth_day, gestation_days, father_cm, mother_cm) VALUES
      (60, '周小雨', '女', 2022, 4, 1, 231, NULL, 158), (61, '周小雨', '女', 2022, 4, 1, 224, 171, NULL);
    INSERT INTO visits (child_id, visit_date, weight_kg, height_cm, sitting_height_cm, head_cm, chest_cm) VALUES
      (60, '2024-04-01', 10.5, 78, 0, 0, 0);`);
  const { context, page, problems } = await openFreshPage(browser, server);
  const said = await merge(page, file);
  assert.equal(said, nativeMerge(file, path.join(work, 'into-twice.sqlite')), 'the desktop merge\'s words, line for line');
  assert.match(said, /^文件中有 1 名儿童重复出现，资料（出生孕周、父母身高）前后不同，取用了先出现的资料。$/m);
  const kept = (await storedChildren(page)).find((c) => c.name === '周小雨');
  assert.deepEqual(kept.details, { gestation: '33+0', father: 171, mother: 158 });
  assert.deepEqual(problems, []);
  await context.close();
});

test('records kept before children had details open with every visit kept and each visit\'s child listed', { skip }, async () => {
  const context = await browser.newContext({ locale: 'zh-CN' });
  const page = await context.newPage();
  // The records as the page kept them before: visits only (version 1).
  await page.goto(`${server.url}icon.svg`);
  const old = [['小明', '男', '2021-03-04', '2023-05-06'], ['小明', '男', '2021-03-04', '2024-05-06'], ['小红', '女', '2020-08-15', '2024-05-06']]
    .map(([name, sex, birth, measured]) => ({ id: JSON.stringify([name, sex, birth, measured]), name, sex, birth, measured,
                                              weight: '15.2', height: '98.5', sitting: '', head: '', chest: '', set: '1995' }));
  await page.evaluate((visits) => new Promise((resolve, reject) => {
    const open = indexedDB.open('tovrenal', 1);
    open.onupgradeneeded = () => open.result.createObjectStore('visits', { keyPath: 'id' });
    open.onsuccess = () => {
      const tx = open.result.transaction('visits', 'readwrite');
      for (const v of visits) tx.objectStore('visits').put(v);
      tx.oncomplete = () => { open.result.close(); resolve(); };
      tx.onerror = () => reject(tx.error);
    };
  }), old);
  await page.goto(server.url);
  await page.waitForSelector('body[data-ready=true]');
  await page.waitForFunction(() => !document.querySelector('#export').disabled);
  const byId = (a, b) => (a.id < b.id ? -1 : 1);
  assert.deepEqual((await storedVisits(page)).sort(byId), old.sort(byId));
  assert.deepEqual((await storedChildren(page)).sort(byId).map((c) => [c.name, c.sex, c.birth, c.details]),
                   [['小明', '男', '2021-03-04', { gestation: '', father: null, mother: null }],
                    ['小红', '女', '2020-08-15', { gestation: '', father: null, mother: null }]]);
  await context.close();
});

test('the records file controls on a phone and a desktop screen (screenshots)', { skip }, async () => {
  fs.mkdirSync(shots, { recursive: true });
  const file = desktopFile('shots.sqlite');
  for (const [name, options] of [['phone', { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true, deviceScaleFactor: 2 }],
                                 ['desktop', { viewport: { width: 1280, height: 900 } }]]) {
    const { context, page, problems } = await openFreshPage(browser, server, options);
    await merge(page, file);
    await historyOf(page, { name: '林小兰', sex: '女', birth: '2020-02-29', weight: '16.2', height: '107' });
    for (const id of ['#export', '#merge']) {
      const box = await page.locator(id).boundingBox();
      assert.ok(box.height >= 40, `${id} is ${box.height}px high`);
    }
    assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth));
    await page.locator('#history').screenshot({ path: path.join(shots, `records-file-${name}.png`) });
    assert.deepEqual(problems, []);
    await context.close();
  }
});
