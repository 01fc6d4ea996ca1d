// The WebAssembly core gives the very bytes the native tovrenal-assess gives
// for the same children: every set of the registry, both methods where a set
// has two, CSV and JSON Lines, messages and counts alike.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { loadCore, localToday, webDir } from './wasm_core.mjs';
import { rosterCsv } from './children.mjs';

const native = process.env.TOVRENAL_ASSESS ?? path.join(webDir, '..', 'build', 'cli', 'tovrenal-assess');
const children = Number(process.env.TOVRENAL_CHILDREN ?? 20000);

const cases = [
  { set: '1995', method: 'sd' },
  { set: 'who', method: 'sd' },
  { set: 'wst423', method: 'sd' },
  { set: 'wst423', method: 'percentiles' },
];

test('the wasm batch writes what the native tool writes', { skip: !fs.existsSync(native) && `no ${native}` }, async (t) => {
  const core = await loadCore();
  const csv = rosterCsv(children, 20240607);
  const input = path.join(fs.mkdtempSync('/tmp/tovrenal-web-'), 'children.csv');
  fs.writeFileSync(input, csv);
  // Every set the registry has is compared.
  assert.deepEqual([...new Set(cases.map((c) => c.set))], core.catalogue().sets.map((s) => s.key));
  for (const { set, method } of cases) {
    for (const format of ['csv', 'json']) {
      await t.test(`${set} ${method} ${format}`, () => {
        const today = localToday();
        const out = spawnSync(native, ['-r', set, '-m', method, '-f', format, input],
                              { maxBuffer: 1 << 30 });
        assert.equal(localToday(), today, 'the day changed during the run: run again');
        const wasm = core.batch(csv, { set, method, format, today });
        assert.ok(wasm.assessed > children * 0.9, 'most children are graded');
        assert.ok(wasm.bad > 0, 'the broken lines are reported');
        assert.equal(Buffer.compare(wasm.output, out.stdout), 0, 'the same output, byte for byte');
        const nativeReport = out.stderr.toString().replaceAll('tovrenal-assess: ', '');
        assert.equal(wasm.report, nativeReport, 'the same messages');
        assert.equal(out.status, wasm.bad > 0 ? 1 : 0);
      });
    }
  }
  fs.rmSync(path.dirname(input), { recursive: true });
});
