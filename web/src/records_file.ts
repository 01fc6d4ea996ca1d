// The records file the desktop program keeps, opens and merges: written
// from the browser's records and read into them. SQLite's own WebAssembly
// build makes it the very same format; it is loaded only when a file is
// written or read (this module is its own chunk, beside sqlite3.wasm).
// A file read is untrusted: bounded in size, rows and time, opened so that
// nothing in it runs, and every row handed to the desktop merge's own
// reading (in the core) to be checked before any is kept. Every word said
// of a file is the core's.
import sqlite3InitModule from '@sqlite.org/sqlite-wasm';
import type { Entry } from './core.js';
import type { KeptDetails, MergeCounts, SavedChild, SavedVisit } from './records.js';

// The core's entry points this module asks (Core.ask), and those that
// answer a number (a reading's handle) or nothing.
export type Ask = (name: string, types: string[], args: unknown[]) => string;
export interface CoreCalls { ask: Ask; call: (name: string, ret: 'number' | null, types: string[], args: unknown[]) => number }
// How the browser's records key a child (records.ts's childId, handed in so
// that this chunk shares no code with the first load's).
export type ChildKey = (c: { name: string; sex: string; birth: string }) => string;

// How far a file is read, as the core bounds it (in bytes, rows, seconds).
interface Limits { bytes: number; children: number; visits: number; seconds: number }
// The longest text a row of ours holds (the desktop merge's bound too).
const LONGEST_ROW = 16 * 1024;

type Sqlite3 = Awaited<ReturnType<typeof sqlite3InitModule>>;
type Db = InstanceType<Sqlite3['oo1']['DB']>;
let loaded: Promise<Sqlite3> | undefined;
// Its notes go nowhere: the page says what happened in the core's words.
const quiet = sqlite3InitModule as unknown as (module: object) => Promise<Sqlite3>;
const sqlite = () => (loaded ??= quiet({ print: () => {}, printErr: () => {} }));

// Why a file is not read: the message says so, in one sentence.
export class Refused extends Error {}

// Details as the core's calls take them: the gestation as kept, NaN heights for unknown.
function detailArgs(d: KeptDetails | undefined): [string, number, number] {
  return [d?.gestation ?? '', d?.father ?? NaN, d?.mother ?? NaN];
}
const DETAIL_TYPES = ['string', 'number', 'number'];
// Details as the core answers them: the gestation as kept, heights as exact texts or null.
interface CoreDetails { gestation: string; father: string | null; mother: string | null }
function detailsOf(d: CoreDetails): KeptDetails {
  return {
    gestation: d.gestation,
    father: d.father === null ? null : Number(d.father),
    mother: d.mother === null ? null : Number(d.mother),
  };
}

// A child's details here merged with the file's, by the desktop merge's rule.
export function mergeDetailsBy(ask: Ask) {
  return (mine: KeptDetails, theirs: KeptDetails) => {
    const merged = JSON.parse(ask('tv_merged_details', [...DETAIL_TYPES, ...DETAIL_TYPES],
                                  [...detailArgs(mine), ...detailArgs(theirs)]));
    return { details: detailsOf(merged), differed: merged.differed as boolean };
  };
}

// ---- Writing -------------------------------------------------------------

// `said` is the core's account of it, a line each (what was written, then
// what was left out and why).
export interface Written { bytes: Uint8Array; visits: number; children: number; said: string }

