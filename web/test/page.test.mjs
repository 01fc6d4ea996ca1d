// The page in Debian's chromium, headless: a child typed in and graded as
// the core grades it, the chart, the range warnings, records kept across a
// reload, the page working offline after the first visit, names shown as
// text, nothing fetched once loaded, a phone's screen and touch.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { loadCore } from './wasm_core.mjs';
import { serve, launch, enterChild, readGrid, missing, distDir, openFreshPage } from './page_support.mjs';

const shots = path.join(distDir, '..', 'build', 'screenshots');
const boy = { name: '小明', sex: '男', birth: '2021-03-04', measured: '2024-05-06', weight: '15.2', height: '98.5',
              sitting: '55', head: '49', chest: '51' };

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

const openPage = (options = {}) => openFreshPage(browser, server, options);

test('a child typed in gets the grid, grades and colours the core gives', { skip: missing }, async () => {
  const core = await loadCore();
  const { context, page, problems } = await openPage();
  // The sets as the build wrote them into the page: the core's, in its order.
  assert.deepEqual(await page.$$eval('#set option', (os) => os.map((o) => [o.value, o.textContent, o.dataset.printed])),
                   core.catalogue().sets.map((s) => [s.key, s.name, String(s.printed)]));
  for (const set of core.catalogue().sets) {
    for (const method of set.printed ? ['sd', 'percentiles'] : ['sd']) {
      await enterChild(page, { ...boy, set: set.key, method: set.printed ? method : undefined });
      const expected = core.run(Object.values(boy).join(',') + '\n', set.key, method, false, '2024-05-06');
      const grid = await readGrid(page);
      assert.equal(grid.length, 6);
      for (const [i, row] of expected.rows.entries()) {
        assert.deepEqual(grid[i].cells.slice(1, 8), [...row.bands, row.value, row.grade], `${set.key} ${row.measure}`);
        assert.equal(grid[i].colour, row.colour);
        assert.equal(grid[i].cells[8], row.z);
      }
      assert.equal(await page.textContent('#reference'), expected.reference);
      assert.equal(await page.textContent('#nutrition'), expected.nutrition);
      assert.equal(await page.isVisible('#method'), set.printed);
    }
  }
  // The default set is the registry's first, as in the program; a known grid.
  await page.selectOption('#set', '1995');
  await enterChild(page, boy);
  const grid = await readGrid(page);
  assert.match(grid[0].cells[7], /s\.d\.|均值/);
  assert.match(await page.textContent('#child-line'), /年龄：3 岁 2 月/);
  // The chart: tinted regions, five curves, the child's point in its grade's colour.
  assert.equal(await page.locator('#chart svg path.chart-curve:not(.outer)').count(), 5);
  assert.equal(await page.getAttribute('#chart circle.chart-child', 'fill'), grid[0].colour);
  await page.click('.chart-tabs button[data-measure=weight]');
  assert.match(await page.textContent('#chart svg title'), /^体重/);
  assert.deepEqual(problems, []);
  await context.close();
});

test('the entry form warns outside the plausible ranges, with the program\'s words', { skip: missing }, async () => {
  const { context, page } = await openPage();
  const cases = [
    ['#weight', '50', '体重输入可能有错！'],
    ['#weight', '12.5', ''],
    ['#height', '30', '身高输入可能有错！'],
    ['#sitting', '80', '坐高输入可能有错！'],
    ['#head', '29', '头围输入可能有错！'],
    ['#chest', '66', '胸围输入可能有错！'],
  ];
  for (const [box, value, warning] of cases) {
    await page.fill(box, value);
    await page.press(box, 'Tab');
    assert.equal(await page.textContent(`${box}-warning`), warning, `${box} ${value}`);
  }
  await page.fill('#birth', '1990-01-01');
  await page.press('#birth', 'Tab');
  assert.equal(await page.textContent('#birth-warning'), '年份输入可能有错！');
  await context.close();
});

