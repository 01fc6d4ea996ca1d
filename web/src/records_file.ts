// The records file the desktop program keeps, opens and merges: written
// from the browser's records and read into them. SQLite's own WebAssembly
// build makes it the very same format; it is loaded only when a file is
// written or read (this module is its own chunk, beside sqlite3.wasm).
// A file read is untrusted: bounded in size, rows and time, opened so that
// nothing in it runs, and every row checked by the desktop merge's own
// checks (in the core) before any is kept.
import sqlite3InitModule from '@sqlite.org/sqlite-wasm';
import type { Entry } from './core.js';
import type { MergeCounts, SavedVisit } from './records.js';

// The core's entry points this module asks (Core.ask).
export type Ask = (name: string, types: string[], args: unknown[]) => string;

// Bounds past any family's records, as the desktop merge's (the file's
// size lower: a phone holds a family's records, not a town's).
export const LIMITS = { bytes: 64 << 20, children: 100_000, visits: 1_000_000, seconds: 60 };
// The longest text a row of ours holds (the desktop merge's bound too).
const LONGEST_ROW = 16 * 1024;

type Sqlite3 = Awaited<ReturnType<typeof sqlite3InitModule>>;
type Db = InstanceType<Sqlite3['oo1']['DB']>;
let loaded: Promise<Sqlite3> | undefined;
// Its notes go nowhere: the page says what happened in its own words.
const quiet = sqlite3InitModule as unknown as (module: object) => Promise<Sqlite3>;
const sqlite = () => (loaded ??= quiet({ print: () => {}, printErr: () => {} }));

// Why a file is not read: the message says so, in one sentence.
export class Refused extends Error {}

// ---- Writing -------------------------------------------------------------

export interface Written { bytes: Uint8Array; visits: number; children: number; left: string[] }

// The browser's visits as a records file of the desktop program's version:
// its tables made by the desktop's own SQL, each visit's grid texts those
// the desktop saves for that run. A visit the core cannot read again is
// left out and named in `left`.
// `now` stands for the saving time of visits kept before it was recorded.
export async function writeRecordsFile(ask: Ask, csvOf: (e: Entry) => string, visits: SavedVisit[],
                                       today: string, now: string): Promise<Written> {
  const sqlite3 = await sqlite();
  const db = new sqlite3.oo1.DB(':memory:', 'c');
  try {
    db.exec(ask('tv_records_schema', [], []));
    const children = new Map<string, number>();
    const left: string[] = [];
    let written = 0;
    db.exec('BEGIN');
    const addChild = db.prepare(`INSERT INTO children (name, sex, birth_year, birth_month, birth_day)
                                 VALUES (?, ?, ?, ?, ?)`);
    const addVisit = db.prepare(`INSERT INTO visits (child_id, visit_date, weight_kg, height_cm, sitting_height_cm,
                                   head_cm, chest_cm, age_years, age_months, shown, saved_at, reference)
                                 VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)`);
    try {
      for (const v of [...visits].sort((a, b) => a.name.localeCompare(b.name) || a.measured.localeCompare(b.measured))) {
        const row = JSON.parse(ask('tv_saved_visit', ['string', 'string', 'string'], [csvOf(v), v.set, today]));
        if (row.error) {
          left.push(`${v.name} ${v.measured}：${row.error}`);
          continue;
        }
        const key = JSON.stringify([row.name, row.sex, row.birthYear, row.birthMonth, row.birthDay]);
        let child = children.get(key);
        if (child === undefined) {
          addChild.bind([row.name, row.sex, row.birthYear, row.birthMonth, row.birthDay]).stepReset();
          child = Number(db.selectValue('SELECT last_insert_rowid()'));
          children.set(key, child);
        }
        addVisit.bind([child, row.date, ...row.measures.map(Number), row.ageYears, row.ageMonths, row.shown,
                       v.savedAt ?? now, row.reference]).stepReset();
        ++written;
      }
    } finally {
      addChild.finalize();
      addVisit.finalize();
    }
    db.exec('COMMIT');
    return { bytes: sqlite3.capi.sqlite3_js_db_export(db), visits: written, children: children.size, left };
  } finally {
    db.close();
  }
}


// ---- Reading -------------------------------------------------------------

export interface Read { visits: SavedVisit[]; children: number; refused: Map<string, number> }

