// The class module under node, for the tests and the benchmark: its bytes
// handed to the glue, the roster put on its heap as the page's worker puts it.
import fs from 'node:fs';
import path from 'node:path';
import { wasmDir } from './wasm_core.mjs';

export async function loadClassModule() {
  const { default: create } = await import(path.join(wasmDir, 'tovrenal_class.mjs'));
  const m = await create({ wasmBinary: fs.readFileSync(path.join(wasmDir, 'tovrenal_class.wasm')) });
  const ask = (entry, bytes, set, method, today) => {
    const at = m._malloc(Math.max(bytes.length, 1));
    m.HEAPU8.set(bytes, at);
    const pointer = m.ccall(entry, 'number', ['number', 'number', 'string', 'string', 'string'],
                            [at, bytes.length, set, method, today]);
    m._free(at);
    const text = m.UTF8ToString(pointer);
    m.ccall('tv_free', null, ['number'], [pointer]);
    return text;
  };
  // The CSV file's bytes, as the worker hands them to the page.
  const csv = (bytes, set, method, today) => {
    const at = m._malloc(Math.max(bytes.length, 1));
    m.HEAPU8.set(bytes, at);
    const length = m._malloc(4);
    const pointer = m.ccall('tv_class_csv', 'number', ['number', 'number', 'string', 'string', 'string', 'number'],
                            [at, bytes.length, set, method, today, length]);
    m._free(at);
    const size = new Uint32Array(m.HEAPU8.buffer, length, 1)[0];
    m._free(length);
    const file = Buffer.from(m.HEAPU8.slice(pointer, pointer + size));
    m.ccall('tv_free', null, ['number'], [pointer]);
    return file;
  };
  return {
    grade: (bytes, { set = '1995', method = 'sd', today }) => JSON.parse(ask('tv_class', bytes, set, method, today)),
    csv: (bytes, { set = '1995', method = 'sd', today }) => csv(bytes, set, method, today),
  };
}