// A range warning appears as its box is left, and the box is most often
// left by the very tap or click on the next control: the warning must not
// move that control from under the finger or the pointer.
test('a range warning shown or cleared as a box is left moves nothing under a tap or a click', { skip: missing }, async () => {
  const ways = [
    ['a finger at 390×844', { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true, deviceScaleFactor: 3 },
     (page, target) => page.tap(target)],
    ['a mouse at 1280×800', { viewport: { width: 1280, height: 800 } }, (page, target) => page.click(target)],
  ];
  // What 胸围 held when it was last left, then what is typed before 确定.
  const cases = [['shown', '', '300', '胸围输入可能有错！'], ['cleared', '300', '50', '']];
  for (const [way, options, press] of ways) {
    for (const [what, before, typed, warning] of cases) {
      const { context, page, problems } = await openPage(options);
      for (const [box, text] of [['#birth', '2021-03-04'], ['#measured', '2024-03-04'], ['#weight', '14'], ['#chest', before],
                                 ['#height', '95']]) {
        await press(page, box);
        await page.fill(box, text);
      }
      await press(page, '#chest');
      await page.fill('#chest', '');
      await page.keyboard.type(typed);
      await press(page, '#ok');
      const graded = await page.waitForSelector('#results[aria-busy=false]', { timeout: 5000 }).then(() => true, () => false);
      assert.ok(graded, `${way}, the warning ${what}: the press on 确定 was lost`);
      assert.equal(await page.textContent('#chest-warning'), warning, `${way}, ${what}`);
      assert.match(await page.textContent('#child-line'), /年龄：3 岁 0 月/);
      assert.deepEqual(problems, []);
      await context.close();
    }
  }
  // Every box's warning, shown and cleared: not one control of the form moves.
  const { context, page } = await openPage({ viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true });
  const places = () => page.$$eval('#entry input, #entry select, #entry button',
                                   (all) => all.map((e) => `${e.id || e.value} ${e.getBoundingClientRect().top}`));
  const at = await places();
  for (const [box, wrong, right] of [['#birth', '1990-01-01', '2021-03-04'], ['#weight', '50', '14'], ['#height', '30', '95'],
                                     ['#sitting', '80', '55'], ['#head', '29', '49'], ['#chest', '66', '51']]) {
    for (const text of [wrong, right]) {
      await page.fill(box, text);
      await page.press(box, 'Tab');
      assert.equal(await page.textContent(`${box}-warning`) !== '', text === wrong, `${box} ${text}`);
      assert.deepEqual(await places(), at, `${box} ${text}: the form moved`);
    }
  }
  await context.close();
});

test('a date is read in the forms people type, and shown as the day it names', { skip: missing }, async () => {
  const { context, page, problems } = await openPage();
  const cases = [
    ['2021.3.4', '2021-03-04'],              // a phone's number pad has a dot, not a dash
    ['2021/3/4', '2021-03-04'],
    ['２０２１年３月４日', '2021-03-04'],     // an input method's full-width forms
    [' 2021-03-04 ', '2021-03-04'],
    ['2021-02-30', '2021-02-30'],            // no such day: left as typed
    ['三月四日', '三月四日'],
  ];
  for (const [typed, shown] of cases) {
    await page.fill('#birth', typed);
    await page.press('#birth', 'Tab');
    assert.equal(await page.inputValue('#birth'), shown, typed);
  }
  // A day that does not exist is named when 确定 is pressed.
  await enterChild(page, { ...boy, birth: '2021-02-30' });
  assert.equal(await page.textContent('#error'), '出生日期“2021-02-30”不是真实的日期');
  // Typed one way and saved, typed another way it is the same child.
  await enterChild(page, { ...boy, birth: '2021.3.4', measured: '2023/5/6' });
  assert.equal(await page.inputValue('#measured'), '2023-05-06');
  await page.click('#save');
  await page.waitForFunction(() => document.querySelectorAll('#visits li').length === 1);
  await enterChild(page, { ...boy, birth: '２０２１年３月４日' });
  assert.equal(await page.locator('#visits li').count(), 1);
  assert.match(await page.textContent('#visits li'), /^2023-05-06/);
  assert.deepEqual(problems, []);
  await context.close();
});

