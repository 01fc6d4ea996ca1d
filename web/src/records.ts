// The children's visits kept in the browser (IndexedDB, this origin only):
// one entry per child and measurement day, as the desktop program keeps one
// visit a day, and one entry per child with its optional details. Every
// write is one IndexedDB transaction, whole or not at all.
import type { Entry } from './core.js';

// savedAt: when it was saved (UTC, YYYY-MM-DDTHH:MM:SSZ); visits saved
// before it was kept have none.
export interface SavedVisit extends Entry { id: string; set: string; savedAt?: string }

// A child's details as the core reads them from the form and answers them
// from a file: gestation at birth "31+6" ("" when unknown, read as born at
// term), the parents' heights in cm (null when unknown).
export interface KeptDetails { gestation: string; father: number | null; mother: number | null }
// None known. (family.ts, a chunk of its own, keeps its copy: a value shared
// with the first load would split off a chunk the first load waits on.)
export const NO_DETAILS: KeptDetails = { gestation: '', father: null, mother: null };
export interface ChildKey { name: string; sex: string; birth: string }

// A child of the records, known by name, sex and birth date (its `id`),
// with its details.
export interface SavedChild extends ChildKey { id: string; details: KeptDetails }

// What a merge of a records file did, counted as the desktop program counts.
export interface MergeCounts {
  childrenAdded: number; visitsAdded: number; same: number; kept: number; taken: number; detailsDiffered: number;
}

// A child's details here merged with the file's, by the core's rule (a
// field empty here takes the file's; one that differs is kept as here).
export type MergeDetails = (mine: KeptDetails, theirs: KeptDetails) => { details: KeptDetails; differed: boolean };

const MEASURES = ['weight', 'height', 'sitting', 'head', 'chest'] as const;
// Two visits' measures the same, as the numbers they read (an empty box is 0).
export function sameMeasures(a: Entry, b: Entry): boolean {
  return MEASURES.every((k) => Math.fround(Number(a[k] || 0)) === Math.fround(Number(b[k] || 0)));
}

export function savedNow(): string {
  return new Date().toISOString().replace(/\.\d+Z$/, 'Z');
}

const DB = 'tovrenal';
const VISITS = 'visits';
const CHILDREN = 'children';
// 1: the visits; 2: the children, with their details.
const VERSION = 2;

