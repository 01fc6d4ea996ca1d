// The two buttons that move a family's records between the page and the
// desktop program: 导出档案 writes the browser's records as a records file,
// 合并档案 merges such a file into them. SQLite and the file code are
// fetched only when a button is pressed (the first grid never waits on
// them); the answer is said in the panel's status line, in the core's words.
import { entryCsv, type Core } from './core.js';
import { childId, sameMeasures, savedNow, type Records, type SavedVisit } from './records.js';

const $ = <T extends HTMLElement>(id: string) => document.getElementById(id) as T;

interface Panel {
  core: Core;
  records: Records | undefined;
  defaultSet: string;
  today: () => string;
  merged: () => Promise<unknown>;  // the page shows the records again
}

// The core's fixed words of the records file.
interface Words {
  exporting: string; nothingToExport: string; notExported: string; reading: string; notMerged: string;
  unchanged: string; keepMine: string; takeTheirs: string;
}

// The status line: one paragraph a line, set as text; the buttons of a
// question below it, laid out as the page's other buttons.
function say(lines: string, ...buttons: HTMLButtonElement[]) {
  const box = $('file-say');
  box.replaceChildren(...lines.split('\n').map((line) => {
    const p = document.createElement('p');
    p.textContent = line;
    return p;
  }));
  if (!buttons.length) return;
  const row = document.createElement('div');
  row.className = 'actions';
  row.append(...buttons);
  box.append(row);
}

function button(words: string, pressed: () => void): HTMLButtonElement {
  const b = document.createElement('button');
  b.type = 'button';
  b.textContent = words;
  b.addEventListener('click', pressed);
  return b;
}

const message = (e: unknown) => (e instanceof Error ? e.message : String(e));

export function setUpRecordsFile(panel: Panel) {
  const core = panel.core;
  const ask = core.ask.bind(core);
  const calls = { ask, call: core.call.bind(core) };
  const exportButton = $<HTMLButtonElement>('export');
  const mergeButton = $<HTMLButtonElement>('merge');
  const chooser = $<HTMLInputElement>('merge-file');
  // The buttons wait, disabled, until the records are open.
  if (!panel.records) return;
  exportButton.disabled = mergeButton.disabled = false;
  const records = panel.records;
  const words: Words = JSON.parse(ask('tv_records_words', [], []));
  const busy = (on: boolean) => {
    exportButton.disabled = mergeButton.disabled = on;
  };

  exportButton.addEventListener('click', async () => {
    busy(true);
    try {
      const [visits, children] = await Promise.all([records.all(), records.children()]);
      if (!visits.length && !children.length) {
        say(words.nothingToExport);
        return;
      }
      say(words.exporting);
      const file = await import('./records_file.js');
      const name = `tovrenal-档案-${panel.today()}.sqlite`;
      const written = await file.writeRecordsFile(ask, entryCsv, childId, visits, children, name, panel.today(), savedNow());
      const link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob([written.bytes as Uint8Array<ArrayBuffer>], { type: 'application/vnd.sqlite3' }));
      link.download = name;
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 60_000);
      say(written.said);
    } catch (e) {
      say(words.notExported + message(e));
    } finally {
      busy(false);
    }
  });

  mergeButton.addEventListener('click', () => chooser.click());
  chooser.addEventListener('change', async () => {
    const chosen = chooser.files?.[0];
    chooser.value = '';
    if (!chosen) return;
    busy(true);
    say(words.reading);
    let read;
    let mine;
    try {
      const file = await import('./records_file.js');
      read = await file.readRecordsFile(calls, childId, chosen, chosen.name, panel.defaultSet, panel.today());
      mine = new Map((await records.all()).map((v: SavedVisit) => [v.id, v]));
    } catch (e) {
      read?.close();
      say(words.notMerged + message(e));
      busy(false);
      return;
    }
    const done = read;
    if (!done.children.length) {
      say(done.nothing());
      done.close();
      busy(false);
      return;
    }
    const mergeDetails = (await import('./records_file.js')).mergeDetailsBy(ask);
    const merge = async (takeTheirs: boolean) => {
      try {
        const counts = await records.merge(done.children, done.visits, takeTheirs, mergeDetails);
        await panel.merged();
        say(done.report(counts));
      } catch (e) {
        say(`${words.notMerged}${message(e)}。${words.unchanged}`);
      } finally {
        done.close();
        busy(false);
      }
    };
    // A day both have with other measures: the parent says which to keep,
    // once for all of them.
    const differing = done.visits.filter((v) => mine.has(v.id) && !sameMeasures(mine.get(v.id)!, v)).length;
    if (!differing) return merge(false);
    say(ask('tv_differing_question', ['number'], [differing]),
        button(words.keepMine, () => void merge(false)), button(words.takeTheirs, () => void merge(true)));
  });
}