// A visit is a day from the birth to today, as the desktop's entry form
// has it: a day still to come is neither graded nor saved, and the page
// says why in the program's words.
test('a visit dated after today is neither graded nor saved', { skip: missing }, async () => {
  const { context, page, problems } = await openPage();
  const day = (offset) => {
    const d = new Date();
    d.setDate(d.getDate() + offset);
    return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
  };
  const after = (today) => `测量日期在今天（${today}）之后。`;
  await enterChild(page, { ...boy, measured: day(30) });
  assert.equal(await page.textContent('#error'), after(day(0)));
  assert.equal(await page.isVisible('#save'), false);
  // Graded on the day a phone's clock said, kept after the clock was put
  // right: refused as it is kept.
  await page.clock.setFixedTime(new Date(`${day(1)}T12:00:00`));
  await enterChild(page, { ...boy, measured: day(1) });
  assert.equal((await readGrid(page)).length, 6);
  await page.clock.setFixedTime(new Date(`${day(0)}T12:00:00`));
  await page.click('#save');
  assert.equal(await page.textContent('#say'), `未保存：${after(day(0))}`);
  // Today is a day to keep.
  await enterChild(page, { ...boy, measured: day(0) });
  await page.click('#save');
  await page.waitForFunction(() => document.querySelector('#say').textContent.startsWith('已保存'));
  assert.deepEqual(await page.$$eval('#visits li span', (items) => items.map((i) => i.textContent.slice(0, 10))), [day(0)]);
  assert.deepEqual(problems, []);
  await context.close();
});

// The curves' names at the chart's right edge stand apart however close
// the curves end, on a phone and on a desktop, under every set and method,
// on every tab, for a child of three and a baby.
test('the chart\'s curve names never run into each other, at 360, 390 and 1280 px', { skip: missing }, async () => {
  const core = await loadCore();
  const runs = core.catalogue().sets.flatMap((s) => (s.printed ? ['sd', 'percentiles'] : [undefined]).map((m) => [s.key, m]));
  const baby = { ...boy, birth: '2024-01-10', measured: '2024-06-20', weight: '7.6', height: '66', sitting: '42', head: '42.5', chest: '42' };
  for (const width of [360, 390, 1280]) {
    const { context, page, problems } = await openPage({ viewport: { width, height: 800 } });
    for (const child of [boy, baby]) {
      for (const [set, method] of runs) {
        await enterChild(page, { ...child, set, method });
        for (const measure of ['height', 'weight', 'sitting_height', 'chest', 'head', 'weight_for_height']) {
          await page.click(`.chart-tabs button[data-measure=${measure}]`);
          const names = await page.$$eval('#chart text.chart-label', (all) => all.map((t) => {
            const b = t.getBoundingClientRect();
            return { name: t.textContent, top: b.top, bottom: b.bottom };
          }));
          const what = `${width}px ${child.birth} ${set} ${method ?? ''} ${measure}`;
          if (!(await page.$('#chart .chart-note'))) assert.ok(names.length >= 5, `${what}: ${names.length} names`);
          for (const [i, a] of names.entries()) {
            for (const b of names.slice(i + 1))
              assert.ok(a.bottom <= b.top + 0.01 || b.bottom <= a.top + 0.01,
                        `${what}: ${a.name} and ${b.name} overlap by ${Math.min(a.bottom - b.top, b.bottom - a.top).toFixed(1)} px`);
          }
        }
      }
    }
    assert.deepEqual(problems, []);
    await context.close();
  }
});

test('a name that looks like markup is shown as text', { skip: missing }, async () => {
  const { context, page, problems } = await openPage();
  const name = '<img src=x onerror=alert(1)>';
  await enterChild(page, { ...boy, name });
  assert.match(await page.textContent('#child-line'), /<img src=x onerror=alert\(1\)>/);
  assert.equal(await page.locator('img').count(), 0);
  await page.click('#save');
  await page.waitForFunction(() => document.querySelector('#say').textContent.startsWith('已保存'));
  assert.equal(await page.locator('img').count(), 0);
  assert.deepEqual(problems, []);
  await context.close();
});

test('a name longer than the records take is said as it is pasted, kept whole, and neither graded nor saved', { skip: missing }, async () => {
  const core = await loadCore();
  const tooLong = core.nameWarning('张'.repeat(65));
  assert.match(tooLong, /64/, 'the limit is named');
  const { context, page, problems } = await openPage();
  await context.grantPermissions(['clipboard-read', 'clipboard-write']);
  const paste = async (text) => {
    await page.fill('#name', '');
    await page.evaluate((t) => navigator.clipboard.writeText(t), text);
    await page.focus('#name');
    await page.keyboard.press('Control+V');
  };
  // Characters as the records count them: one for 𠀀, which a browser's box counts twice.
  for (const [name, said] of [['张'.repeat(64), ''], ['𠀀'.repeat(64), ''], ['张'.repeat(65), tooLong],
                              ['Zhang Xiaoming '.repeat(8), tooLong]]) {
    await paste(name);
    assert.equal(await page.inputValue('#name'), name, 'the paste is kept whole');
    assert.equal(await page.textContent('#name-warning'), said, `${name.length} UTF-16 units`);
  }
  await enterChild(page, { ...boy, name: '张'.repeat(65) });
  assert.equal(await page.textContent('#error'), tooLong);
  assert.ok(await page.isHidden('#answer'), 'nothing graded, so nothing to save');
  await enterChild(page, { ...boy, name: '𠀀'.repeat(64) });
  await page.click('#save');
  await page.waitForFunction(() => document.querySelector('#say').textContent.startsWith('已保存'));
  assert.deepEqual(problems, []);
  await context.close();
});

