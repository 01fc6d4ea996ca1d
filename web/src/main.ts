// The page: the entry form, the result grid, the growth chart and the
// child's saved visits, every figure from the WebAssembly core. Texts the
// user typed are set as text, never as markup.
import { Core, entryCsv, type Entry, type RunResult } from './core.js';
import { drawChart } from './chart_svg.js';
import { Records, childId, visitId, type KeptDetails, type SavedVisit } from './records.js';
import { setUpRecordsFile } from './records_panel.js';

const ROW_TITLES: Record<string, string> = {
  height: '身高', weight: '体重', sitting_height: '坐高', chest: '胸围', head: '头围', weight_for_height: '体重（按身高之重量）',
};

const $ = <T extends HTMLElement>(id: string) => document.getElementById(id) as T;

function today(): string {
  const d = new Date();
  const pad = (n: number) => String(n).padStart(2, '0');
  return `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
}

// A cell of the grid. The roles are spelled out because a phone lays the
// rows out as blocks, which would otherwise hide the table from a screen
// reader; `label` is the column's name, shown beside the figure there.
function cell(row: HTMLTableRowElement, words: string, tag: 'td' | 'th' = 'td', label = ''): HTMLTableCellElement {
  const c = document.createElement(tag);
  c.textContent = words;
  c.setAttribute('role', tag === 'th' ? 'rowheader' : 'cell');
  if (label) c.dataset.label = label;
  row.appendChild(c);
  return c;
}

// The chart tabs, in the grid's order.
const CHART_MEASURES = ['height', 'weight', 'sitting_height', 'chest', 'head', 'weight_for_height'];

// After the frame that shows what was just put in the page has been drawn.
const afterPaint = () => new Promise<void>((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));

async function start() {
  // The module (compiling since the boot script asked for it) and the
  // records open side by side. The form waits for the module only: the
  // records are first wanted when 确定 is pressed, and a browser making its
  // store on a first visit can take longer than the module.
  const opening = Records.open().catch(() => undefined);
  const core = await Core.load();
  const form = $<HTMLFormElement>('entry');
  // The sets are in the page as built, from the core's own catalogue, each
  // option marked with whether its set has printed tables.
  const setBox = $<HTMLSelectElement>('set');
  const sets = [...setBox.options].map((o) => ({ key: o.value, printed: o.dataset.printed === 'true' }));
  // The default is the registry's first, as in the program; a choice is kept.
  setBox.value = sets[0].key;
  const methodBox = $<HTMLSelectElement>('method');
  methodBox.value = 'sd';
  const showMethod = () => {
    $('method-field').hidden = !sets.find((s) => s.key === setBox.value)?.printed;
  };
  showMethod();
  // The choices kept from an earlier visit are read once the form is on
  // screen: a page's first look at its local storage waits on the
  // browser's own process, and the form need not wait with it. A run
  // before then reads them first; a choice made before then stands.
  let choicesRead = false;
  const readChoices = () => {
    if (choicesRead) return;
    choicesRead = true;
    const set = localStorage.getItem('tovrenal.set');
    if (set && sets.some((s) => s.key === set)) setBox.value = set;
    const method = localStorage.getItem('tovrenal.method');
    if (method && [...methodBox.options].some((o) => o.value === method)) methodBox.value = method;
    showMethod();
  };
  const measuredBox = $<HTMLInputElement>('measured');
  measuredBox.value = today();
  // A name longer than the records take is said as it is typed or pasted,
  // never cut: the box keeps what the parent gave it.
  const nameBox = $<HTMLInputElement>('name');
  nameBox.addEventListener('input', () => {
    $('name-warning').textContent = core.nameWarning(nameBox.value);
  });

  // Range warnings as the entry form gives them when a box is left.
  const year = new Date().getFullYear();
  for (const input of form.querySelectorAll<HTMLInputElement>('input[data-rule]')) {
    input.addEventListener('blur', () => {
      $(`${input.id}-warning`).textContent = core.rangeWarning(Number(input.dataset.rule), input.value.trim(), year);
    });
  }
  // A date is typed as text, in any form the core reads (2021.3.4 on a
  // phone's number pad, 2021年3月4日 from an input method); once read, the
  // box shows the day as YYYY-MM-DD, the form the records key a child by.
  // Text that names no day is left as typed, for the run to name.
  const birthBox = $<HTMLInputElement>('birth');
  // The day the box names, now shown in it; "" when it names none.
  const settle = (box: HTMLInputElement): string => {
    const day = core.typedDate(box.value);
    if (day) box.value = day;
    return day;
  };
  birthBox.addEventListener('change', () => {
    const day = settle(birthBox);
    $('birth-warning').textContent = day ? core.rangeWarning(0, day.slice(0, 4), year) : '';
  });
  measuredBox.addEventListener('change', () => settle(measuredBox));

  const entry = (): Entry => ({
    name: $<HTMLInputElement>('name').value,
    sex: (form.querySelector<HTMLInputElement>('input[name=sex]:checked')?.value) ?? '男',
    birth: settle(birthBox) || birthBox.value.trim(),
    measured: settle(measuredBox) || measuredBox.value.trim(),
    weight: $<HTMLInputElement>('weight').value.trim(),
    height: $<HTMLInputElement>('height').value.trim(),
    sitting: $<HTMLInputElement>('sitting').value.trim(),
    head: $<HTMLInputElement>('head').value.trim(),
    chest: $<HTMLInputElement>('chest').value.trim(),
  });

  let shown: { entry: Entry; visits: SavedVisit[]; result: RunResult; details?: KeptDetails } | undefined;
  let chartMeasure = 'height';
  let wholeAgeRange = false;

  let drawnWidth = 0;
  const showChart = () => {
    if (!shown) return;
    const model = shown.result.chart;
    const box = $('chart');
    drawnWidth = box.clientWidth;
    drawChart(box, model, drawnWidth, core.spreadLabels.bind(core));
    for (const tab of document.querySelectorAll<HTMLButtonElement>('.chart-tabs button')) {
      const on = tab.dataset.measure === chartMeasure;
      tab.setAttribute('aria-selected', String(on));
      tab.tabIndex = on ? 0 : -1;
    }
    const range = $<HTMLButtonElement>('range');
    range.hidden = !!model.note || model.measure === 'weight_for_height';
    range.textContent = model.narrowed ? '看 0–7 岁' : '只看已过的年龄';
  };

  const showHistory = (visits: SavedVisit[]) => {
    const list = $('visits');
    list.replaceChildren();
    $('history-empty').hidden = visits.length > 0;
    for (const v of visits) {
      const item = document.createElement('li');
      const words = document.createElement('span');
      words.textContent = `${v.measured}　体重 ${v.weight || '—'} kg　身高 ${v.height || '—'} cm`;
      const remove = document.createElement('button');
      remove.type = 'button';
      remove.textContent = '删除';
      remove.setAttribute('aria-label', `删除 ${v.measured} 的结果`);
      remove.addEventListener('click', async () => {
        await (await opening)?.remove(v.id);
        $('say').textContent = `已删除 ${v.measured} 的结果。`;
        await run();
        document.dispatchEvent(new Event('tovrenal:changed'));
      });
      item.append(words, remove);
      list.appendChild(item);
    }
  };

  // A phone turned on its side, a window made wider: the chart drawn again
  // at the width it now has (its texts keep their size). Not before it is
  // first drawn, which waits for the grid's frame.
  new ResizeObserver(() => {
    const width = $('chart').clientWidth;
    if (drawnWidth && width && width !== drawnWidth) showChart();
  }).observe($('chart'));

  // Another tab: the same run again, for that measure's chart only.
  const chooseChart = (measure: string) => {
    chartMeasure = measure;
    if (!shown) return;
    const { entry: e, visits, details } = shown;
    shown.result = core.run(e, visits, setBox.value, methodBox.value, chartMeasure, wholeAgeRange, today(), details);
    showChart();
  };

  // `gridShown` is called once the frame that shows the grid is drawn.
  const showResult = (e: Entry, visits: SavedVisit[], r: RunResult, gridShown?: () => void, details?: KeptDetails) => {
    $('results').hidden = false;
    const error = $('error');
    error.hidden = !r.error;
    error.textContent = r.error ?? '';
    $('answer').hidden = !!r.error;
    if (r.error) {
      $('results').setAttribute('aria-busy', 'false');
      return;
    }
    shown = { entry: e, visits, result: r, details };
    $('child-line').textContent = `姓名：${r.name}　性别：${r.sex}　年龄：${r.years} 岁 ${r.months} 月`;
    $('reference').textContent = r.reference;
    $('over-age').hidden = r.outcome !== 'over_age';
    const body = $<HTMLTableElement>('grid').tBodies[0];
    body.replaceChildren();
    const heads = [...$<HTMLTableElement>('grid').tHead!.rows[0].cells].map((c) => c.textContent ?? '');
    for (const row of r.rows) {
      const tr = body.insertRow();
      tr.dataset.measure = row.measure;
      tr.setAttribute('role', 'row');
      cell(tr, ROW_TITLES[row.measure], 'th').scope = 'row';
      row.bands.forEach((b, i) => { cell(tr, b, 'td', heads[1 + i]).className = 'band'; });
      cell(tr, row.value).className = 'value';
      const grade = cell(tr, '');
      grade.className = 'grade';
      if (row.grade) {
        const chip = document.createElement('span');
        chip.className = 'chip';
        chip.style.backgroundColor = row.colour;
        chip.setAttribute('aria-hidden', 'true');
        const word = document.createElement('span');
        word.textContent = row.grade;
        grade.dataset.colour = row.colour;
        grade.append(chip, word);
      }
      cell(tr, row.z, 'td', row.z ? heads[8] : '').className = 'z';
      const p = cell(tr, row.z ? row.percentile : row.note, 'td', row.z ? heads[9] : '');
      p.className = row.z ? 'percentile' : 'percentile note';
      if (row.implausible) p.textContent += '  请核对';
    }
    // A baby born early: both ages; with the parents' heights, the target.
    for (const [id, words] of [['age-note', r.ageNote ?? ''], ['target-line', r.target ?? '']]) {
      $(id).textContent = words;
      $(id).hidden = !words;
    }
    $('bmi').textContent = r.bmi;
    $('nutrition').textContent = r.nutrition;
    const fall = $('fall');
    fall.hidden = !r.fall;
    fall.textContent = r.fall;
    const tabs = document.querySelector('.chart-tabs')!;
    if (!tabs.childElementCount) {
      for (const measure of CHART_MEASURES) {
        const b = document.createElement('button');
        b.type = 'button';
        b.setAttribute('role', 'tab');
        b.dataset.measure = measure;
        b.textContent = measure === 'weight_for_height' ? '按身高之体重' : ROW_TITLES[measure];
        b.addEventListener('click', () => chooseChart(measure));
        tabs.appendChild(b);
      }
      tabs.addEventListener('keydown', (event) => {
        const k = (event as KeyboardEvent).key;
        if (k !== 'ArrowRight' && k !== 'ArrowLeft') return;
        const all = [...tabs.querySelectorAll<HTMLButtonElement>('button')];
        const at = all.findIndex((b) => b.dataset.measure === chartMeasure);
        const next = all[(at + (k === 'ArrowRight' ? 1 : all.length - 1)) % all.length];
        chooseChart(next.dataset.measure!);
        next.focus();
      });
    }
    // The chart once the grid is on screen: on a phone the grid is what is
    // read first, and the chart lies below it.
    const results = $('results');
    void afterPaint().then(() => {
      gridShown?.();
      showChart();
      results.setAttribute('aria-busy', 'false');
    });
  };

  const run = async (gridShown?: () => void) => {
    // Busy from the press on, until the chart is drawn.
    $('results').setAttribute('aria-busy', 'true');
    readChoices();
    const e = entry();
    const records = await opening;
    const visits = records && e.birth ? await records.visitsOf(e) : [];
    const details = records && e.birth ? await records.detailsOf(e) : undefined;
    const result = core.run(e, visits, setBox.value, methodBox.value, chartMeasure, wholeAgeRange, today(), details);
    showResult(e, visits, result, gridShown, details);
    showHistory(visits);
    return result;
  };

  form.addEventListener('submit', async (event) => {
    event.preventDefault();
    $('say').textContent = '';
    const pressed = performance.now();
    // For the benchmark: how long a press of 确定 takes to a grid on screen.
    await run(() => performance.measure('tovrenal-grid', { start: pressed }));
    $('results-title').scrollIntoView({ block: 'start' });
  });
  setBox.addEventListener('change', () => {
    choicesRead = true;
    localStorage.setItem('tovrenal.set', setBox.value);
    showMethod();
    if (shown) void run();
  });
  methodBox.addEventListener('change', () => {
    choicesRead = true;
    localStorage.setItem('tovrenal.method', methodBox.value);
    if (shown) void run();
  });
  $('range').addEventListener('click', () => {
    wholeAgeRange = !wholeAgeRange;
    if (shown) void run();
  });
  $('save').addEventListener('click', async () => {
    const records = await opening;
    if (!shown || !records) return;
    // The visit keeps the numbers the run read, not the keystrokes: a
    // measure typed in full-width digits is the number any other digits give.
    const [weight, height, sitting, head, chest] = shown.result.measures;
    const visit: Entry = { ...shown.entry, weight, height, sitting, head, chest };
    // Checked again as it is kept, against today as the device's clock has
    // it now (a clock put right since the grid was shown).
    const refusal = core.visitRefusal(visit, today());
    if (refusal) {
      $('say').textContent = `未保存：${refusal}`;
      return;
    }
    try {
      await records.save(visit, shown.result.set);
      $('say').textContent = `已保存：${visit.name} 在 ${visit.measured} 的结果。`;
    } catch (err) {
      $('say').textContent = `未保存：${String(err)}`;
      return;
    }
    const keep = $('say').textContent;
    await run();
    $('say').textContent = keep;
    document.dispatchEvent(new CustomEvent('tovrenal:saved', { detail: shown.entry }));
  });
  // The family's part changed the records or a child's details.
  document.addEventListener('tovrenal:rerun', () => { if (shown) void run(); });
  // Another child chosen or a new one begun: the results put away are not run again.
  document.addEventListener('tovrenal:cleared', () => { shown = undefined; });
  void opening.then((records) => {
    if (!records) $('say').textContent = '这个浏览器不能保存档案，结果只在本页显示。';
    setUpRecordsFile({ core, records, defaultSet: sets[0].key, today, merged: () => {
      document.dispatchEvent(new Event('tovrenal:changed'));
      return shown ? run() : Promise.resolve();
    } });
    // The family's children: fetched once the form is usable, so the first
    // grid never waits on it.
    if (records) {
      const idle = window.requestIdleCallback ?? ((f: () => void) => setTimeout(f, 50));
      idle(() => void import('./family.js').then((family) => family.setUpFamily({
        core, records, today, set: () => setBox.value, method: () => methodBox.value,
        rerun: () => (shown ? run() : Promise.resolve()), entryCsv, childId, visitId,
      }).refresh()));
    }
  });
  document.body.dataset.ready = 'true';
  performance.mark('tovrenal-ready');
  // The worker fetches every file of the page to keep it: only once the
  // page is usable, so that it does not slow the first visit down.
  if ('serviceWorker' in navigator) void navigator.serviceWorker.register('sw.js');
  // While the parent types, one run of a made-up child that nobody sees:
  // the browser compiles the module's functions on their first call, and
  // this way the first press of 确定 does not wait for it.
  const idle = window.requestIdleCallback ?? ((f: () => void) => setTimeout(f, 50));
  idle(() => {
    readChoices();
    const day = today();
    const child: Entry = { name: '', sex: '男', birth: `${Number(day.slice(0, 4)) - 3}${day.slice(4, 8)}01`, measured: day,
                           weight: '15', height: '96', sitting: '56', head: '49', chest: '50' };
    core.run(child, [], setBox.value, methodBox.value, chartMeasure, false, day);
  });
}

void start();
