'use strict';
// The harness's fixture functions: before and after run around a file's
// tests whatever their outcome, are never counted as tests, and a failure
// in either fails the file.  Each case runs a small test file in a child of
// this host.
const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { test, assert } = require('./harness');

// Runs a test file made of `body` (with test, before, after and assert in
// scope); returns its exit status and output lines.
function runFile(body) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'veltro-harness-'));
  const file = path.join(dir, 'case.test.js');
  fs.writeFileSync(file, "'use strict';\n" +
    'const { test, before, after, assert } = require(' + JSON.stringify(path.join(__dirname, 'harness')) + ');\n' +
    body);
  const r = childProcess.spawnSync(process.execPath, [file], { encoding: 'utf8', timeout: 30000 });
  fs.unlinkSync(file);
  fs.rmdirSync(dir);
  return { status: r.status, lines: r.stdout.split('\n').filter((l) => l.length > 0 && !l.startsWith('  ')) };
}

test('after runs behind every test, also a failing one, and neither fixture function is counted', () => {
  const r = runFile(
    "before(() => console.log('SETUP'));\n" +
    "after(() => console.log('TEARDOWN first registered'));\n" +
    "after(async () => { await new Promise((r) => setTimeout(r, 10)); console.log('TEARDOWN last registered'); });\n" +
    "test('passes', () => console.log('TEST passes'));\n" +
    "test('fails', () => { throw new Error('boom'); });\n");
  assert.deepStrictEqual(r.lines, ['SETUP', 'TEST passes', 'ok - passes', 'not ok - fails',
    'TEARDOWN last registered', 'TEARDOWN first registered', '1 passed, 1 failed']);
  assert.strictEqual(r.status, 1);
});

test('a failing before function fails every test without running it, and after still runs', () => {
  const r = runFile(
    "before(async () => { throw new Error('no server'); });\n" +
    "after(() => console.log('TEARDOWN'));\n" +
    "test('one', () => console.log('RAN one'));\n" +
    "test('two', () => console.log('RAN two'));\n");
  assert.deepStrictEqual(r.lines, ['setup failed - before', 'not ok - one', 'not ok - two', 'TEARDOWN',
    '0 passed, 2 failed']);
  assert.strictEqual(r.status, 1);
});

test('a failing after function fails the file as one failure', () => {
  const r = runFile(
    "after(() => { throw new Error('server would not stop'); });\n" +
    "test('passes', () => {});\n");
  assert.deepStrictEqual(r.lines, ['ok - passes', 'not ok - after', '1 passed, 1 failed']);
  assert.strictEqual(r.status, 1);
});