// A parent with no mouse, or a screen reader: the boxes are reached in the
// order they are read, each named by its label; Enter grades; the chart's
// tabs are one stop, moved along with the arrow keys.
test('with the keyboard alone: the form in reading order, Enter grades, the chart tabs by arrows', { skip: missing }, async () => {
  const { context, page, problems } = await openPage();
  const focused = () => page.evaluate(() => {
    const e = document.activeElement;
    return e.id || (e.name === 'sex' ? `sex:${e.value}` : '') || (e.dataset.measure ? `tab:${e.dataset.measure}` : e.className);
  });
  const steps = [
    ['name', '小红'], ['sex:男', null], ['birth', '2020.8.15'], ['measured', '2023.9.1'], ['weight', '14.6'],
    ['height', '97.2'], ['sitting', '56'], ['head', '48.5'], ['chest', '50'], ['set', null], ['ok', null],
  ];
  for (const [id, typed] of steps) {
    await page.keyboard.press('Tab');
    assert.equal(await focused(), id);
    if (typed) await page.keyboard.type(typed);
    if (id === 'sex:男') {
      await page.keyboard.press('ArrowRight');
      assert.equal(await focused(), 'sex:女');
    }
  }
  for (const [label, id] of [['姓名', 'name'], ['出生日期', 'birth'], ['测量日期', 'measured'], ['体重（kg）', 'weight'],
                             ['身高（cm）', 'height'], ['坐高（cm）', 'sitting'], ['头围（cm）', 'head'],
                             ['胸围（cm）', 'chest'], ['参考标准', 'set']]) {
    assert.equal(await page.locator('#entry').getByLabel(label, { exact: true }).getAttribute('id'), id, label);
  }
  await page.focus('#chest');
  await page.keyboard.press('Enter');
  await page.waitForSelector('#results[aria-busy=false]');
  assert.match(await page.textContent('#child-line'), /小红.*性别：女/);
  assert.equal((await readGrid(page)).length, 6);
  // On from 确定: the grid, then the chart's tabs as one stop (the shown one).
  await page.focus('#ok');
  for (const id of ['grid-scroll', 'tab:height', 'chart', 'range', 'save']) {
    await page.keyboard.press('Tab');
    assert.equal(await focused(), id);
    if (id === 'tab:height') {
      await page.keyboard.press('ArrowRight');
      assert.equal(await focused(), 'tab:weight');
      assert.match(await page.textContent('#chart svg title'), /^体重/);
      assert.equal(await page.getByRole('tab', { selected: true }).textContent(), '体重');
      await page.keyboard.press('ArrowLeft');
      await page.keyboard.press('ArrowLeft');
      assert.equal(await focused(), 'tab:weight_for_height');
      await page.keyboard.press('ArrowRight');
      assert.equal(await focused(), 'tab:height');
    }
  }
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.querySelector('#say').textContent.startsWith('已保存'));
  assert.deepEqual(problems, []);
  await context.close();
});

test('the set and method chosen are kept for the next visit, and the next run uses them', { skip: missing }, async () => {
  const { context, page, problems } = await openPage();
  const core = await loadCore();
  const sets = core.catalogue().sets;
  const chosen = sets.find((s) => s.printed && s.key !== sets[0].key);
  await page.selectOption('#set', chosen.key);
  await page.selectOption('#method', 'percentiles');
  await page.reload();
  await page.waitForSelector('body[data-ready=true]');
  await enterChild(page, boy);
  assert.equal(await page.inputValue('#set'), chosen.key);
  assert.equal(await page.inputValue('#method'), 'percentiles');
  assert.equal(await page.isVisible('#method'), true);
  const expected = core.run(Object.values(boy).join(',') + '\n', chosen.key, 'percentiles', false, '2024-05-06');
  assert.equal(await page.textContent('#reference'), expected.reference);
  assert.deepEqual((await readGrid(page))[0].cells.slice(1, 8), [...expected.rows[0].bands, expected.rows[0].value, expected.rows[0].grade]);
  assert.deepEqual(problems, []);
  await context.close();
});

