// A family's children on the page: the picker of the children kept in the
// browser (newest visit first) with 新建, and for the chosen child its
// history as the desktop's history shows it, its details (儿童资料), a
// visit from the booklet (补录), a visit mended or deleted, the child
// deleted. Fetched on first use; every word and figure comes from the core,
// and every question is asked in the page, naming what it is about.
import type { Core, Entry } from './core.js';
import type { ChildKey, KeptDetails, Records, SavedVisit } from './records.js';
import * as ask from './family_core.js';
import { renderHistory } from './history_table.js';

const $ = <T extends HTMLElement>(id: string) => document.getElementById(id) as T;
const MEASURES = ['weight', 'height', 'sitting', 'head', 'chest'] as const;
const NO_DETAILS: KeptDetails = { gestation: '', father: null, mother: null };
// The words every question's second button says.
const CANCEL = '取消';

export interface FamilyHost {
  core: Core;
  records: Records;
  today: () => string;
  set: () => string;
  method: () => string;
  // The results on screen graded again (details or saved visits changed).
  rerun: () => Promise<unknown>;
  // The page's own ways of writing a visit and naming a child and a visit
  // (handed in: this code is fetched on its own and shares no module).
  entryCsv: (e: Entry) => string;
  childId: (c: ChildKey) => string;
  visitId: (e: Entry) => string;
}

function button(words: string, pressed: () => void): HTMLButtonElement {
  const b = document.createElement('button');
  b.type = 'button';
  b.textContent = words;
  b.addEventListener('click', pressed);
  return b;
}

// A question in the page, with its buttons; resolves with the one pressed
// (false for the second). The first button takes the focus.
function question(words: string, yes: string): Promise<boolean> {
  const box = $('family-ask');
  return new Promise((resolve) => {
    const done = (answer: boolean) => {
      box.replaceChildren();
      resolve(answer);
    };
    const lines = words.split('\n').filter((l) => l).map((line) => {
      const p = document.createElement('p');
      p.textContent = line;
      return p;
    });
    const row = document.createElement('div');
    row.className = 'actions';
    const first = button(yes, () => done(true));
    row.append(first, button(CANCEL, () => done(false)));
    box.replaceChildren(...lines, row);
    box.scrollIntoView({ block: 'nearest' });
    first.focus();
  });
}

function say(words: string) {
  const box = $('family-ask');
  const p = document.createElement('p');
  p.textContent = words;
  box.replaceChildren(p);
}

