'use strict';
// Where diagnostic lines go: standard output by default; with
// VELTRO_DIAGNOSTICS=<path> every line of both modules and of the engine is
// appended to that file (created 0600, a symbolic link refused); with "off"
// they are dropped.  Each run is a child process of this host, because the
// variable is read when a module loads.
const fs = require('fs');
const os = require('os');
const path = require('path');
const { test, assert, runScript, parseDiagnostics } = require('./harness');

function tempDir() {
  return fs.mkdtempSync(path.join(os.tmpdir(), 'veltro-diag-'));
}

// Loads both modules and makes each write lines: the kernel (an argument
// error), the helper (getPeerID) and the engine (a download that fails on a
// 404 from a local server).  Reports on stderr when the engine task failed.
function childSource(dir) {
  return `
const http = require('http');
const { kernel: k, helper: h } = require('.');
k.startTask();
h.getPeerID();
const server = http.createServer((req, res) => { res.statusCode = 404; res.end(); });
server.listen(0, '127.0.0.1', () => {
  k.initDownloadSdk('app', 'key', '1.0', 'peer', ${JSON.stringify(path.join(dir, 'work'))}, 'ui', () => {
    const id = k.createP2spTask('http://127.0.0.1:' + server.address().port + '/missing.bin', '', '',
                                ${JSON.stringify(dir)}, 'missing.bin');
    k.startTask(id);
    const deadline = Date.now() + 20000;
    (function poll() {
      k.queryTaskInfo(id, (info) => {
        if (info.taskStatus === 7 || Date.now() > deadline) {
          process.stderr.write('task status ' + info.taskStatus + '\\n');
          process.exit(0);
        }
        setTimeout(poll, 20);
      });
    })();
  });
});`;
}

function run(dir, setting) {
  const env = Object.assign({}, process.env);
  delete env.VELTRO_DIAGNOSTICS;
  if (setting !== undefined) env.VELTRO_DIAGNOSTICS = setting;
  const r = runScript(childSource(dir), { env: env, timeout: 40000 });
  assert.strictEqual(r.status, 0, 'exit ' + r.status + ' ' + r.signal + '\n' + r.stderr);
  assert.ok(/task status 7\n/.test(r.stderr), 'the engine task failed as planned: ' + r.stderr);
  return r;
}

// The three writers, each identified by its lines.
function writers(lines) {
  return {
    kernel: lines.some((l) => l.source === '../src/veltro_kernel' && l.message === 'args is error, args length: 0'),
    helper: lines.some((l) => l.source === '../src/veltro_helper' && l.func === 'GetPeerID'),
    engine: lines.some((l) => l.source.startsWith('../engine/')),
  };
}

const everyWriter = { kernel: true, helper: true, engine: true };
const noWriter = { kernel: false, helper: false, engine: false };

test('without VELTRO_DIAGNOSTICS every module writes its lines to standard output', () => {
  const r = run(tempDir(), undefined);
  assert.deepStrictEqual(writers(r.lines), everyWriter);
});

test('VELTRO_DIAGNOSTICS=<file>: every line of both modules and the engine goes to the file, created 0600', () => {
  const dir = tempDir();
  const file = path.join(dir, 'diagnostics.log');
  const r = run(dir, file);
  assert.deepStrictEqual(r.lines, [], 'no diagnostic line on standard output');
  const text = fs.readFileSync(file, 'utf8');
  const lines = parseDiagnostics(text);
  assert.deepStrictEqual(writers(lines), everyWriter);
  assert.ok(text.endsWith('\r\n'));
  assert.strictEqual(lines.length, text.split('\n').length - 1, 'every line of the file is a whole diagnostic line');
  assert.strictEqual(fs.statSync(file).mode & 0o777, 0o600);
});

test('VELTRO_DIAGNOSTICS=<file> appends to what the file already holds and keeps its mode', () => {
  const dir = tempDir();
  const file = path.join(dir, 'diagnostics.log');
  fs.writeFileSync(file, 'earlier text\n', { mode: 0o640 });
  fs.chmodSync(file, 0o640);
  run(dir, file);
  const afterFirst = fs.readFileSync(file, 'utf8');
  run(dir, file);
  const afterSecond = fs.readFileSync(file, 'utf8');
  assert.ok(afterFirst.startsWith('earlier text\n'));
  assert.ok(afterSecond.startsWith(afterFirst), 'the second run appended');
  assert.ok(parseDiagnostics(afterSecond).length > parseDiagnostics(afterFirst).length);
  assert.strictEqual(fs.statSync(file).mode & 0o777, 0o640);
});

test('VELTRO_DIAGNOSTICS=off drops every line', () => {
  const dir = tempDir();
  const r = run(dir, 'off');
  assert.deepStrictEqual(r.lines, []);
  assert.strictEqual(r.stdout.indexOf('\r\n'), -1);
  assert.ok(!fs.existsSync(path.join(process.cwd(), 'off')), 'no file named "off"');
});

test('a symbolic link at the VELTRO_DIAGNOSTICS path is not followed: nothing is written, stderr says why', () => {
  const dir = tempDir();
  const target = path.join(dir, 'precious.txt');
  fs.writeFileSync(target, 'keep me\n');
  const link = path.join(dir, 'diagnostics.log');
  fs.symlinkSync(target, link);
  const r = run(dir, link);
  assert.strictEqual(fs.readFileSync(target, 'utf8'), 'keep me\n');
  assert.deepStrictEqual(r.lines, [], 'no fallback to standard output');
  assert.ok(/VELTRO_DIAGNOSTICS=.*diagnostics\.log cannot be opened/.test(r.stderr), r.stderr);
});