// The visits of a records file, checked; a file that is not one (or past
// the bounds, or too slow to read) throws Refused saying why. `name` is the
// file's name as the user chose it; `set` the set its visits are graded
// under on the page (the desktop merge grades them again likewise).
export async function readRecordsFile(ask: Ask, file: Blob, name: string, set: string, today: string): Promise<Read> {
  const refuse = (why: string) => new Refused(`文件 ${name} ${why}当前档案没有被改动。`);
  if (file.size === 0) throw refuse('不是档案文件。');
  if (file.size > LIMITS.bytes)
    throw refuse(`有 ${Math.round(file.size / (1 << 20))} MB，超过档案文件可能的大小（${LIMITS.bytes >> 20} MB），没有读取。`);
  const bytes = new Uint8Array(await file.arrayBuffer());
  // A file written in write-ahead-log mode reads the same once its header
  // says otherwise; the desktop program closes its files with the log folded in.
  if (bytes.length >= 100 && new TextDecoder().decode(bytes.subarray(0, 16)) === 'SQLite format 3\0' &&
      bytes[18] === 2 && bytes[19] === 2) bytes[18] = bytes[19] = 1;
  const sqlite3 = await sqlite();
  const { capi, wasm } = sqlite3;
  const db = new sqlite3.oo1.DB(':memory:', 'c');
  const deadline = performance.now() + LIMITS.seconds * 1000;
  let timedOut = false;
  try {
    const data = wasm.allocFromTypedArray(bytes);
    const opened = capi.sqlite3_deserialize(db.pointer!, 'main', data, bytes.length, bytes.length,
                                            capi.SQLITE_DESERIALIZE_FREEONCLOSE | capi.SQLITE_DESERIALIZE_READONLY);
    if (opened !== capi.SQLITE_OK) throw refuse('无法打开。');
    capi.sqlite3_progress_handler(db.pointer!, 10_000, () => {
      timedOut = performance.now() > deadline;
      return timedOut ? 1 : 0;
    }, 0);
    // SQLite's own words are English: every failure is said in the page's.
    const failed = (e: unknown) => {
      if (e instanceof Refused) return e;
      if (timedOut || performance.now() > deadline) return refuse(`读取超过 ${LIMITS.seconds} 秒还没有读完，已停止。`);
      const code = (e as { resultCode?: number }).resultCode ?? 0;
      if ((code & 0xff) === capi.SQLITE_TOOBIG) return refuse('含有过长的内容，不是本程序写出的档案。');
      if ((code & 0xff) === capi.SQLITE_NOMEM) return new Refused(`内存不足，无法读取文件 ${name}。当前档案没有被改动。`);
      return refuse('不是本程序的档案文件，或已损坏。');
    };
    try {
      defend(sqlite3, db);
      return readChecked(ask, db, currentVersion(sqlite3, ask), refuse, set, today, () => performance.now() > deadline);
    } catch (e) {
      throw failed(e);
    }
  } finally {
    // The handler's slot in the function table is given back with it.
    if (db.pointer) capi.sqlite3_progress_handler(db.pointer, 0, 0, 0);
    db.close();
  }
}

// Opened so that nothing in the file runs and no read grows without bound.
function defend(sqlite3: Sqlite3, db: Db) {
  const { capi } = sqlite3;
  const p = db.pointer!;
  for (const [op, on] of [[capi.SQLITE_DBCONFIG_DEFENSIVE, 1], [capi.SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0],
                          [capi.SQLITE_DBCONFIG_ENABLE_TRIGGER, 0], [capi.SQLITE_DBCONFIG_ENABLE_VIEW, 0],
                          [capi.SQLITE_DBCONFIG_DQS_DML, 0], [capi.SQLITE_DBCONFIG_DQS_DDL, 0]] as const)
    capi.sqlite3_db_config(p, op, on, 0);
  for (const [limit, value] of [[capi.SQLITE_LIMIT_LENGTH, LONGEST_ROW], [capi.SQLITE_LIMIT_SQL_LENGTH, 8 * 1024],
                                [capi.SQLITE_LIMIT_EXPR_DEPTH, 16], [capi.SQLITE_LIMIT_COMPOUND_SELECT, 2],
                                [capi.SQLITE_LIMIT_VDBE_OP, 5000], [capi.SQLITE_LIMIT_FUNCTION_ARG, 8],
                                [capi.SQLITE_LIMIT_ATTACHED, 0], [capi.SQLITE_LIMIT_LIKE_PATTERN_LENGTH, 64],
                                [capi.SQLITE_LIMIT_VARIABLE_NUMBER, 8], [capi.SQLITE_LIMIT_TRIGGER_DEPTH, 1]] as const)
    capi.sqlite3_limit(p, limit, value);
  db.exec('PRAGMA temp_store = MEMORY; PRAGMA cache_size = -8192; PRAGMA cell_size_check = ON');
}

