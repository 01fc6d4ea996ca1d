// The page's side of the class worker: a roster handed over, the answer
// awaited. 取消 ends the worker there and then, whatever it is doing; the
// next request starts a new one (the module is then in the browser's
// cache, or the service worker's).
import type { ClassReply, ClassRequest, ClassResult } from './class_types.js';

// Why a request ended without an answer.
export class ClassCancelled extends Error {}
export class ClassFailed extends Error {}

type Pending = { resolve: (answer: string | ArrayBuffer) => void; reject: (e: Error) => void };

export class ClassClient {
  private worker?: Worker;
  private readonly pending = new Map<number, Pending>();
  private nextId = 1;

  constructor(private readonly workerUrl: URL) {}

  // The class as graded under `set` and `method`.
  async grade(bytes: ArrayBuffer, set: string, method: string, today: string): Promise<ClassResult> {
    return JSON.parse(await this.ask('class', bytes, set, method, today) as string) as ClassResult;
  }

  // The class's CSV file's bytes, as the desktop's export writes them;
  // empty when the roster could not be read as a whole.
  async csv(bytes: ArrayBuffer, set: string, method: string, today: string): Promise<ArrayBuffer> {
    return await this.ask('csv', bytes, set, method, today) as ArrayBuffer;
  }

  // Ends the work under way: every request waiting is rejected with ClassCancelled.
  cancel(): void {
    this.end(new ClassCancelled());
  }

  get busy(): boolean { return this.pending.size > 0; }

  private ask(kind: ClassRequest['kind'], bytes: ArrayBuffer, set: string, method: string,
              today: string): Promise<string | ArrayBuffer> {
    const worker = this.started();
    const id = this.nextId++;
    // The worker gets a copy of its own, moved rather than copied again; the
    // caller keeps the roster for the next set or method.
    const copy = bytes.slice(0);
    const request: ClassRequest = { id, kind, bytes: copy, set, method, today };
    return new Promise<string | ArrayBuffer>((resolve, reject) => {
      this.pending.set(id, { resolve, reject });
      worker.postMessage(request, [copy]);
    });
  }

  private started(): Worker {
    if (this.worker) return this.worker;
    const worker = new Worker(this.workerUrl, { type: 'module' });
    worker.addEventListener('message', (event: MessageEvent<ClassReply>) => {
      const reply = event.data;
      const waiting = this.pending.get(reply.id);
      if (!waiting) return;
      this.pending.delete(reply.id);
      if ('text' in reply) waiting.resolve(reply.text);
      else if ('file' in reply) waiting.resolve(reply.file);
      else waiting.reject(new ClassFailed());
    });
    // A worker that could not be fetched or died fails what waits on it.
    worker.addEventListener('error', () => this.end(new ClassFailed()));
    this.worker = worker;
    return worker;
  }

  private end(reason: Error): void {
    this.worker?.terminate();
    this.worker = undefined;
    const waiting = [...this.pending.values()];
    this.pending.clear();
    for (const p of waiting) p.reject(reason);
  }
}
