// The class module reads and grades a roster as the desktop's class window
// does: the same CSV file as the desktop's export writes (its tool in the
// native build), bad cells named, those who need attention first, and a
// file that is no roster refused with a sentence.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { webDir } from './wasm_core.mjs';
import { loadClassModule } from './class_core.mjs';
import { rosterCsv } from './children.mjs';

const tool = process.env.TOVRENAL_CLASS_TOOL ?? path.join(webDir, '..', 'build', 'tests', 'write_class_workbook');
const workbook = fs.readFileSync(path.join(webDir, '..', 'fuzz', 'corpus', 'xlsx', 'class.xlsx'));
// The day the native tool reads an empty measurement date as.
const today = '2024-09-01';

test('the class CSV is the desktop export\'s, byte for byte', { skip: !fs.existsSync(tool) && `no ${tool}` }, async (t) => {
  const m = await loadClassModule();
  const dir = fs.mkdtempSync('/tmp/tovrenal-class-');
  const rosters = {
    'a generated CSV roster': Buffer.from(rosterCsv(400, 20241214)),
    'the same with a byte-order mark and tabs': Buffer.from('\ufeff' + rosterCsv(100, 7).replaceAll(',', '\t')),
    'a workbook': workbook,
  };
  for (const [what, bytes] of Object.entries(rosters)) {
    for (const set of ['1995', 'who']) {
      await t.test(`${what}, ${set}`, () => {
        const input = path.join(dir, 'roster');
        fs.writeFileSync(input, bytes);
        const out = spawnSync(tool, [input, set, path.join(dir, 'out.xlsx'), path.join(dir, 'out.csv')]);
        assert.equal(out.status, 0, out.stderr.toString());
        const page = m.csv(bytes, { set, today });
        assert.equal(Buffer.compare(page, fs.readFileSync(path.join(dir, 'out.csv'))), 0, 'the same bytes');
      });
    }
  }
  fs.rmSync(dir, { recursive: true });
});

test('a workbook\'s bad cell is named, the rest of the class graded, attention first', async () => {
  const m = await loadClassModule();
  const c = m.grade(workbook, { set: 'who', today });
  assert.equal(c.error, undefined);
  assert.equal(c.workbook, true);
  assert.ok(c.children.length >= 3, 'the readable rows are graded');
  assert.deepEqual(c.bad.map((b) => b.place), ['第 5 行（E5）']);
  assert.equal(c.bad[0].name, '王五');
  assert.equal(c.headers.length, c.children[0].cells.length);
  assert.equal(c.summary.rows[0][1], String(c.children.length), 'the class row counts every graded child');
  assert.match(c.summary.definitions[0], /参考标准：/);

  const many = m.grade(Buffer.from(rosterCsv(400, 3)), { set: 'who', today });
  const flags = many.children.map((child) => child.attention);
  assert.ok(flags.includes(true) && flags.includes(false));
  assert.deepEqual(flags, [...flags].sort((a, b) => Number(b) - Number(a)), 'those who need attention first');
  assert.equal(many.attention, flags.filter(Boolean).length);
  const lines = (attention) => many.children.filter((child) => child.attention === attention).map((child) => child.line);
  for (const part of [lines(true), lines(false)]) assert.deepEqual(part, [...part].sort((a, b) => a - b), 'in the roster\'s order');
  const tinted = many.children.flatMap((child) => child.tints).filter(Boolean);
  assert.ok(tinted.length > 0 && tinted.every((t) => /^#[0-9a-f]{6}$/.test(t)));
});

test('a file that is no roster gets one sentence and no class', async () => {
  const m = await loadClassModule();
  const cases = [
    ['a zip of something else', Buffer.concat([Buffer.from('PK\x03\x04'), Buffer.alloc(200, 1)])],
    ['an empty file', Buffer.alloc(0)],
    ['a workbook cut short', workbook.subarray(0, workbook.length >> 1)],
  ];
  for (const [what, bytes] of cases) {
    const c = m.grade(bytes, { today });
    assert.ok(c.error && !c.error.includes('\n'), `${what}: ${c.error}`);
    assert.equal(c.children.length, 0, what);
    assert.equal(c.summary, undefined, what);
    assert.equal(m.csv(bytes, { today }).length, 0, what);
  }
});