const utf8 = new TextDecoder('utf-8', { fatal: true });
// A text cell as the desktop reads one: absent unless it is text, and valid UTF-8.
function text(type: unknown, bytes: unknown): string | null {
  if (type !== 'text') return null;
  try {
    return utf8.decode((bytes as Uint8Array | null) ?? new Uint8Array());
  } catch {
    return null;
  }
}
// A number cell: NaN unless it holds an integer or a real.
function number(type: unknown, value: unknown): number {
  return type === 'integer' || type === 'real' ? Number(value) : NaN;
}
const has = (s: string | null) => (s === null ? 0 : 1);

function readChecked(ask: Ask, db: Db, ours: number, refuse: (why: string) => Refused, set: string, today: string,
                     late: () => boolean): Read {
  const version = Number(db.selectValue('PRAGMA user_version'));
  if (db.selectValue('PRAGMA quick_check') !== 'ok') throw refuse('已损坏。');
  if (version > ours) throw refuse(`由更新版本的程序写成（版本 ${version}），本程序不能读取它。`);
  if (version < 1) throw refuse('不是本程序的档案文件。');
  plainTables(db, refuse);
  const children = Number(db.selectValue('SELECT count(*) FROM children'));
  const visits = Number(db.selectValue('SELECT count(*) FROM visits'));
  if (children > LIMITS.children)
    throw refuse(`有 ${children} 名儿童，超过一份档案可能有的 ${LIMITS.children} 名，没有读取。`);
  if (visits > LIMITS.visits) throw refuse(`有 ${visits} 次测量，超过一份档案可能有的 ${LIMITS.visits} 次，没有读取。`);

  const refused = new Map<string, number>();
  const leave = (why: string) => refused.set(why, (refused.get(why) ?? 0) + 1);
  const tooLate = () => {
    if (late()) throw new Error('late');
  };
  // The file's child id: the child as the page keeps it, or null when left out.
  interface Child { name: string; sex: string; birthYear: number; birthMonth: number; birthDay: number; birth: string }
  const childOf = new Map<string, Child | null>();
  const known = new Map<string, Child>();
  db.exec({
    sql: `SELECT typeof(id), id, typeof(name), CAST(name AS BLOB), typeof(sex), CAST(sex AS BLOB),
                 typeof(birth_year), birth_year, typeof(birth_month), birth_month, typeof(birth_day), birth_day
          FROM children`,
    rowMode: 'array',
    callback: (r: unknown[]) => {
      tooLate();
      const cells = [text(r[2], r[3]), text(r[4], r[5]), number(r[6], r[7]), number(r[8], r[9]), number(r[10], r[11])] as const;
      const id = r[0] === 'integer' ? String(r[1]) : null;
      const why = ask('tv_child_refusal', ['string', 'number', 'string', 'number', 'number', 'number', 'number', 'string'],
                      [cells[0] ?? '', has(cells[0]), cells[1] ?? '', has(cells[1]), cells[2], cells[3], cells[4], today]);
      if (why) {
        leave(why);
        if (id !== null) childOf.set(id, null);
        return;
      }
      const pad = (n: number) => String(n).padStart(2, '0');
      const child: Child = { name: cells[0]!, sex: cells[1]!, birthYear: cells[2], birthMonth: cells[3], birthDay: cells[4],
                             birth: `${cells[2]}-${pad(cells[3])}-${pad(cells[4])}` };
      const key = JSON.stringify([child.name, child.sex, child.birth]);
      if (!known.has(key)) known.set(key, child);
      if (id !== null) childOf.set(id, known.get(key)!);
    },
  });

  const kept: SavedVisit[] = [];
  const days = new Set<string>();
  const withVisits = new Set<Child>();
  db.exec({
    sql: `SELECT typeof(child_id), child_id, typeof(visit_date), CAST(visit_date AS BLOB),
                 typeof(weight_kg), weight_kg, typeof(height_cm), height_cm, typeof(sitting_height_cm), sitting_height_cm,
                 typeof(head_cm), head_cm, typeof(chest_cm), chest_cm
          FROM visits`,
    rowMode: 'array',
    callback: (r: unknown[]) => {
      tooLate();
      const child = r[0] === 'integer' ? childOf.get(String(r[1])) : undefined;
      if (child === undefined) return void leave('测量所属的儿童不在文件中');
      if (child === null) return void leave('测量所属儿童的资料有误');
      const date = text(r[2], r[3]);
      const measures = [4, 6, 8, 10, 12].map((i) => number(r[i], r[i + 1]));
      const answer = JSON.parse(ask('tv_checked_visit',
        ['string', 'number', 'string', 'number', 'number', 'number', 'number', 'string', 'number',
         'number', 'number', 'number', 'number', 'number', 'string'],
        [child.name, 1, child.sex, 1, child.birthYear, child.birthMonth, child.birthDay, date ?? '', has(date),
         ...measures, today]));
      if (answer.reason) return void leave(answer.reason);
      const entry: Entry = { name: child.name, sex: child.sex, birth: child.birth, measured: answer.date,
                             weight: answer.measures[0], height: answer.measures[1], sitting: answer.measures[2],
                             head: answer.measures[3], chest: answer.measures[4] };
      const id = JSON.stringify([entry.name, entry.sex, entry.birth, entry.measured]);
      if (days.has(id)) return void leave('同一儿童同一天的测量重复（只取第一次）');
      days.add(id);
      withVisits.add(child);
      kept.push({ ...entry, id, set });
    },
  });
  return { visits: kept, children: withVisits.size, refused };
}

