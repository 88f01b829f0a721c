'use strict';
// A process that loaded the kernel exits cleanly in this host: when its
// commands have all answered it ends on its own, and it also exits cleanly
// (code 0, no signal, no hang) while commands are still queued or running.
const crypto = require('crypto');
const path = require('path');
const os = require('os');
const fs = require('fs');
const { test, assert, runScript } = require('./harness');

function tempDatabasePath(name) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'veltro-exit-'));
  return path.join(dir, name);
}

function assertCleanExit(r, what) {
  assert.strictEqual(r.error, undefined, what + ': ' + r.error);
  assert.strictEqual(r.signal, null, what + ': killed by ' + r.signal + '\n' + r.stderr);
  assert.strictEqual(r.status, 0, what + ': exit ' + r.status + '\n' + r.stderr);
}

test('a script whose commands have all answered ends on its own', () => {
  const r = runScript(
    "const k = require('.').kernel; let answered = 0;" +
    "for (let i = 0; i < 2000; i++) k.verifyProxy('127.0.0.1', 8080, '', '', 0, function (v) {" +
    "  if (v === -1) answered++; });" +
    // stderr: a line written at exit to the stdout pipe the diagnostic lines
    // filled could be left unwritten by the host.
    "process.on('exit', function () { process.stderr.write('answered ' + answered + '\\n'); });",
    { timeout: 30000 });
  assertCleanExit(r, 'natural end');
  assert.ok(/answered 2000\n/.test(r.stderr), r.stderr);
});

test('process.exit with auxiliary commands still queued', () => {
  const r = runScript(
    "const k = require('.').kernel;" +
    "for (let i = 0; i < 20000; i++) k.verifyProxy('127.0.0.1', 8080, '', '', 0, function () {});" +
    "process.exit(0);", { timeout: 30000 });
  assertCleanExit(r, 'process.exit');
});

// Reads the task list of `db` back through the kernel in a fresh process.
function storedTasks(db) {
  const r = runScript(
    "const k = require('.').kernel;" +
    "k.initDataBase(" + JSON.stringify(db) + ", function () {" +
    "  k.loadTaskBase(function (tasks) {" +
    "    process.stderr.write('TASKS ' + JSON.stringify(tasks.map(function (t) { return [t.taskId, t.taskName]; })) + '\\n');" +
    "  });" +
    "});", { timeout: 30000 });
  assertCleanExit(r, 'reading the database back');
  const m = /TASKS (.*)\n/.exec(r.stderr);
  assert.ok(m, r.stderr);
  return JSON.parse(m[1]);
}

test('exit while storage writes are queued and running keeps every write that executed', () => {
  const db = tempDatabasePath('exit.db');
  const r = runScript(
    "const k = require('.').kernel;" +
    "k.initDataBase(" + JSON.stringify(db) + ", function () {});" +
    "for (let i = 1; i <= 5000; i++) k.insertTaskBase({ taskId: i, taskName: 'task ' + i, url: 'http://127.0.0.1/' + i });" +
    "setTimeout(function () { process.exit(0); }, 5);", { timeout: 60000 });
  assertCleanExit(r, 'exit during writes');
  // Each insert the storage worker finished wrote its "leave" line; the
  // worker runs them in push order, and exit discards the rest unexecuted.
  const executed = r.lines.filter((l) => l.source === '../src/Storage/storage_manager' &&
    l.func === 'CreateTaskBase' && l.message === 'leave').length;
  const stored = storedTasks(db);
  assert.strictEqual(stored.length, executed, 'every executed write is stored, nothing else');
  stored.sort((a, b) => a[0] - b[0]);
  stored.forEach((task, i) => assert.deepStrictEqual(task, [i + 1, 'task ' + (i + 1)]));
});

test('natural end after the database and the download service were used', () => {
  const db = tempDatabasePath('end.db');
  const r = runScript(
    "const k = require('.').kernel;" +
    "k.initDataBase(" + JSON.stringify(db) + ", function () {" +
    "  k.insertTaskBase({ taskId: 7, taskName: 'seven' });" +
    "  k.loadTaskBase(function (tasks) { console.log('loaded ' + (tasks && tasks.length)); });" +
    "});" +
    "k.verifyProxy('127.0.0.1', 8080, '', '', 0, function (v) { console.log('proxy ' + v); });",
    { timeout: 30000 });
  assertCleanExit(r, 'natural end');
  assert.ok(/proxy -1\n/.test(r.stdout), r.stdout.slice(-300));
  assert.ok(/loaded 1\n/.test(r.stdout), r.stdout.slice(-300));
});

