// Writes the reference sets into the built page's 参考标准 box, from the
// core's own catalogue: the page then shows its form without first calling
// into the core, whose first call compiles every function it reaches (at a
// quarter of the CPU the form was ready 30-70 ms sooner without it). Each
// option carries whether its set has printed tables, for the 评价方法 box.
// Usage: node tools/write_set_options.mjs <glue.mjs> <core.wasm> <page.html>
import fs from 'node:fs';
import path from 'node:path';

const [glue, wasm, page] = process.argv.slice(2);
const { default: createTovrenal } = await import(path.resolve(glue));
const m = await createTovrenal({ wasmBinary: fs.readFileSync(wasm) });
const pointer = m.ccall('tv_catalogue', 'number', [], []);
const { sets } = JSON.parse(m.UTF8ToString(pointer));
m.ccall('tv_free', null, ['number'], [pointer]);
if (!sets.length) throw new Error('the core names no reference set');

const escaped = (s) => s.replace(/[&<>"]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' })[c]);
const options = sets.map((s) => `<option value="${escaped(s.key)}" data-printed="${s.printed}">${escaped(s.name)}</option>`).join('');
const box = '<select id="set" name="set"></select>';
const html = fs.readFileSync(page, 'utf8');
if (!html.includes(box)) throw new Error(`${page} has no empty ${box}`);
fs.writeFileSync(page, html.replace(box, `<select id="set" name="set">${options}</select>`));