// The version of the records files this page writes (and reads up to).
function currentVersion(sqlite3: Sqlite3, ask: Ask): number {
  const db = new sqlite3.oo1.DB(':memory:', 'c');
  try {
    db.exec(ask('tv_records_schema', [], []));
    return Number(db.selectValue('PRAGMA user_version'));
  } finally {
    db.close();
  }
}

// Only tables of ours are read: a view, a trigger or a virtual table would
// run what the file says, and a computed column likewise.
function plainTables(db: Db, refuse: (why: string) => Refused) {
  let children = false;
  let visits = false;
  for (const [type, name, sql] of db.selectArrays('SELECT type, name, sql FROM sqlite_schema') as [string, string, string | null][]) {
    if (type === 'view' || type === 'trigger' || /^CREATE VIRTUAL/i.test(sql ?? ''))
      throw refuse('含有视图、触发器或虚拟表，不是本程序写出的档案，没有读取。');
    children ||= type === 'table' && name === 'children';
    visits ||= type === 'table' && name === 'visits';
  }
  const hasColumns = (table: string, wanted: string[]) => {
    const plain = new Set((db.selectArrays('SELECT name, hidden FROM pragma_table_xinfo(?)', [table]) as [string, number][])
      .filter(([, hidden]) => Number(hidden) === 0).map(([n]) => n));
    return wanted.every((c) => plain.has(c));
  };
  if (!children || !visits ||
      !hasColumns('children', ['id', 'name', 'sex', 'birth_year', 'birth_month', 'birth_day']) ||
      !hasColumns('visits', ['child_id', 'visit_date', 'weight_kg', 'height_cm', 'sitting_height_cm', 'head_cm', 'chest_cm']))
    throw refuse('不是本程序的档案文件（缺少所需的表格或列）。');
}

// ---- What the page says --------------------------------------------------

// The merge's report in the desktop program's words.
export function mergeReport(counts: MergeCounts, refused: Map<string, number>): string {
  let done = `合并完成：新增儿童 ${counts.childrenAdded} 名，新增测量 ${counts.visitsAdded} 次，两边相同的 ${counts.same} 次。`;
  if (counts.kept + counts.taken > 0)
    done += `\n同一天测量不同的 ${counts.kept + counts.taken} 次：保留本机的 ${counts.kept} 次，采用文件中的 ${counts.taken} 次。`;
  const rows = refusedText(refused);
  return rows ? `${done}\n${rows}` : done;
}

export function refusedText(refused: Map<string, number>): string {
  if (!refused.size) return '';
  const rows = [...refused.values()].reduce((a, b) => a + b, 0);
  return `文件中有 ${rows} 行有误，没有合并：` + [...refused].map(([why, n]) => `\n  ${why}：${n} 行`).join('');
}