// The browser's records as a records file of the desktop program's version:
// its tables made by the desktop's own SQL, each child with its details,
// each visit's grid texts those the desktop saves for that run. A child or
// a visit the core would not keep is left out and named.
// `now` stands for the saving time of visits kept before it was recorded.
export async function writeRecordsFile(ask: Ask, csvOf: (e: Entry) => string, childId: ChildKey, visits: SavedVisit[],
                                       kept: SavedChild[], file: string, today: string, now: string): Promise<Written> {
  const sqlite3 = await sqlite();
  const db = new sqlite3.oo1.DB(':memory:', 'c');
  try {
    db.exec(ask('tv_records_schema', [], []));
    const details = new Map(kept.map((c) => [c.id, c.details]));
    const children = new Map<string, number | null>();  // by childId: its row, or null when left out
    const leftVisits: string[] = [];
    const leftChildren: string[] = [];
    let written = 0;
    db.exec('BEGIN');
    const addChild = db.prepare(`INSERT INTO children (name, sex, birth_year, birth_month, birth_day,
                                   gestation_days, father_cm, mother_cm) VALUES (?, ?, ?, ?, ?, ?, ?, ?)`);
    const addVisit = db.prepare(`INSERT INTO visits (child_id, visit_date, weight_kg, height_cm, sitting_height_cm,
                                   head_cm, chest_cm, age_years, age_months, shown, saved_at, reference)
                                 VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)`);
    // The child's row, written once; null when the core would not keep it.
    const refusals = new Map<string, string>();
    const childRow = (c: { name: string; sex: string; birth: string }): number | null => {
      const id = childId(c);
      if (children.has(id)) return children.get(id)!;
      const row = JSON.parse(ask('tv_child_row', ['string', 'string', 'string', ...DETAIL_TYPES, 'string'],
                                 [c.name, c.sex, c.birth, ...detailArgs(details.get(id)), today]));
      let at: number | null = null;
      if (row.left) leftChildren.push(row.left);
      if (row.error) {
        refusals.set(id, row.error);
      } else {
        addChild.bind([row.name, row.sex, row.birthYear, row.birthMonth, row.birthDay, row.gestationDays,
                       row.fatherCm === null ? null : Number(row.fatherCm),
                       row.motherCm === null ? null : Number(row.motherCm)]).stepReset();
        at = Number(db.selectValue('SELECT last_insert_rowid()'));
      }
      children.set(id, at);
      return at;
    };
    try {
      for (const c of [...kept].sort((a, b) => a.name.localeCompare(b.name) || a.birth.localeCompare(b.birth))) childRow(c);
      for (const v of [...visits].sort((a, b) => a.name.localeCompare(b.name) || a.measured.localeCompare(b.measured))) {
        const row = JSON.parse(ask('tv_saved_visit', ['string', 'string', 'string', 'string'],
                                   [csvOf(v), v.set, detailArgs(details.get(childId(v)))[0], today]));
        if (row.error) {
          leftVisits.push(row.left);
          continue;
        }
        const child = childRow(v);
        if (child === null) {
          leftVisits.push(`${v.name} ${v.measured}：${refusals.get(childId(v))}`);
          continue;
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
    const rows = [...children.values()].filter((c) => c !== null).length;
    const words = JSON.parse(ask('tv_exported', ['number', 'number', 'string', 'number', 'number'],
                                 [rows, written, file, leftVisits.length, leftChildren.length]));
    const said = [words.done];
    if (leftVisits.length) said.push(words.visitsLeft, ...leftVisits);
    if (leftChildren.length) said.push(words.childrenLeft, ...leftChildren);
    return { bytes: sqlite3.capi.sqlite3_js_db_export(db), visits: written, children: rows, said: said.join('\n') };
  } finally {
    db.close();
  }
}


// ---- Reading -------------------------------------------------------------

// What a file holds, checked by the desktop merge's reading in the core,
// which is kept until `close` to word the merge's report.
export interface Read {
  children: SavedChild[];          // one per name, sex and birth date, with the file's details
  visits: SavedVisit[];            // one per child and day
  report: (counts: MergeCounts) => string;  // the summary, with the rows left out
  nothing: () => string;           // said when no child could be kept
  close: () => void;
}

// Why a file is not read, in the core's sentence: `why` a kind of refusal it names.
function refusal(ask: Ask, name: string, why: string, found = 0, limit = 0): Refused {
  return new Refused(ask('tv_file_refusal', ['string', 'string', 'number', 'number'], [name, why, found, limit]));
}

// The children and visits of a records file, checked; a file that is not
// one (or past the bounds, or too slow to read) throws Refused saying why.
// `name` is the file's name as the user chose it; `set` the set its visits
// are graded under on the page (the desktop merge grades them again likewise).
export async function readRecordsFile(core: CoreCalls, childId: ChildKey, file: Blob, name: string, set: string,
                                      today: string): Promise<Read> {
  const { ask } = core;
  const limits: Limits = JSON.parse(ask('tv_merge_limits', [], []));
  const refuse = (why: string, found = 0, limit = 0) => refusal(ask, name, why, found, limit);
  if (file.size === 0) throw refuse('not_a_file');
  if (file.size > limits.bytes) throw refuse('too_large', file.size, limits.bytes);
  const bytes = new Uint8Array(await file.arrayBuffer());
  // A file written in write-ahead-log mode reads the same once its header
  // says otherwise; the desktop program closes its files with the log folded in.
  if (bytes.length >= 100 && new TextDecoder().decode(bytes.subarray(0, 16)) === 'SQLite format 3\0' &&
      bytes[18] === 2 && bytes[19] === 2) bytes[18] = bytes[19] = 1;
  const sqlite3 = await sqlite();
  const { capi, wasm } = sqlite3;
  const db = new sqlite3.oo1.DB(':memory:', 'c');
  const deadline = performance.now() + limits.seconds * 1000;
  let timedOut = false;
  try {
    const data = wasm.allocFromTypedArray(bytes);
    const opened = capi.sqlite3_deserialize(db.pointer!, 'main', data, bytes.length, bytes.length,
                                            capi.SQLITE_DESERIALIZE_FREEONCLOSE | capi.SQLITE_DESERIALIZE_READONLY);
    if (opened !== capi.SQLITE_OK) throw refuse('cannot_open');
    capi.sqlite3_progress_handler(db.pointer!, 10_000, () => {
      timedOut = performance.now() > deadline;
      return timedOut ? 1 : 0;
    }, 0);
    // SQLite's own words are English: every failure is said in the core's.
    const failed = (e: unknown) => {
      if (e instanceof Refused) return e;
      if (timedOut || performance.now() > deadline) return refuse('too_slow', 0, limits.seconds);
      const code = (e as { resultCode?: number }).resultCode ?? 0;
      if ((code & 0xff) === capi.SQLITE_TOOBIG) return refuse('too_long_content');
      if ((code & 0xff) === capi.SQLITE_NOMEM) return refuse('out_of_memory');
      return refuse('unreadable');
    };
    const reading = core.call('tv_reading_new', 'number', ['string'], [today]);
    try {
      defend(sqlite3, db);
      return readChecked(core, childId, reading, db, currentVersion(sqlite3, ask), limits, refuse, set,
                         () => performance.now() > deadline);
    } catch (e) {
      core.call('tv_reading_free', null, ['number'], [reading]);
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

function readChecked(core: CoreCalls, childId: ChildKey, reading: number, db: Db, ours: number, limits: Limits,
                     refuse: (why: string, found?: number, limit?: number) => Refused, set: string,
                     late: () => boolean): Read {
  const version = Number(db.selectValue('PRAGMA user_version'));
  if (db.selectValue('PRAGMA quick_check') !== 'ok') throw refuse('damaged');
  if (version > ours) throw refuse('newer', version);
  if (version < 1) throw refuse('not_ours');
  const withDetails = plainTables(db, refuse) && version >= 4;
  const children = Number(db.selectValue('SELECT count(*) FROM children'));
  const visits = Number(db.selectValue('SELECT count(*) FROM visits'));
  if (children > limits.children) throw refuse('too_many_children', children, limits.children);
  if (visits > limits.visits) throw refuse('too_many_visits', visits, limits.visits);

  const tooLate = () => {
    if (late()) throw new Error('late');
  };
  // A row's id cell as the core takes it: its decimal text, '' when it holds no integer.
  const id = (type: unknown, value: unknown) => (type === 'integer' ? String(value) : '');
  // Read in the tables' own order, as the desktop merge reads them.
  db.exec({
    sql: `SELECT typeof(id), id, typeof(name), CAST(name AS BLOB), typeof(sex), CAST(sex AS BLOB),
                 typeof(birth_year), birth_year, typeof(birth_month), birth_month, typeof(birth_day), birth_day
                 ${withDetails ? ', typeof(gestation_days), gestation_days, typeof(father_cm), father_cm, typeof(mother_cm), mother_cm' : ''}
          FROM children`,
    rowMode: 'array',
    callback: (r: unknown[]) => {
      tooLate();
      const name = text(r[2], r[3]);
      const sex = text(r[4], r[5]);
      const detail = (i: number) => [r[i] === 'null' ? 1 : 0, number(r[i], r[i + 1])];
      core.call('tv_reading_child', null,
                ['number', 'string', 'string', 'number', 'string', 'number', 'number', 'number', 'number', 'number',
                 'number', 'number', 'number', 'number', 'number', 'number'],
                [reading, id(r[0], r[1]), name ?? '', has(name), sex ?? '', has(sex), number(r[6], r[7]), number(r[8], r[9]),
                 number(r[10], r[11]), withDetails ? 1 : 0,
                 ...(withDetails ? [...detail(12), ...detail(14), ...detail(16)] : [1, NaN, 1, NaN, 1, NaN])]);
    },
  });
  db.exec({
    sql: `SELECT typeof(child_id), child_id, typeof(visit_date), CAST(visit_date AS BLOB),
                 typeof(weight_kg), weight_kg, typeof(height_cm), height_cm, typeof(sitting_height_cm), sitting_height_cm,
                 typeof(head_cm), head_cm, typeof(chest_cm), chest_cm
          FROM visits`,
    rowMode: 'array',
    callback: (r: unknown[]) => {
      tooLate();
      const date = text(r[2], r[3]);
      core.call('tv_reading_visit', null,
                ['number', 'string', 'string', 'number', 'number', 'number', 'number', 'number', 'number'],
                [reading, id(r[0], r[1]), date ?? '', has(date), ...[4, 6, 8, 10, 12].map((i) => number(r[i], r[i + 1]))]);
    },
  });

  const { ask } = core;
  const read = JSON.parse(ask('tv_reading_json', ['number'], [reading]));
  const kept: SavedChild[] = read.children.map((c: { name: string; sex: string; birth: string } & CoreDetails) =>
    ({ id: childId(c), name: c.name, sex: c.sex, birth: c.birth, details: detailsOf(c) }));
  const found: SavedVisit[] = read.visits.map((v: { child: number; date: string; measures: string[] }) => {
    const child = kept[v.child];
    const entry: Entry = { name: child.name, sex: child.sex, birth: child.birth, measured: v.date,
                           weight: v.measures[0], height: v.measures[1], sitting: v.measures[2],
                           head: v.measures[3], chest: v.measures[4] };
    return { ...entry, id: JSON.stringify([entry.name, entry.sex, entry.birth, entry.measured]), set };
  });
  return {
    children: kept,
    visits: found,
    report: (c) => ask('tv_reading_report', ['number', 'number', 'number', 'number', 'number', 'number', 'number'],
                       [reading, c.childrenAdded, c.visitsAdded, c.same, c.kept, c.taken, c.detailsDiffered]),
    nothing: () => ask('tv_reading_nothing', ['number'], [reading]),
    close: () => core.call('tv_reading_free', null, ['number'], [reading]),
  };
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
// run what the file says, and a computed column likewise. True when the
// children's table holds the details too.
function plainTables(db: Db, refuse: (why: string) => Refused): boolean {
  let children = false;
  let visits = false;
  for (const [type, name, sql] of db.selectArrays('SELECT type, name, sql FROM sqlite_schema') as [string, string, string | null][]) {
    if (type === 'view' || type === 'trigger' || /^CREATE VIRTUAL/i.test(sql ?? '')) throw refuse('runs_code');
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
    throw refuse('missing_tables');
  // A file of version 4 on also holds each child's details.
  return hasColumns('children', ['gestation_days', 'father_cm', 'mother_cm']);
}
