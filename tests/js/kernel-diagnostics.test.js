'use strict';
// Where diagnostic lines go: standard output by default; with
// VELTRO_DIAGNOSTICS=<path> every line of both modules and of the engine is
// appended to that file (created 0600, a symbolic link refused); with "off"
// they are dropped.  A standard output nobody reads holds no thread for
// long.  Each run is a child process of this host, because the destination
// is chosen when a module loads.
const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { test, assert, root, runScript, parseDiagnostics } = require('./harness');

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

// The child floods diagnostic lines from the loop thread, the three workers
// and the engine (a download, and tasks that fail on a 404 and say so),
// while a timer measures the longest gap between its ticks.  Its standard
// output is a FIFO that the parent holds open for reading and never reads.
function unreadChildSource(dir, size) {
  return `
const http = require('http');
const fs = require('fs');
const k = require('.').kernel;
const started = Date.now();
let ticks = 0, last = Date.now(), maxGap = 0;
const timer = setInterval(() => { const now = Date.now(); maxGap = Math.max(maxGap, now - last); last = now; ticks++; }, 20);
const body = Buffer.alloc(${size}, 5);
const server = http.createServer((req, res) => {
  if (req.url === '/missing') { res.statusCode = 404; res.end(); return; }
  res.setHeader('Content-Length', body.length); res.end(body);
});
k.initDataBase(${JSON.stringify(path.join(dir, 'tasks.db'))}, () => {});
let writes = 0;
(function storage() {
  for (let i = 0; i < 200; i++) k.insertTaskBase({ taskId: ++writes, taskName: 'task ' + writes });
  if (Date.now() - started < 6000) setTimeout(storage, 10);
})();
(function auxiliary() {
  for (let i = 0; i < 200; i++) k.verifyProxy('127.0.0.1', 8080, '', '', 0, () => {});
  if (Date.now() - started < 6000) setTimeout(auxiliary, 10);
})();
server.listen(0, '127.0.0.1', () => {
  const base = 'http://127.0.0.1:' + server.address().port;
  k.initDownloadSdk('app', 'key', '1.0', 'peer', ${JSON.stringify(path.join(dir, 'work'))}, 'ui', () => {
    const id = k.createP2spTask(base + '/data.bin', '', '', ${JSON.stringify(dir)}, 'data.bin');
    k.startTask(id);
    (function failing() {
      const bad = k.createP2spTask(base + '/missing', '', '', ${JSON.stringify(dir)}, 'missing' + Date.now());
      k.startTask(bad);
      if (Date.now() - started < 6000) setTimeout(failing, 50);
    })();
    let status = -1;
    (function poll() {
      k.queryTaskInfo(id, (info) => { status = info.taskStatus; });
      if (Date.now() - started < 7000) return setTimeout(poll, 5);
      clearInterval(timer);
      let size = -1;
      try { size = fs.statSync(${JSON.stringify(path.join(dir, 'data.bin'))}).size; } catch (e) {}
      process.stderr.write('REPORT ' + JSON.stringify({ ticks, maxGap, status, size, writes }) + '\\n');
      process.exit(0);
    })();
  });
});`;
}

test('with standard output a pipe nobody reads, no thread is held for long: timers fire, downloads finish', () => {
  const dir = tempDir();
  const fifo = path.join(dir, 'stdout.fifo');
  childProcess.execFileSync('mkfifo', [fifo]);
  const neverRead = fs.openSync(fifo, 'r+');  // keeps a reader, reads nothing
  const size = 16 * 1024 * 1024;
  const env = Object.assign({}, process.env);
  delete env.VELTRO_DIAGNOSTICS;
  const started = Date.now();
  const r = childProcess.spawnSync(process.execPath, ['-e', unreadChildSource(dir, size)], {
    cwd: root, env: env, stdio: ['ignore', neverRead, 'pipe'], timeout: 60000, encoding: 'utf8',
  });
  fs.closeSync(neverRead);
  assert.strictEqual(r.status, 0, 'exit ' + r.status + ' ' + r.signal + ' after ' + (Date.now() - started) +
    ' ms\n' + r.stderr);
  const m = /REPORT (.*)\n/.exec(r.stderr);
  assert.ok(m, r.stderr);
  const report = JSON.parse(m[1]);
  // One writer may wait out the 3 s limit once; every other line is dropped
  // at once, so the loop thread never stalls longer than that.
  assert.ok(report.maxGap < 4500, 'longest gap between timer ticks ' + report.maxGap + ' ms');
  assert.ok(report.ticks > 100, 'timer ticks ' + report.ticks);
  assert.strictEqual(report.size, size, 'the engine finished the download');
  assert.strictEqual(report.status, 8);
});
