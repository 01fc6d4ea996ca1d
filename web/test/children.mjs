// Generated rosters: children of both sexes at every age under seven and a
// few older, measures spread about what children of that age measure, and
// a share of blank, odd and broken fields, all from a seeded generator so a
// failure can be run again.

// mulberry32: small, fast, and the same sequence on every machine.
export function generator(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const pad = (n) => String(n).padStart(2, '0');
const iso = (d) => `${d.getUTCFullYear()}-${pad(d.getUTCMonth() + 1)}-${pad(d.getUTCDate())}`;

// A CSV field as a spreadsheet writes it.
export function csvField(s) {
  return /[",\r\n]/.test(s) ? `"${s.replaceAll('"', '""')}"` : s;
}

const names = ['小明', '王芳', '李雷', '韩梅梅', 'Zoë', '张 三', '=1+1', '+86', '-x', '@home', '"引号"', 'a,b',
               '<img src=x onerror=alert(1)>', '欧阳娜娜', '', '  空格  ', '行\n换', 'Tab\there'];

export function rosterCsv(count, seed) {
  const random = generator(seed);
  const pick = (list) => list[Math.floor(random() * list.length)];
  const normal = () => {
    // Box-Muller: measures spread as a population's do.
    const u = 1 - random();
    const v = random();
    return Math.sqrt(-2 * Math.log(u)) * Math.cos(2 * Math.PI * v);
  };
  const lines = ['name,sex,birth_date,measurement_date,weight_kg,height_cm,sitting_height_cm,head_cm,chest_cm'];
  const measuredFrom = Date.UTC(2020, 0, 1);
  for (let i = 0; i < count; ++i) {
    const measured = new Date(measuredFrom + Math.floor(random() * 5 * 365) * 86400000);
    const ageDays = random() < 0.97 ? Math.floor(random() * 7 * 365.25) : Math.floor(7 * 365.25 + random() * 900);
    const born = new Date(measured.getTime() - ageDays * 86400000);
    const years = ageDays / 365.25;
    const boy = random() < 0.5;
    const height = 50 + 25 * Math.min(years, 1) + 11 * Math.max(0, Math.min(years, 2) - 1) + 6.5 * Math.max(0, years - 2);
    const weight = 3.3 + 6.5 * Math.min(years, 1) + 2.3 * Math.max(0, Math.min(years, 2) - 1) + 2 * Math.max(0, years - 2);
    const head = 34 + 12 * Math.min(years, 1) + 2 * Math.max(0, Math.min(years, 3) - 1) + 0.5 * Math.max(0, years - 3);
    const measure = (mean, spread, decimals) => (mean * (1 + spread * normal())).toFixed(decimals);
    const fields = [
      random() < 0.9 ? `孩子${i}` : pick(names),
      random() < 0.995 ? (boy ? '男' : '女') : pick(['', 'M', '男 ', 'x']),
      iso(born),
      random() < 0.98 ? iso(measured) : '',
      measure(weight, 0.12, pick([1, 1, 1, 2, 0, 3, 5])),
      measure(height, 0.045, 1),
      measure(height * (years < 3 ? 0.64 : 0.57), 0.05, 1),
      measure(head, 0.035, 1),
      measure(head * (years < 1 ? 0.98 : 1.05), 0.06, 1),
    ];
    // Blank, odd and broken fields, as real rosters have them.
    const r = random();
    if (r < 0.03) fields[4 + Math.floor(random() * 5)] = '';
    else if (r < 0.04) fields[4 + Math.floor(random() * 5)] = pick(['abc', '-1', '１２．５', '1e3', '12,5', '∞', '0', '999.9', '.5', '0.00005', '12345678', '0.000123456']);
    else if (r < 0.045) fields[2] = pick(['2020-02-30', '20200101', '', '2031-01-01', '2019-13-01']);
    else if (r < 0.05) fields[3] = pick(['2019-02-29', 'yesterday']);
    else if (r < 0.052) fields.length = 5;  // a short line
    lines.push(fields.map(csvField).join(','));
  }
  return lines.join('\n') + '\n';
}
