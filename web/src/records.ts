// The children's visits kept in the browser (IndexedDB, this origin only):
// one entry per child and measurement day, as the desktop program keeps one
// visit a day. Every write is one IndexedDB transaction, whole or not at all.
import type { Entry } from './core.js';

export interface SavedVisit extends Entry { id: string; set: string }

const DB = 'tovrenal';
const STORE = 'visits';

// A visit's key: the child (name, sex, birth date) and the day.
export function visitId(e: Entry): string {
  return JSON.stringify([e.name, e.sex, e.birth, e.measured]);
}
function sameChild(a: Entry, b: Entry): boolean {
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
    const r = indexedDB.open(DB, 1);
    r.onupgradeneeded = () => r.result.createObjectStore(STORE, { keyPath: 'id' });
    return new Records(await request(r));
  }

  private async write(change: (store: IDBObjectStore) => void): Promise<void> {
    const tx = this.db.transaction(STORE, 'readwrite');
    change(tx.objectStore(STORE));
    await new Promise<void>((resolve, reject) => {
      tx.oncomplete = () => resolve();
      tx.onerror = () => reject(tx.error);
      tx.onabort = () => reject(tx.error);
    });
  }

  // Saves a visit; one already kept for that child and day is replaced.
  save(entry: Entry, set: string): Promise<void> {
    const visit: SavedVisit = { ...entry, id: visitId(entry), set };
    return this.write((s) => s.put(visit));
  }

  remove(id: string): Promise<void> {
    return this.write((s) => s.delete(id));
  }

  // The child's visits, oldest first.
  async visitsOf(child: Entry): Promise<SavedVisit[]> {
    const all = await request(this.db.transaction(STORE).objectStore(STORE).getAll() as IDBRequest<SavedVisit[]>);
    return all.filter((v) => sameChild(v, child)).sort((a, b) => a.measured.localeCompare(b.measured));
  }
}