export function setUpFamily(host: FamilyHost) {
  const { core, records, entryCsv, childId, visitId } = host;
  const words = ask.familyWords(core);
  const picker = $<HTMLSelectElement>('child');
  let chosen: ChildKey | undefined;
  let visits: SavedVisit[] = [];
  let details: KeptDetails = NO_DETAILS;
  let picked: string | undefined;  // the id of the visit chosen in the table
  let mending: SavedVisit | undefined;

  // The children of the records, newest visit first; those with details
  // only after them, by name.
  const fillPicker = async () => {
    const all = await records.all();
    const kept = await records.allDetails();
    const children = new Map<string, { key: ChildKey; last: string; count: number }>();
    for (const v of all) {
      const id = childId(v);
      const c = children.get(id) ?? { key: { name: v.name, sex: v.sex, birth: v.birth }, last: '', count: 0 };
      c.last = v.measured > c.last ? v.measured : c.last;
      ++c.count;
      children.set(id, c);
    }
    for (const id of kept.keys()) {
      if (children.has(id)) continue;
      const [name, sex, birth] = JSON.parse(id) as string[];
      children.set(id, { key: { name, sex, birth }, last: '', count: 0 });
    }
    const sorted = [...children.values()].sort((a, b) => b.last.localeCompare(a.last) || a.key.name.localeCompare(b.key.name));
    const blank = document.createElement('option');
    blank.value = '';
    blank.textContent = '—';
    picker.replaceChildren(blank, ...sorted.map((c) => {
      const o = document.createElement('option');
      o.value = childId(c.key);
      o.textContent = ask.childWords(core, c.key, c.count).label;
      return o;
    }));
    picker.value = chosen && children.has(childId(chosen)) ? childId(chosen) : '';
    $('child-pick').hidden = sorted.length === 0;
    if (chosen && !children.has(childId(chosen))) chosen = undefined;
  };

  const enableVisitButtons = () => {
    $<HTMLButtonElement>('mend').disabled = $<HTMLButtonElement>('delete-visit').disabled = !picked;
  };

  const pick = (id: string | undefined) => {
    picked = id;
    for (const tr of $<HTMLTableElement>('history-table').tBodies[0].rows)
      tr.setAttribute('aria-selected', String(tr.dataset.id === id));
    enableVisitButtons();
  };

  // The chosen child's history under the set and method on the form.
  const showHistory = async () => {
    const section = $('family');
    if (!chosen) {
      section.hidden = true;
      return;
    }
    const shownAt = performance.now();
    const child = chosen;
    visits = await records.visitsOf(child);
    details = (await records.detailsOf(child)) ?? NO_DETAILS;
    const answer = ask.history(core, visits.map(entryCsv).join(''), host.set(), host.method(), host.today(), details);
    section.hidden = false;
    $('family-child').textContent = ask.childWords(core, child, visits.length).label;
    const byDate = new Map(visits.map((v) => [v.measured, v.id]));
    renderHistory($<HTMLTableElement>('history-table'), answer, (date) => byDate.get(date), (id) => pick(id));
    pick(picked && visits.some((v) => v.id === picked) ? picked : undefined);
    const target = $('history-target');
    target.textContent = answer.target;
    target.hidden = !answer.target;
    $('history-notes').replaceChildren(...[...answer.notes, answer.unread].filter((n) => n).map((n) => {
      const p = document.createElement('p');
      p.textContent = n;
      return p;
    }));
    // For the benchmark: from the history asked for to the table on screen.
    requestAnimationFrame(() => setTimeout(() => performance.measure('tovrenal-history', { start: shownAt }), 0));
  };

  const refresh = async () => {
    await fillPicker();
    await showHistory();
  };

  // The form ready for the chosen child's next visit, measured today.
  const fillForm = (child: ChildKey | undefined) => {
    $<HTMLInputElement>('name').value = child?.name ?? '';
    const sex = document.querySelector<HTMLInputElement>(`input[name=sex][value="${child?.sex ?? '男'}"]`);
    if (sex) sex.checked = true;
    $<HTMLInputElement>('birth').value = child?.birth ?? '';
    $<HTMLInputElement>('measured').value = host.today();
    for (const k of MEASURES) $<HTMLInputElement>(k).value = '';
    for (const w of document.querySelectorAll('#entry .warning')) w.textContent = '';
    $('results').hidden = true;
    document.dispatchEvent(new Event('tovrenal:cleared'));
  };

  const closePanels = () => {
    $('details-form').hidden = true;
    $('visit-form').hidden = true;
    $('family-ask').replaceChildren();
    mending = undefined;
  };

  picker.addEventListener('change', async () => {
    const id = picker.value;
    closePanels();
    picked = undefined;
    if (!id) return;
    const [name, sex, birth] = JSON.parse(id) as string[];
    chosen = { name, sex, birth };
    fillForm(chosen);
    await showHistory();
  });

  $('new-child').addEventListener('click', async () => {
    chosen = undefined;
    picked = undefined;
    closePanels();
    fillForm(undefined);
    picker.value = '';
    await showHistory();
    $('name').focus();
  });

  // A visit saved from the form belongs to the child it was graded for.
  document.addEventListener('tovrenal:saved', (event) => {
    const e = (event as CustomEvent<Entry>).detail;
    chosen = { name: e.name, sex: e.sex, birth: e.birth };
    picked = visitId(e);
    void refresh();
  });
  document.addEventListener('tovrenal:changed', () => void refresh());
  for (const box of ['set', 'method']) $(box).addEventListener('change', () => void showHistory());

  // 儿童资料: the boxes show what is kept; what cannot be kept is refused
  // with the core's words, nothing saved.
  $('details-hint').textContent = words.hint;
  $('details-open').addEventListener('click', () => {
    closePanels();
    const boxes = ask.detailsBoxes(core, details);
    for (const k of ['weeks', 'days', 'father', 'mother'] as const) $<HTMLInputElement>(k).value = boxes[k];
    $('details-say').textContent = '';
    $('details-form').hidden = false;
    $('weeks').focus();
  });
  $('details-cancel').addEventListener('click', () => { $('details-form').hidden = true; });
  $('details-form').addEventListener('submit', async (event) => {
    event.preventDefault();
    if (!chosen) return;
    const v = (id: string) => $<HTMLInputElement>(id).value;
    const read = ask.readDetails(core, v('weeks'), v('days'), v('father'), v('mother'));
    if (read.refused !== undefined) {
      $('details-say').textContent = read.refused;
      return;
    }
    await records.saveDetails(chosen, { gestation: read.gestation, father: read.father, mother: read.mother });
    $('details-form').hidden = true;
    await showHistory();
    await host.rerun();
  });

  // 补录 and 修改: the desktop's checks, questions and words.
  const openVisitForm = (visit: SavedVisit | undefined) => {
    closePanels();
    mending = visit;
    $('visit-form-title').textContent = visit ? '修改此次记录' : '补录以前的测量';
    $<HTMLInputElement>('pv-date').value = visit?.measured ?? '';
    for (const k of MEASURES) $<HTMLInputElement>(`pv-${k}`).value = visit?.[k] ?? '';
    $('visit-say').textContent = '';
    $('visit-form').hidden = false;
    $('pv-date').focus();
  };
  $('add-past').addEventListener('click', () => openVisitForm(undefined));
  $('mend').addEventListener('click', () => openVisitForm(visits.find((v) => v.id === picked)));
  $('visit-close').addEventListener('click', () => closePanels());
  $('visit-form').addEventListener('submit', async (event) => {
    event.preventDefault();
    if (!chosen) return;
    const child = chosen;
    const sayHere = (w: string) => { $('visit-say').textContent = w; };
    const typed = MEASURES.map((k) => $<HTMLInputElement>(`pv-${k}`).value);
    const answer = ask.checkVisit(core, child, $<HTMLInputElement>('pv-date').value, typed, host.today());
    if (answer.problem !== undefined) {
      sayHere(answer.problem);
      $<HTMLInputElement>('pv-date').select();
      return;
    }
    if (answer.warnings.length && !(await question(`${answer.warnings.join('\n')}\n${words.saveAnyway}`, words.saveAnywayAnswer)))
      return;
    if (answer.refusal) {
      sayHere(answer.refusal);
      return;
    }
    const entry: Entry = { ...child, measured: answer.date, weight: answer.measures[0], height: answer.measures[1],
                           sitting: answer.measures[2], head: answer.measures[3], chest: answer.measures[4] };
    const other = visits.find((v) => v.measured === answer.date && v.id !== mending?.id);
    try {
      if (mending) {
        if (other) {
          sayHere(answer.sameDayRefusal);
          return;
        }
        await records.replace(mending.id, entry, host.set());
        picked = visitId(entry);
        closePanels();
      } else {
        if (other && !(await question(answer.sameDayQuestion, words.replace))) {
          sayHere(answer.sameDayKept);
          return;
        }
        await records.save(entry, host.set());
        sayHere(answer.saved);
        for (const id of ['pv-date', ...MEASURES.map((k) => `pv-${k}`)]) $<HTMLInputElement>(id).value = '';
        $('pv-date').focus();
      }
    } catch (err) {
      sayHere(`未保存：${err instanceof Error ? err.message : String(err)}`);
      return;
    }
    await refresh();
    await host.rerun();
  });

  $('delete-visit').addEventListener('click', async () => {
    const visit = visits.find((v) => v.id === picked);
    if (!chosen || !visit) return;
    closePanels();
    if (!(await question(ask.childWords(core, chosen, visits.length, visit.measured).visit!, words.deleteVisit))) return;
    await records.remove(visit.id);
    picked = undefined;
    await refresh();
    await host.rerun();
  });

  $('delete-child').addEventListener('click', async () => {
    if (!chosen) return;
    closePanels();
    if (!(await question(ask.childWords(core, chosen, visits.length).child, words.deleteChild))) return;
    await records.removeChild(chosen);
    chosen = undefined;
    picked = undefined;
    fillForm(undefined);
    await refresh();
  });

  return { refresh };
}
