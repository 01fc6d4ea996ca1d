// The first thing the page runs, from the top of its head, before the form
// is styled or laid out: it fetches the core and starts compiling it, so
// that the bytes stream in and compile while the page is parsed and laid
// out, instead of after (the page's own script, a module, runs only once
// the page is parsed). That script takes the compiled core from here; if
// there is none, it fetches and compiles the core itself.
import { COMPILED_CORE, type CompiledCore } from './compiled_core.js';

const compiled: CompiledCore = fetch('tovrenal_core.wasm')
  .then(async (response) => {
    if (!response.ok) return undefined;
    // A host that does not serve the file as application/wasm cannot have
    // it compiled as it streams in; it is then compiled once it is whole.
    if (response.headers.get('content-type')?.split(';')[0].trim() === 'application/wasm')
      return WebAssembly.compileStreaming(response);
    return WebAssembly.compile(await response.arrayBuffer());
  })
  .catch(() => undefined);
Object.defineProperty(window, COMPILED_CORE, { value: compiled });