// A visit's key: the child (name, sex, birth date) and the day.
export function visitId(e: Entry): string {
  return JSON.stringify([e.name, e.sex, e.birth, e.measured]);
}
// A child's key: name, sex and birth date.
export function childId(c: ChildKey): string {
  return JSON.stringify([c.name, c.sex, c.birth]);
}
function childOf(c: ChildKey, details: KeptDetails = NO_DETAILS): SavedChild {
  return { id: childId(c), name: c.name, sex: c.sex, birth: c.birth, details };
}
function sameChild(a: ChildKey, b: ChildKey): boolean {
  return a.name === b.name && a.sex === b.sex && a.birth === b.birth;
}
function hasDetails(d: KeptDetails): boolean {
  return d.gestation !== '' || d.father !== null || d.mother !== null;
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
    r.onupgradeneeded = (event) => {
      const db = r.result;
      if (event.oldVersion < 1) db.createObjectStore(VISITS, { keyPath: 'id' });
      if (event.oldVersion < 2) {
        // The children of the visits kept so far, without details; every
        // visit stays as it is.
        const children = db.createObjectStore(CHILDREN, { keyPath: 'id' });
        const visits = r.transaction!.objectStore(VISITS).getAll() as IDBRequest<SavedVisit[]>;
        visits.onsuccess = () => {
          for (const v of visits.result) children.put(childOf(v));
        };
      }
    };
    const db = await request(r);
    // Another tab's newer page upgrading the records is not held up by this one.
    db.onversionchange = () => db.close();
    return new Records(db);
  }

  private async write(stores: string[], change: (tx: IDBTransaction) => void): Promise<void> {
    const tx = this.db.transaction(stores, 'readwrite');
    change(tx);
    await new Promise<void>((resolve, reject) => {
      tx.oncomplete = () => resolve();
      tx.onerror = () => reject(tx.error);
      tx.onabort = () => reject(tx.error);
    });
  }

  // Saves a visit; one already kept for that child and day is replaced.
  // A child new to the records is added, without details.
  save(entry: Entry, set: string): Promise<void> {
    const visit: SavedVisit = { ...entry, id: visitId(entry), set, savedAt: savedNow() };
    return this.write([VISITS, CHILDREN], (tx) => {
      tx.objectStore(VISITS).put(visit);
      const children = tx.objectStore(CHILDREN);
      const known = children.getKey(childId(entry));
      known.onsuccess = () => {
        if (known.result === undefined) children.put(childOf(entry));
      };
    });
  }

  // Every saved visit, of every child.
  all(): Promise<SavedVisit[]> {
    return request(this.db.transaction(VISITS).objectStore(VISITS).getAll() as IDBRequest<SavedVisit[]>);
  }

  // Every child of the records, with its details.
  children(): Promise<SavedChild[]> {
    return request(this.db.transaction(CHILDREN).objectStore(CHILDREN).getAll() as IDBRequest<SavedChild[]>);
  }

  // Every child's details, by childId.
  async allDetails(): Promise<Map<string, KeptDetails>> {
    return new Map((await this.children()).map((c) => [c.id, c.details]));
  }

  // A child's details; undefined when the child is not kept.
  async detailsOf(child: ChildKey): Promise<KeptDetails | undefined> {
    const kept = await request(this.db.transaction(CHILDREN).objectStore(CHILDREN).get(childId(child)) as
                               IDBRequest<SavedChild | undefined>);
    return kept?.details;
  }

  // Keeps a child's details, replacing what was there (the child added if new).
  saveDetails(child: ChildKey, details: KeptDetails): Promise<void> {
    return this.write([CHILDREN], (tx) => tx.objectStore(CHILDREN).put(childOf(child, details)));
  }

  // A visit mended: the one kept as `id` replaced by `entry`, in one
  // transaction (its day may have changed, and with it its key).
  replace(id: string, entry: Entry, set: string): Promise<void> {
    const visit: SavedVisit = { ...entry, id: visitId(entry), set, savedAt: savedNow() };
    return this.write([VISITS], (tx) => {
      const visits = tx.objectStore(VISITS);
      visits.delete(id);
      visits.put(visit);
    });
  }

  // A child with every visit and its details, in one transaction.
  removeChild(child: ChildKey): Promise<void> {
    return this.write([VISITS, CHILDREN], (tx) => {
      const visits = tx.objectStore(VISITS);
      const all = visits.getAll() as IDBRequest<SavedVisit[]>;
      all.onsuccess = () => {
        for (const v of all.result) if (sameChild(v, child)) visits.delete(v.id);
      };
      tx.objectStore(CHILDREN).delete(childId(child));
    });
  }

  // Adds the children and visits of a records file in one transaction: a
  // child new here is added with the file's details; a child known here
  // takes the file's details into fields empty here (`mergeDetails`). A
  // visit on a day the child has none is added; one with the same measures
  // as the kept visit of that day changes nothing; one with other measures
  // replaces it only when `takeTheirs`.
  async merge(children: SavedChild[], incoming: SavedVisit[], takeTheirs: boolean,
              mergeDetails: MergeDetails): Promise<MergeCounts> {
    const counts: MergeCounts = { childrenAdded: 0, visitsAdded: 0, same: 0, kept: 0, taken: 0, detailsDiffered: 0 };
    await this.write([VISITS, CHILDREN], (tx) => {
      const visitStore = tx.objectStore(VISITS);
      const childStore = tx.objectStore(CHILDREN);
      // Read one after the other: a request's answer comes in the order asked.
      const allChildren = childStore.getAll() as IDBRequest<SavedChild[]>;
      allChildren.onsuccess = () => {
        const allVisits = visitStore.getAll() as IDBRequest<SavedVisit[]>;
        allVisits.onsuccess = () => {
          const known = new Map(allChildren.result.map((c) => [c.id, c]));
          // A visit's child kept before the children were is known too.
          for (const v of allVisits.result) if (!known.has(childId(v))) known.set(childId(v), childOf(v));
          const keep = (child: SavedChild, details: KeptDetails) => {
            const kept = childOf(child, details);
            childStore.put(kept);
            known.set(kept.id, kept);
          };
          for (const theirs of children) {
            const mine = known.get(theirs.id);
            if (!mine) {
              ++counts.childrenAdded;
              keep(theirs, theirs.details);
            } else if (hasDetails(theirs.details)) {
              const merged = mergeDetails(mine.details ?? NO_DETAILS, theirs.details);
              if (merged.differed) ++counts.detailsDiffered;
              keep(mine, merged.details);
            }
          }
          const mine = new Map(allVisits.result.map((v) => [v.id, v]));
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
            visitStore.put(v);
            mine.set(v.id, v);
          }
        };
      };
    });
    return counts;
  }

  remove(id: string): Promise<void> {
    return this.write([VISITS], (tx) => tx.objectStore(VISITS).delete(id));
  }

  // The child's visits, oldest first.
  async visitsOf(child: ChildKey): Promise<SavedVisit[]> {
    const all = await request(this.db.transaction(VISITS).objectStore(VISITS).getAll() as IDBRequest<SavedVisit[]>);
    return all.filter((v) => sameChild(v, child)).sort((a, b) => a.measured.localeCompare(b.measured));
  }
}