// The boot script fetches the core first thing and compiles it while the
// page is laid out; the page only instantiates it, and the bytes are
// fetched once. A host that serves the core under another type, and a
// page whose boot script did not run, grade all the same.
test('the core is fetched once and compiled beside the first layout, on any host', { skip: missing }, async () => {
  const cases = [
    { what: 'as built', route: undefined },
    { what: 'the core served as application/octet-stream',
      route: ['**/tovrenal_core.wasm', async (route) => {
        const response = await route.fetch();
        await route.fulfill({ response, headers: { ...response.headers(), 'content-type': 'application/octet-stream' } });
      }] },
    { what: 'no boot script', route: ['**/boot.js', (route) => route.fulfill({ status: 404 })] },
  ];
  for (const c of cases) {
    const context = await browser.newContext();
    const fetched = [];
    // What the page itself fetches, not the service worker filling its cache.
    context.on('request', (r) => { if (!r.serviceWorker()) fetched.push(new URL(r.url()).pathname); });
    if (c.route) await context.route(...c.route);
    const page = await context.newPage();
    const problems = [];
    page.on('pageerror', (e) => problems.push(e.message));
    await page.goto(server.url);
    await page.waitForSelector('body[data-ready=true]');
    await enterChild(page, boy);
    assert.equal((await readGrid(page)).length, 6, c.what);
    assert.equal(fetched.filter((f) => f.endsWith('/tovrenal_core.wasm')).length, 1, `${c.what}: ${fetched}`);
    assert.deepEqual(problems, [], c.what);
    await context.close();
  }
});

test('saved visits stay through a reload, draw on the chart, give the fall note, and can be deleted', { skip: missing }, async () => {
  const { context, page } = await openPage();
  await enterChild(page, { ...boy, measured: '2023-05-06', height: '100', weight: '16' });
  await page.click('#save');
  await page.waitForFunction(() => document.querySelectorAll('#visits li').length === 1);
  await page.reload();
  await page.waitForSelector('body[data-ready=true]');
  // A year later the height has fallen far below where it stood.
  await enterChild(page, { ...boy, measured: '2024-05-06', height: '92', weight: '16' });
  assert.equal(await page.locator('#visits li').count(), 1);
  assert.equal(await page.locator('#chart circle.chart-visit').count(), 1);
  assert.match(await page.textContent('#fall'), /^与 2023-05-06 相比，身高.*下降了两个等级以上，建议带孩子请医生看一看。$/);
  await page.click('#visits li button');
  await page.waitForFunction(() => document.querySelectorAll('#visits li').length === 0);
  assert.equal(await page.isVisible('#fall'), false);
  await context.close();
});

test('after the first visit the page works with the network off, and nothing is fetched once loaded', { skip: missing }, async () => {
  const context = await browser.newContext();
  const requests = [];
  let loaded = false;
  context.on('request', (r) => requests.push({ url: r.url(), afterLoad: loaded }));
  const page = await context.newPage();
  await page.goto(server.url);
  await page.waitForSelector('body[data-ready=true]');
  await page.evaluate(() => navigator.serviceWorker.ready);
  loaded = true;
  await enterChild(page, boy);
  await page.click('.chart-tabs button[data-measure=head]');
  await page.click('#save');
  await page.waitForFunction(() => document.querySelector('#say').textContent.startsWith('已保存'));
  assert.deepEqual(requests.filter((r) => r.afterLoad), [], 'no request after the page loaded');
  assert.deepEqual(requests.filter((r) => !r.url.startsWith(server.url)), [], 'no request to another origin');

  await context.setOffline(true);
  await page.reload();
  await page.waitForSelector('body[data-ready=true]');
  await enterChild(page, { ...boy, measured: '2024-06-06' });
  assert.equal((await readGrid(page)).length, 6);
  assert.equal(await page.locator('#visits li').count(), 1);
  await context.close();
});

