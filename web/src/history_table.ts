// A child's history drawn as a table: the columns and cells the core gives,
// in its order; the date stays in view while the table scrolls sideways in
// its own box. A grade shows its colour and, when it fell, the mark and
// the reason (the cell's tip). A row is chosen with a tap, Enter or Space.
import type { HistoryAnswer } from './family_core.js';

export function renderHistory(table: HTMLTableElement, answer: HistoryAnswer, idOf: (date: string) => string | undefined,
                              choose: (id: string) => void) {
  const headRow = document.createElement('tr');
  answer.heads.forEach((words, i) => {
    const th = document.createElement('th');
    th.scope = 'col';
    th.textContent = words;
    if (i === 0) th.className = 'date';
    headRow.appendChild(th);
  });
  table.tHead!.replaceChildren(headRow);
  const body = table.tBodies[0];
  const rows = answer.rows.map((row) => {
    const tr = document.createElement('tr');
    const id = idOf(row.date);
    if (id) tr.dataset.id = id;
    tr.tabIndex = 0;
    row.cells.forEach((cell, i) => {
      const c = document.createElement(i === 0 ? 'th' : 'td');
      if (i === 0) {
        (c as HTMLTableCellElement).scope = 'row';
        c.className = 'date';
      }
      if (cell.tip) c.title = cell.tip;
      if (cell.colour) {
        const chip = document.createElement('span');
        chip.className = 'chip';
        chip.style.backgroundColor = cell.colour;
        chip.setAttribute('aria-hidden', 'true');
        const word = document.createElement('span');
        word.textContent = cell.text;
        c.append(chip, word);
        c.classList.add('grade');
      } else {
        c.textContent = cell.text;
      }
      if (cell.fell) c.classList.add('fell');
      tr.appendChild(c);
    });
    return tr;
  });
  body.replaceChildren(...rows);
  // One listener for every row (a child may have hundreds), set anew each time.
  const rowOf = (event: Event) => (event.target as Element).closest<HTMLTableRowElement>('tr[data-id]');
  body.onclick = (event) => {
    const tr = rowOf(event);
    if (tr) choose(tr.dataset.id!);
  };
  body.onkeydown = (event) => {
    const tr = rowOf(event);
    if (!tr || (event.key !== 'Enter' && event.key !== ' ')) return;
    event.preventDefault();
    choose(tr.dataset.id!);
  };
}
