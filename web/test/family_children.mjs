// One records file's worth of children for the family's tests: a baby born
// at 30+3 weeks (a visit before term, visits at its corrected age, then
// past it), a boy with both parents' heights, and a boy whose weight falls
// two grades between visits. Each visit: date, then weight, height, sitting
// height, head and chest as typed.
export const family = [
  { name: '早早', sex: '女', birth: '2023-01-10', weeks: '30', days: '3', father: '', mother: '',
    visits: [['2023-02-20', '1.9', '42', '', '30', ''], ['2023-04-15', '3.1', '49', '', '34', '33'],
             ['2023-08-01', '5.6', '60', '', '40', '40'], ['2024-01-20', '7.8', '70', '45', '44', '44'],
             ['2024-07-10', '9', '76', '48', '45', '46'], ['2025-03-02', '10.4', '83.5', '51', '46.5', '48']] },
  { name: '高高', sex: '男', birth: '2021-06-01', weeks: '', days: '', father: '178', mother: '163',
    visits: [['2022-06-05', '9.8', '76', '47', '46', '46.5'], ['2022-12-01', '11', '82.5', '50', '47', '48'],
             ['2023-06-10', '12.4', '88', '53', '48', '50'], ['2023-07-01', '12.5', '88.6', '53.2', '48', '50']] },
  { name: '平平', sex: '男', birth: '2022-03-05', weeks: '', days: '', father: '', mother: '',
    visits: [['2023-03-06', '10.6', '76', '46', '46', '47'], ['2023-07-10', '9.3', '79', '48', '46.5', '46'],
             ['2023-11-15', '9.6', '82', '49.5', '47', '47']] },
];

// The children as history_tool reads them: one visit a line, saved under `set`.
export function toolInput(children, set = '1995') {
  const lines = [];
  for (const c of children) {
    const gestation = c.weeks ? `${c.weeks}+${c.days || 0}` : '';
    for (const [date, ...measures] of c.visits)
      lines.push([c.name, c.sex, c.birth, date, ...measures, set, gestation, c.father, c.mother].join(','));
  }
  return lines.join('\n') + '\n';
}

// The cells of a CSV text (the history's export: a byte-order mark, CRLF,
// fields quoted where they must be).
export function csvRows(text) {
  const rows = [];
  let row = [];
  let field = '';
  let quoted = false;
  for (let i = text.charCodeAt(0) === 0xfeff ? 1 : 0; i < text.length; ++i) {
    const ch = text[i];
    if (quoted) {
      if (ch === '"' && text[i + 1] === '"') { field += '"'; ++i; } else if (ch === '"') quoted = false; else field += ch;
    } else if (ch === '"') quoted = true;
    else if (ch === ',') { row.push(field); field = ''; }
    else if (ch === '\r') continue;
    else if (ch === '\n') { row.push(field); rows.push(row); row = []; field = ''; }
    else field += ch;
  }
  return rows;
}

// The history's columns that the CSV export writes too, as the export
// names them; a z column's cell there is the z alone.
const SHARED = [['日期', '测量日期'], ['体重', '体重(kg)'], ['身高', '身高(cm)'], ['坐高', '坐高(cm)'], ['头围', '头围(cm)'],
                ['胸围', '胸围(cm)'], ['身高评价', '身高评价'], ['体重评价', '体重评价'], ['坐高评价', '坐高评价'],
                ['胸围评价', '胸围评价'], ['头围评价', '头围评价'], ['按身高之体重', '按身高之体重评价'],
                ['身高 z', '身高z值'], ['体重 z', '体重z值'], ['坐高 z', '坐高z值'], ['胸围 z', '胸围z值'], ['头围 z', '头围z值'],
                ['按身高之体重 z', '按身高之体重z值'], ['营养状况', '营养状况']];

// Where one child's history table (heads and rows of texts) and the CSV
// export's rows of that child say something different, each as a line.
export function differencesFromCsv(child, heads, rows, csv) {
  const [head, ...all] = csvRows(csv);
  const mine = all.filter((r) => r[0] === child.name);
  const out = [];
  if (mine.length !== rows.length) out.push(`${child.name}: ${rows.length} rows, the export ${mine.length}`);
  const at = (name) => head.indexOf(name);
  // A text a spreadsheet would run as a formula is exported behind a quote.
  const read = (cell) => (/^'[=+\-@]/.test(cell ?? '') ? cell.slice(1) : cell);
  rows.forEach((cells, r) => {
    const line = mine[r] ?? [];
    for (const [shown, exported] of SHARED) {
      const i = heads.indexOf(shown);
      if (i < 0 || at(exported) < 0) continue;
      let cell = cells[i];
      if (shown.endsWith('评价') || shown === '按身高之体重') cell = cell.replace(/↓$/, '');
      if (shown.endsWith(' z')) cell = cell.replace(/^约 /, '').split(' ')[0];
      if (cell !== read(line[at(exported)])) out.push(`${child.name} ${cells[0]} ${shown}: "${cell}", the export "${line[at(exported)]}"`);
    }
    // The age that graded: the export's 评价年龄 when a child has details.
    const graded = at('评价年龄') >= 0 ? line[at('评价年龄')] : undefined;
    const age = cells[heads.indexOf('年龄')];
    if (graded !== undefined) {
      const said = graded === '未到足月' ? '未到足月'
        : graded.startsWith('矫正 ') ? graded.replace(/^矫正 (\d+)岁(\d+)月$/, '$1 岁 $2 月（矫正）') : age;
      if (graded !== '实际' && said !== age) out.push(`${child.name} ${cells[0]} 年龄 "${age}", the export "${graded}"`);
      if (graded === '实际' && /矫正|未到/.test(age)) out.push(`${child.name} ${cells[0]} 年龄 "${age}", the export 实际`);
    }
  });
  return out;
}