// On a phone the grid reads without sideways scrolling: every row's name,
// value and grade on its first line, on screen; the table keeps its headers
// for a screen reader; the chart's labels are not shrunk to a smudge.
async function gridFitsThePhone(page, width) {
  const fit = await page.evaluate(() => {
    const box = document.querySelector('.grid-scroll');
    return box.scrollWidth <= box.clientWidth;
  });
  assert.ok(fit, `${width}px: the grid scrolls sideways`);
  for (const row of await page.$$('#grid tbody tr')) {
    const [name, value, grade] = await Promise.all(['th', 'td.value', 'td.grade'].map(async (c) => (await row.$(c)).boundingBox()));
    for (const box of [name, value, grade]) assert.ok(box.x >= 0 && box.x + box.width <= width, `${width}px: a cell off the screen`);
    assert.ok(Math.abs(value.y - grade.y) < 4 && value.y < name.y + name.height, `${width}px: value and grade not on the first line`);
  }
  assert.equal(await page.getByRole('table').count(), 1);
  assert.equal(await page.getByRole('columnheader', { name: '评价' }).count(), 1);
  assert.equal(await page.getByRole('rowheader', { name: '身高', exact: true }).count(), 1);
  const label = await page.evaluate(() => document.querySelector('#chart .chart-axes text').getBoundingClientRect().height);
  assert.ok(label >= 11, `${width}px: chart labels ${label}px high`);
  const crowded = await page.evaluate(() => {
    const ticks = [...document.querySelectorAll('#chart .chart-axes text[text-anchor=middle]')]
      .map((t) => t.getBoundingClientRect()).filter((b, _, all) => Math.abs(b.top - all[0].top) < 1).sort((a, b) => a.left - b.left);
    return ticks.some((b, i) => i > 0 && b.left < ticks[i - 1].right);
  });
  assert.ok(!crowded, `${width}px: the age labels run into each other`);
}

test('on a phone: one column, large targets, touch, and screenshots at phone and desktop size', { skip: missing }, async () => {
  fs.mkdirSync(shots, { recursive: true });
  const phone = await openPage({ viewport: { width: 360, height: 740 }, hasTouch: true, isMobile: true, deviceScaleFactor: 2 });
  const page = phone.page;
  await page.tap('#name');
  await page.keyboard.type('小红');
  await page.tap('input[name=sex][value="女"]');
  await page.fill('#birth', '2020-08-15');
  for (const [k, v] of [['weight', '17.1'], ['height', '106.3'], ['sitting', '59.2'], ['head', '49.5'], ['chest', '53']]) {
    await page.tap(`#${k}`);
    await page.keyboard.type(v);
  }
  await page.screenshot({ path: path.join(shots, 'phone-entry.png'), fullPage: true });
  await page.tap('#ok');
  await page.waitForSelector('#results[aria-busy=false]');
  assert.match(await page.textContent('#child-line'), /性别：女/);
  // Nothing wider than the screen, the grid neither.
  assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth));
  await gridFitsThePhone(page, 360);
  for (const target of await page.$$('button, input:not([type=radio]), select')) {
    const box = await target.boundingBox();
    if (box) assert.ok(box.height >= 40, `a target ${box.height}px high`);
  }
  await page.screenshot({ path: path.join(shots, 'phone-results.png'), fullPage: true });
  // Turned on its side, the phone gets the chart drawn again at its new width.
  const chartWidth = () => page.getAttribute('#chart svg', 'viewBox').then((v) => Number(v.split(' ')[2]));
  assert.ok(await chartWidth() < 360);
  await page.setViewportSize({ width: 740, height: 360 });
  await page.waitForFunction(() => document.querySelector('#chart svg').viewBox.baseVal.width === 640);
  assert.equal(await page.locator('#chart svg').count(), 1);
  await phone.context.close();

  const large = await openPage({ viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true, deviceScaleFactor: 3 });
  await enterChild(large.page, boy);
  await gridFitsThePhone(large.page, 390);
  await large.page.screenshot({ path: path.join(shots, 'phone-390.png'), fullPage: true });
  await large.context.close();

  const desk = await openPage({ viewport: { width: 1280, height: 800 } });
  await enterChild(desk.page, boy);
  await desk.page.screenshot({ path: path.join(shots, 'desktop.png'), fullPage: true });
  await desk.context.close();
});
