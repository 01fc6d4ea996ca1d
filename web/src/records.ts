// The children's visits kept in the browser (IndexedDB, this origin only):
// one entry per child and measurement day, as the desktop program keeps one
// visit a day. Every write is one IndexedDB transaction, whole or not at all.
import type { Entry } from './core.js';

// savedAt: when it was saved (UTC, YYYY-MM-DDTHH:MM:SSZ); visits saved
// before it was kept have none.
export interface SavedVisit extends Entry { id: string; set: string; savedAt?: string }

// What a merge of a records file did, counted as the desktop program counts.
export interface MergeCounts { childrenAdded: number; visitsAdded: number; same: number; kept: number; taken: number }

const MEASURES = ['weight', 'height', 'sitting', 'head', 'chest'] as const;
// Two visits' measures the same, as the numbers they read (an empty box is 0).
export function sameMeasures(a: Entry, b: Entry): boolean {
  return MEASURES.every((k) => Math.fround(Number(a[k] || 0)) === Math.fround(Number(b[k] || 0)));
}
function childOf(e: Entry): string {
  return JSON.stringify([e.name, e.sex, e.birth]);
}

export function savedNow(): string {
  return new Date().toISOString().replace(/\.\d+Z$/, 'Z');
}

const DB = 'tovrenal';
const STORE = 'visits';
// Version 2 adds each child's details (儿童资料), keyed as a visit's child is;
// the visits kept before stay as they were.
const VERSION = 2;
const CHILDREN = 'children';

// A child's details as the core read them from the form: gestation "31+6"
// ("" at term), the parents' heights in cm (null when unknown).
export interface KeptDetails { gestation: string; father: number | null; mother: number | null }
export interface ChildKey { name: string; sex: string; birth: string }
interface ChildRow extends ChildKey { id: string; details: KeptDetails }

export function childId(c: ChildKey): string {
  return JSON.stringify([c.name, c.sex, c.birth]);
}

// A visit's key: the child (name, sex, birth date) and the day.
export function visitId(e: Entry): string {
  return JSON.stringify([e.name, e.sex, e.birth, e.measured]);
}
function sameChild(a: ChildKey, b: ChildKey): boolean {
  return a.name === b.name && a.sex === b.sex && a.birth === b.birth;
}

function request<T>(r: IDBRequest<T>): Promise<T> {
  return new Promise((resolve, reject) => {
    r.onsuccess = () => resolve(r.result);
    r.onerror = () => reject(r.error);
  });
}

export class Records {
  private constructor(private readonly db: IDBDatabase) {}

  static async open(): Promise<Records> {
    const r = indexedDB.open(DB, VERSION);
    r.onupgradeneeded = () => {
      const db = r.result;
      if (!db.objectStoreNames.contains(STORE)) db.createObjectStore(STORE, { keyPath: 'id' });
      if (!db.objectStoreNames.contains(CHILDREN)) db.createObjectStore(CHILDREN, { keyPath: 'id' });
    };
    const db = await request(r);
    // Another tab's newer page upgrading the records is not held up by this one.
    db.onversionchange = () => db.close();
    return new Records(db);
  }

  private write(change: (store: IDBObjectStore) => void): Promise<void> {
    return this.writeBoth((visits) => change(visits));
  }

  // One transaction over the visits and the children's details.
  private async writeBoth(change: (visits: IDBObjectStore, children: IDBObjectStore) => void): Promise<void> {
    const tx = this.db.transaction([STORE, CHILDREN], 'readwrite');
    change(tx.objectStore(STORE), tx.objectStore(CHILDREN));
    await new Promise<void>((resolve, reject) => {
      tx.oncomplete = () => resolve();
      tx.onerror = () => reject(tx.error);
      tx.onabort = () => reject(tx.error);
    });
  }

  // Saves a visit; one already kept for that child and day is replaced.
  save(entry: Entry, set: string): Promise<void> {
    const visit: SavedVisit = { ...entry, id: visitId(entry), set, savedAt: savedNow() };
    return this.write((s) => s.put(visit));
  }

  // Every saved visit, of every child.
  all(): Promise<SavedVisit[]> {
    return request(this.db.transaction(STORE).objectStore(STORE).getAll() as IDBRequest<SavedVisit[]>);
  }

  // Adds the visits of a records file in one transaction: a visit on a day
  // the child has none is added; one with the same measures as the kept
  // visit of that day changes nothing; one with other measures replaces
  // it only when `takeTheirs`.
  async merge(incoming: SavedVisit[], takeTheirs: boolean): Promise<MergeCounts> {
    const counts: MergeCounts = { childrenAdded: 0, visitsAdded: 0, same: 0, kept: 0, taken: 0 };
    await this.write((store) => {
      const all = store.getAll() as IDBRequest<SavedVisit[]>;
      all.onsuccess = () => {
        const mine = new Map(all.result.map((v) => [v.id, v]));
        const children = new Set(all.result.map(childOf));
        for (const v of incoming) {
          const kept = mine.get(v.id);
          if (kept && sameMeasures(kept, v)) {
            ++counts.same;
            continue;
          }
          if (kept && !takeTheirs) {
            ++counts.kept;
            continue;
          }
          if (kept) ++counts.taken;
          else ++counts.visitsAdded;
          if (!children.has(childOf(v))) {
            children.add(childOf(v));
            ++counts.childrenAdded;
          }
          store.put(v);
          mine.set(v.id, v);
        }
      };
    });
    return counts;
  }

  remove(id: string): Promise<void> {
    return this.write((s) => s.delete(id));
  }

  // A visit mended: the one kept as `id` replaced by `entry`, in one
  // transaction (its day may have changed, and with it its key).
  replace(id: string, entry: Entry, set: string): Promise<void> {
    const visit: SavedVisit = { ...entry, id: visitId(entry), set, savedAt: savedNow() };
    return this.write((s) => {
      s.delete(id);
      s.put(visit);
    });
  }

  // Every child's details that were entered.
  async allDetails(): Promise<Map<string, KeptDetails>> {
    const rows = await request(this.db.transaction(CHILDREN).objectStore(CHILDREN).getAll() as IDBRequest<ChildRow[]>);
    return new Map(rows.map((r) => [r.id, r.details]));
  }

  async detailsOf(child: ChildKey): Promise<KeptDetails | undefined> {
    const row = await request(this.db.transaction(CHILDREN).objectStore(CHILDREN).get(childId(child)) as IDBRequest<ChildRow | undefined>);
    return row?.details;
  }

  saveDetails(child: ChildKey, details: KeptDetails): Promise<void> {
    const row: ChildRow = { id: childId(child), name: child.name, sex: child.sex, birth: child.birth, details };
    return this.writeBoth((_, children) => children.put(row));
  }

  // A child with every visit and its details, in one transaction.
  removeChild(child: ChildKey): Promise<void> {
    return this.writeBoth((visits, children) => {
      const all = visits.getAll() as IDBRequest<SavedVisit[]>;
      all.onsuccess = () => {
        for (const v of all.result) if (sameChild(v, child)) visits.delete(v.id);
      };
      children.delete(childId(child));
    });
  }

  // The child's visits, oldest first.
  async visitsOf(child: ChildKey): Promise<SavedVisit[]> {
    const all = await request(this.db.transaction(STORE).objectStore(STORE).getAll() as IDBRequest<SavedVisit[]>);
    return all.filter((v) => sameChild(v, child)).sort((a, b) => a.measured.localeCompare(b.measured));
  }
}
