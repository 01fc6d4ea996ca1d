// Where the page's boot script leaves the core it has compiled: a promise
// of the compiled module, or of undefined when it could not compile it.
// Set once, before the page's own script runs.
export const COMPILED_CORE = 'tovrenalCompiledCore';
export type CompiledCore = Promise<WebAssembly.Module | undefined>;

export function compiledCore(): CompiledCore {
  return (window as unknown as Record<string, CompiledCore | undefined>)[COMPILED_CORE] ?? Promise.resolve(undefined);
}
