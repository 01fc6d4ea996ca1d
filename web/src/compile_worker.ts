// Compiles the core off the page's thread. The page's thread is busy with
// its first style and layout while this runs; the compiled module goes back
// to the page, which only instantiates it. Any failure is sent back as a
// text, and the page then compiles the core itself.
const worker = self as unknown as DedicatedWorkerGlobalScope;

WebAssembly.compileStreaming(fetch('tovrenal_core.wasm'))
  .then((module) => worker.postMessage(module), (e) => worker.postMessage(String(e)));

export {};
