'use strict';
// Texts cut to a fixed byte budget keep the longest prefix of whole
// characters, the same in both hosts: the task database's fields (a task
// name, 255 bytes) and the engine's start record (the peer id, 63 bytes; the
// version, 255 bytes).
const { test, assert, veltro } = require('./harness');
const { tempDatabase, call, first } = require('./storage-support');
const { runWithDouble } = require('../engine_double/double_host');

const emoji = '\u{1F600}';  // 4 bytes of UTF-8, two UTF-16 units
const euro = '\u20ac';      // 3 bytes
const eAcute = '\u00e9';    // 2 bytes

// [text, what a 255-byte field keeps, what a 63-byte field keeps]
const cases = [
  ['ab' + emoji.repeat(100), 'ab' + emoji.repeat(63), 'ab' + emoji.repeat(15)],
  ['abc' + emoji.repeat(63), 'abc' + emoji.repeat(63), 'abc' + emoji.repeat(15)],
  ['a'.repeat(254) + emoji, 'a'.repeat(254), 'a'.repeat(63)],
  [emoji.repeat(64), emoji.repeat(63), emoji.repeat(15)],
  [eAcute.repeat(200), eAcute.repeat(127), eAcute.repeat(31)],
  ['x' + euro.repeat(100), 'x' + euro.repeat(84), 'x' + euro.repeat(20)],
  [euro + emoji.repeat(70), euro + emoji.repeat(63), euro + emoji.repeat(15)],
  ['short ' + emoji, 'short ' + emoji, 'short ' + emoji],
];

test('a task name is stored as the longest whole-character prefix that fits its field', async () => {
  const k = veltro.kernel;
  assert.deepStrictEqual(await call(k, 'initDataBase', tempDatabase()), [0]);
  cases.forEach((c, i) => k.insertTaskBase({ taskId: 1 + i, taskName: c[0] }));
  const tasks = await first(k, 'loadTaskBase');
  const names = {};
  for (const t of tasks) names[t.taskId] = t.taskName;
  cases.forEach((c, i) => {
    assert.strictEqual(names[1 + i], c[1], 'case ' + i + ': ' + Buffer.byteLength(names[1 + i]) + ' bytes kept');
  });
});

test('the engine start record keeps the longest whole-character prefix of each field', async () => {
  // One service start after the other: a start discards the ones waiting.
  const body = 'const cases = ' + JSON.stringify(cases.map((c) => c[0])) + ';\n' +
    'function next(i) {\n' +
    '  if (i === cases.length) return report(1);\n' +
    '  k.initDownloadSdk("a", "b", "c", cases[i], "", cases[i], () => next(i + 1));\n' +
    '}\n' +
    'next(0);';
  const run = runWithDouble({ body: body });
  assert.strictEqual(run.status, 0, run.stderr);
  const peers = run.calls.filter((c) => c.startsWith('QVInit ')).map((c) => / peer=(.*) config=/.exec(c)[1]);
  const versions = run.calls.filter((c) => c.startsWith('QVSetMiUiVersion ')).map((c) => c.slice(17));
  assert.deepStrictEqual(peers, cases.map((c) => c[2]));
  assert.deepStrictEqual(versions, cases.map((c) => c[1]));
});
