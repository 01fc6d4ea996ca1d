// The class check's Web Worker: the class module (the roster readers, the
// class's grading, summary and export, compiled to WebAssembly) runs here,
// off the page's thread, so the page stays responsive and 取消 can end the
// work at once by ending the worker. Fetched only when the class view is
// first opened.
// @ts-ignore: the glue is generated and has no types
import createTovrenalClass from '../build/wasm/tovrenal_class.mjs';
import type { ClassReply, ClassRequest } from './class_types.js';

interface Glue {
  ccall(name: string, ret: string | null, types: string[], args: unknown[]): number;
  UTF8ToString(pointer: number): string;
  _malloc(size: number): number;
  _free(pointer: number): void;
  HEAPU8: Uint8Array;
}

const scope = self as unknown as DedicatedWorkerGlobalScope;
let glue: Promise<Glue> | undefined;

function answer(m: Glue, request: ClassRequest): string | ArrayBuffer | undefined {
  const size = request.bytes.byteLength;
  // A workbook holds zero bytes: the roster goes on the heap as bytes,
  // with its length, never as a C string.
  const at = m._malloc(Math.max(size, 1));
  if (at === 0) return undefined;
  m.HEAPU8.set(new Uint8Array(request.bytes), at);
  if (request.kind === 'csv') {
    // The file's bytes as they are: a text decoder would drop its byte-order mark.
    const length = m._malloc(4);
    const pointer = m.ccall('tv_class_csv', 'number', ['number', 'number', 'string', 'string', 'string', 'number'],
                            [at, size, request.set, request.method, request.today, length]);
    m._free(at);
    const fileSize = new Uint32Array(m.HEAPU8.buffer, length, 1)[0];
    m._free(length);
    if (pointer === 0) return undefined;
    const file = new ArrayBuffer(fileSize);
    new Uint8Array(file).set(m.HEAPU8.subarray(pointer, pointer + fileSize));
    m.ccall('tv_free', null, ['number'], [pointer]);
    return file;
  }
  const pointer = m.ccall('tv_class', 'number', ['number', 'number', 'string', 'string', 'string'],
                          [at, size, request.set, request.method, request.today]);
  m._free(at);
  if (pointer === 0) return undefined;
  const text = m.UTF8ToString(pointer);
  m.ccall('tv_free', null, ['number'], [pointer]);
  return text;
}

scope.addEventListener('message', (event: MessageEvent<ClassRequest>) => {
  const request = event.data;
  const reply = (r: ClassReply) => scope.postMessage(r);
  glue ??= createTovrenalClass() as Promise<Glue>;
  glue.then((m) => {
    const answered = answer(m, request);
    if (answered === undefined) reply({ id: request.id, failed: true });
    else if (typeof answered === 'string') reply({ id: request.id, text: answered });
    else scope.postMessage({ id: request.id, file: answered } satisfies ClassReply, [answered]);
  }).catch(() => {
    // A module that aborted (out of memory) is not used again.
    glue = undefined;
    reply({ id: request.id, failed: true });
  });
});