test('process.exit while the engine is downloading', () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'veltro-exit-dl-'));
  const r = runScript(
    "const http = require('http'); const k = require('.').kernel;" +
    "const chunk = Buffer.alloc(65536, 7);" +
    // A server that trickles 64 MiB, so the download is still running.
    "const server = http.createServer(function (req, res) {" +
    "  res.writeHead(200, { 'Content-Length': 1024 * chunk.length }); let sent = 0;" +
    "  (function next() { if (sent++ === 1024) return res.end(); res.write(chunk, function () { setTimeout(next, 2); }); })();" +
    "});" +
    "server.listen(0, '127.0.0.1', function () {" +
    "  k.initDownloadSdk('app', 'key', '1.0', 'peer', " + JSON.stringify(path.join(dir, 'work')) + ", 'ui', function () {" +
    "    const id = k.createP2spTask('http://127.0.0.1:' + server.address().port + '/big.bin', '', '', " +
    JSON.stringify(dir) + ", 'big.bin');" +
    "    k.startTask(id);" +
    "    (function poll() { k.queryTaskInfo(id, function (p) {" +
    "      if (p.downloadSize > 0) { console.log('running ' + p.taskStatus); process.exit(0); }" +
    "      else setTimeout(poll, 20); }); })();" +
    "  });" +
    "});", { timeout: 60000 });
  assertCleanExit(r, 'exit during a download');
  assert.ok(/running 3\n/.test(r.stdout), r.stdout.split('\n').filter((l) => !l.endsWith('\r')).join('\n'));
});

// The smallest bencoder a torrent file needs.
function bencode(value) {
  if (typeof value === 'number') return Buffer.from('i' + value + 'e');
  if (typeof value === 'string') return bencode(Buffer.from(value));
  if (Buffer.isBuffer(value)) return Buffer.concat([Buffer.from(value.length + ':'), value]);
  const keys = Object.keys(value).sort();
  return Buffer.concat([Buffer.from('d')].concat(
    keys.map((k) => Buffer.concat([bencode(k), bencode(value[k])])), [Buffer.from('e')]));
}

// Writes a one-file torrent of 1 MiB of random bytes into `dir` (no tracker,
// no peer: the task runs and waits) and returns its info hash in hex.
function writeTorrent(dir) {
  const content = crypto.randomBytes(1 << 20);
  const pieceLength = 16384;
  const pieces = [];
  for (let at = 0; at < content.length; at += pieceLength) {
    pieces.push(crypto.createHash('sha1').update(content.slice(at, at + pieceLength)).digest());
  }
  const info = { length: content.length, name: 'content.bin', 'piece length': pieceLength, pieces: Buffer.concat(pieces) };
  fs.writeFileSync(path.join(dir, 'content.torrent'), bencode({ info: info }));
  return crypto.createHash('sha1').update(bencode(info)).digest('hex');
}

// Starts the engine on 127.0.0.1 only, runs a torrent task, and once it runs
// calls `onRunning(k, id)`, which ends the script one way or another.
function torrentChild(dir, onRunning) {
  return "const k = require('.').kernel;" +
    "k.initDownloadSdk('app', 'key', '1.0', 'peer', " + JSON.stringify(path.join(dir, 'work')) + ", 'ui', function () {" +
    "  const id = k.createBtTask(" + JSON.stringify(path.join(dir, 'content.torrent')) + ", " +
    JSON.stringify(path.join(dir, 'save')) + ", []);" +
    "  k.startTask(id);" +
    "  (function poll() { k.queryTaskInfo(id, function (p) {" +
    "    if (p.taskStatus !== 3) return setTimeout(poll, 20);" +
    "    process.stderr.write('running\\n');" +
    "    (" + onRunning + ")(k, id);" +
    "  }); })();" +
    "}, 'listen_interfaces=127.0.0.1:0;dht=0;lsd=0;upnp=0;natpmp=0');";
}

test('exit while a torrent runs: the engine is stopped on the way out and saves its resume data', () => {
  const roads = {
    // Commands queued behind the running task, then exit at once: what has
    // not started is discarded, the worker is joined, and the engine stops.
    // (No stop command: stopping a torrent saves its resume data by itself.)
    'process.exit with commands queued': function (k, id) {
      for (let i = 0; i < 3; i++) k.startTask(id);
      k.queryTaskInfo(id, function () {});
      process.exit(0);
    },
    // Nothing is left to wait for: the loop ends and the environment's
    // cleanup stops the engine.
    'natural end while the task runs': function () {},
  };
  for (const road of Object.keys(roads)) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'veltro-exit-bt-'));
    const hash = writeTorrent(dir);
    const r = runScript(torrentChild(dir, roads[road].toString()), { timeout: 60000 });
    assertCleanExit(r, road);
    assert.ok(/running\n/.test(r.stderr), road + ': the task ran\n' + r.stderr);
    const resume = path.join(dir, 'work', 'torrent-resume', hash + '.resume');
    assert.ok(fs.existsSync(resume), road + ': no resume file ' + resume);
    assert.ok(fs.readFileSync(resume).indexOf('libtorrent resume file') >= 0, road + ': not a resume file');
  }
});
