// The WebAssembly core under node, for the tests and the benchmark: the
// module's bytes are handed to the glue, which reads no file itself.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const webDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
export const wasmDir = process.env.TOVRENAL_WASM_DIR ?? path.join(webDir, 'build', 'wasm');

export async function loadCore() {
  const { default: createTovrenal } = await import(path.join(wasmDir, 'tovrenal_core.mjs'));
  const m = await createTovrenal({ wasmBinary: fs.readFileSync(path.join(wasmDir, 'tovrenal_core.wasm')) });
  const text = (pointer) => {
    const s = m.UTF8ToString(pointer);
    m.ccall('tv_free', null, ['number'], [pointer]);
    return s;
  };
  return {
    catalogue: () => JSON.parse(text(m.ccall('tv_catalogue', 'number', [], []))),
    // Any other entry point whose answer is a JSON text.
    ask: (name, types, args) => JSON.parse(text(m.ccall(name, 'number', types, args))),
    nameWarning: (name) => text(m.ccall('tv_name_warning', 'number', ['string'], [name])),
    run: (csv, set, method, whole, today, chart = 'height') =>
      JSON.parse(text(m.ccall('tv_run', 'number', ['string', 'string', 'string', 'string', 'number', 'string'],
                              [csv, set, method, chart, whole ? 1 : 0, today]))),
    // The batch of tovrenal-assess: what it writes on standard output, its
    // messages (one a line) and its counts.
    batch(csv, { set = '1995', method = 'sd', format = 'csv', rawText = false, today }) {
      // ccall's 'string' puts its argument on the stack, far too small for a
      // roster: the text goes on the heap.
      const size = m.lengthBytesUTF8(csv) + 1;
      const input = m._malloc(size);
      m.stringToUTF8(csv, input, size);
      const r = m.ccall('tv_batch', 'number', ['number', 'string', 'string', 'string', 'number', 'string'],
                        [input, set, method, format, rawText ? 1 : 0, today]);
      m._free(input);
      const outputAt = m.ccall('tv_batch_output', 'number', ['number'], [r]);
      const outputSize = m.ccall('tv_batch_output_size', 'number', ['number'], [r]);
      const result = {
        output: Buffer.from(m.HEAPU8.subarray(outputAt, outputAt + outputSize)),
        report: m.UTF8ToString(m.ccall('tv_batch_report', 'number', ['number'], [r])),
        headerError: m.UTF8ToString(m.ccall('tv_batch_header_error', 'number', ['number'], [r])),
        assessed: m.ccall('tv_batch_assessed', 'number', ['number'], [r]),
        bad: m.ccall('tv_batch_bad', 'number', ['number'], [r]),
      };
      m.ccall('tv_batch_free', null, ['number'], [r]);
      return result;
    },
  };
}

// Today on this machine's clock, as the native tool reads it.
export function localToday() {
  const d = new Date();
  const pad = (n) => String(n).padStart(2, '0');
  return `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
}
