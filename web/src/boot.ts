// The first thing the page runs, from the top of its head, before the form
// is styled or laid out: it starts the core's compilation in a worker, so
// that it goes on beside the first layout instead of after it. The page's
// own script (a module, run only once the page is parsed) takes the
// compiled core from here, or undefined if there is none.
import { COMPILED_CORE, type CompiledCore } from './compiled_core.js';

const compiled: CompiledCore = new Promise((resolve) => {
  try {
    const worker = new Worker('compile_worker.js');
    worker.onmessage = (e: MessageEvent) => {
      resolve(e.data instanceof WebAssembly.Module ? e.data : undefined);
      worker.terminate();
    };
    worker.onerror = () => { resolve(undefined); worker.terminate(); };
  } catch {
    resolve(undefined);
  }
});
Object.defineProperty(window, COMPILED_CORE, { value: compiled });
