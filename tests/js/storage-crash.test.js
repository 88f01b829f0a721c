'use strict';
// Crash safety of the task database in this host: a process killed with
// SIGKILL keeps every write that a load pushed after it has seen, and a
// process killed in the middle of a run of writes leaves a file that opens
// cleanly.
const childProcess = require('child_process');
const path = require('path');
const { test, assert, root } = require('./harness');
const { tempDatabase, sqlite } = require('./storage-support');

// Starts a child running `body` (with `k` and `db`), kills it with SIGKILL
// as soon as its output contains `signal`, and resolves with its output.
function killWhen(db, body, signal, delayMs) {
  return new Promise((resolve, reject) => {
    const source = "const k = require('.').kernel; const db = " + JSON.stringify(db) + ';' + body;
    const child = childProcess.spawn(process.execPath, ['-e', source], { cwd: root, env: process.env });
    let out = '';
    let killed = false;
    const timer = setTimeout(() => { child.kill('SIGKILL'); reject(new Error('no signal line: ' + out.slice(-500))); },
      60000);
    child.stdout.on('data', (data) => {
      out += data;
      if (!killed && out.indexOf(signal) >= 0) {
        killed = true;
        setTimeout(() => child.kill('SIGKILL'), delayMs || 0);
      }
    });
    child.stderr.on('data', (data) => { out += data; });
    child.on('exit', (code, sig) => {
      clearTimeout(timer);
      resolve({ code: code, signal: sig, out: out });
    });
  });
}

function assertOpensCleanly(db) {
  assert.deepStrictEqual(sqlite(db, 'PRAGMA integrity_check'), ['ok']);
  assert.deepStrictEqual(sqlite(db, 'SELECT COUNT(*) FROM Module'), ['7']);
}

test('writes answered by a later load survive SIGKILL', () => {
  const db = tempDatabase();
  return killWhen(db,
    'k.initDataBase(db, function () {' +
    "  for (let i = 1; i <= 3000; i++) k.insertTaskBase({ taskId: i, taskName: 'task ' + i });" +
    "  k.createCategory(1, 0, 0, 'films', '', '', '');" +
    "  k.saveTaskBaseInfo(7, 21, 4, 'renamed');" +
    "  k.loadTaskBase(function (t) { console.log('LOADED ' + t.length);" +
    // More writes after the load: the process dies while they run.
    "    for (let i = 3001; i <= 6000; i++) k.insertTaskBase({ taskId: i });" +
    '    setInterval(function () {}, 1000); });' +
    '});', 'LOADED 3000').then((r) => {
    assert.strictEqual(r.signal, 'SIGKILL', r.out.slice(-500));
    assertOpensCleanly(db);
    const count = Number(sqlite(db, 'SELECT COUNT(*) FROM TaskBase WHERE TaskId <= 3000')[0]);
    assert.strictEqual(count, 3000);
    assert.deepStrictEqual(sqlite(db, "SELECT Name FROM TaskBase WHERE TaskId = 7 AND Name = 'renamed' || char(0)"),
      ['renamed']);
    assert.deepStrictEqual(sqlite(db, 'SELECT COUNT(*) FROM Category'), ['1']);
  });
});

test('a process killed in the middle of a run of writes leaves a file that opens cleanly', () => {
  const db = tempDatabase();
  return killWhen(db,
    'k.initDataBase(db, function () {' +
    "  console.log('WRITING');" +
    "  for (let i = 1; i <= 20000; i++) k.insertTaskBase({ taskId: i, taskName: 'task ' + i, url: 'http://127.0.0.1/' + i });" +
    '  setInterval(function () {}, 1000);' +
    '});', 'WRITING', 30).then((r) => {
    assert.strictEqual(r.signal, 'SIGKILL');
    assertOpensCleanly(db);
    const count = Number(sqlite(db, 'SELECT COUNT(*) FROM TaskBase')[0]);
    assert.ok(count >= 0 && count <= 20000, String(count));
    // The next process opens the file and finds the same rows.
    const check = childProcess.spawnSync(process.execPath, ['-e',
      "const k = require('.').kernel; k.initDataBase(" + JSON.stringify(db) + ', function () {' +
      "  k.loadTaskBase(function (t) { console.log('COUNT ' + t.length); }); });"],
    { cwd: root, env: process.env, encoding: 'utf8' });
    assert.ok(check.stdout.indexOf('COUNT ' + count + '\n') >= 0, check.stdout.slice(-300));
  });
});
