// The two buttons that move a family's records between the page and the
// desktop program: 导出档案 writes the browser's records as a records file,
// 合并档案 merges such a file into them. SQLite and the file code are
// fetched only when a button is pressed (the first grid never waits on
// them); the answer is said in the panel's status line.
import { entryCsv, type Core } from './core.js';
import { sameMeasures, savedNow, type Records, type SavedVisit } from './records.js';

const $ = <T extends HTMLElement>(id: string) => document.getElementById(id) as T;

interface Panel {
  core: Core;
  records: Records | undefined;
  defaultSet: string;
  today: () => string;
  merged: () => Promise<unknown>;  // the page shows the records again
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

export function setUpRecordsFile(panel: Panel) {
  const ask = panel.core.ask.bind(panel.core);
  const exportButton = $<HTMLButtonElement>('export');
  const mergeButton = $<HTMLButtonElement>('merge');
  const chooser = $<HTMLInputElement>('merge-file');
  // The buttons wait, disabled, until the records are open.
  if (!panel.records) return;
  exportButton.disabled = mergeButton.disabled = false;
  const records = panel.records;
  const busy = (on: boolean) => {
    exportButton.disabled = mergeButton.disabled = on;
  };

  exportButton.addEventListener('click', async () => {
    busy(true);
    try {
      const visits = await records.all();
      if (!visits.length) {
        say('还没有保存的结果，没有可以导出的档案。');
        return;
      }
      say('正在导出…');
      const file = await import('./records_file.js');
      const written = await file.writeRecordsFile(ask, entryCsv, visits, panel.today(), savedNow());
      const name = `tovrenal-档案-${panel.today()}.sqlite`;
      const link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob([written.bytes as Uint8Array<ArrayBuffer>], { type: 'application/vnd.sqlite3' }));
      link.download = name;
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 60_000);
      let words = `已导出 ${written.children} 名儿童的 ${written.visits} 次测量到 ${name}。`;
      if (written.left.length) words += `\n有 ${written.left.length} 次测量读不出，没有导出：\n` + written.left.join('\n');
      say(words);
    } catch (e) {
      say(`未导出：${e instanceof Error ? e.message : String(e)}`);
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
    say('正在读取文件…');
    let read;
    let file;
    let mine;
    try {
      file = await import('./records_file.js');
      read = await file.readRecordsFile(ask, chosen, chosen.name, panel.defaultSet, panel.today());
      mine = new Map((await records.all()).map((v: SavedVisit) => [v.id, v]));
    } catch (e) {
      say(`未合并：${e instanceof Error ? e.message : String(e)}`);
      busy(false);
      return;
    }
    if (!read.visits.length) {
      const rows = file.refusedText(read.refused);
      say('文件中没有可以合并的记录，当前档案没有被改动。' + (rows ? `\n${rows}` : ''));
      busy(false);
      return;
    }
    const incoming = read.visits;
    const report = file.mergeReport;
    const merge = async (takeTheirs: boolean) => {
      try {
        const counts = await records.merge(incoming, takeTheirs);
        await panel.merged();
        say(report(counts, read.refused));
      } catch (e) {
        say(`未合并：${e instanceof Error ? e.message : String(e)}。当前档案没有被改动。`);
      } finally {
        busy(false);
      }
    };
    // A day both have with other measures: the parent says which to keep,
    // once for all of them, as the desktop program asks.
    const differing = incoming.filter((v) => mine.has(v.id) && !sameMeasures(mine.get(v.id)!, v)).length;
    if (!differing) return merge(false);
    say(`文件中有 ${differing} 次测量与本机同一天但数值不同，要保留哪一次？`,
        button('保留本机的', () => void merge(false)), button('采用文件中的', () => void merge(true)));
  });
}
