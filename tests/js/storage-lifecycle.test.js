'use strict';
// Opening and closing the task database from script in this host: the
// stop-pushing road, discarded commands, files that cannot be used, and
// files written by an older schema.  Each case runs in its own process,
// since a process opens its database once.
const fs = require('fs');
const path = require('path');
const childProcess = require('child_process');
const { test, assert, runScript } = require('./harness');
const { tempDir, tempDatabase, sqlite } = require('./storage-support');

// Runs `body` in a child where `k` is the kernel, `db` the database path and
// `log(text)` prints a result line; returns { out: [result lines], lines }.
function inChild(db, body, options) {
  const r = runScript("const k = require('.').kernel; const db = " + JSON.stringify(db) + ';' +
    "function log(text) { console.log('OUT ' + text); }" + body, Object.assign({ timeout: 60000 }, options));
  assert.strictEqual(r.status, 0, 'child failed: ' + r.stderr + r.stdout.slice(-2000));
  const out = r.stdout.split('\n').filter((l) => l.indexOf('OUT ') === 0).map((l) => l.slice(4));
  return { out: out, lines: r.lines };
}

function sorted(list) {
  return list.slice().sort();
}

test('after stopPushStorageCommand every call is refused except uninitDataBase', () => {
  const db = tempDatabase();
  const run = inChild(db,
    'k.initDataBase(db, function () {' +
    '  k.insertTaskBase({ taskId: 1 });' +
    "  k.loadTaskBase(function (t) { log('load before stop ' + t.length); });" +
    '  k.stopPushStorageCommand();' +
    "  log('insert returns ' + k.insertTaskBase({ taskId: 2 }));" +
    "  k.execSqlite('SELECT 1', function (r) { log('exec ' + r); });" +
    "  k.loadTaskBase(function (t) { log('load after stop ' + JSON.stringify(t)); });" +
    "  k.loadStorageTask(1, 19, function (o) { log('detail ' + JSON.stringify(o)); });" +
    "  k.setCategoryPassword(1, 'p', '', function (ok, code) { log('password ' + ok + ' ' + code); });" +
    "  k.uninitDataBase(function (kind) { log('uninit ' + kind); });" +
    '});');
  assert.deepStrictEqual(sorted(run.out), sorted(['insert returns 0', 'load before stop 1', 'exec -1',
    'load after stop []', 'detail {}', 'password false -1', 'uninit 0']));
  const refused = run.lines.filter((l) => l.message === 'Stop pushing command! ignore it.');
  assert.strictEqual(refused.length, 5);
  refused.forEach((l) => {
    assert.strictEqual(l.source, '../src/Storage/../Common/command_process');
    assert.strictEqual(l.line, 117);
    assert.strictEqual(l.func, 'PushCommand');
  });
  const stop = run.lines.filter((l) => l.func === 'StopPushCommand').map((l) => l.source + ' ' + l.line + ' ' + l.message);
  assert.deepStrictEqual(stop, ['../src/./Storage/../Common/command_process 79 enter',
    '../src/./Storage/../Common/command_process 85 leave']);
  assert.deepStrictEqual(sqlite(db, 'SELECT TaskId FROM TaskBase'), ['1']);
});

test('initDataBase discards the commands still waiting, in push order', () => {
  const db = tempDatabase();
  const run = inChild(db,
    'k.initDataBase(db, function () {' +
    // Keeps the worker busy while the next commands wait behind it.
    "  k.execSqlite('WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000000) " +
    "SELECT COUNT(*) FROM n', function (r) { log('slow ' + r); });" +
    "  k.loadTaskBase(function (t) { log('first ' + JSON.stringify(t)); });" +
    "  k.execSqlite('SELECT 1', function (r) { log('second ' + r); });" +
    "  k.loadCategory(function (c) { log('third ' + JSON.stringify(c)); });" +
    "  k.initDataBase(db, function (kind) { log('init again ' + kind); });" +
    '});');
  assert.deepStrictEqual(run.out.filter((l) => l.indexOf('slow') !== 0),
    ['first []', 'second -1', 'third []', 'init again 0']);
});

test('getStorageWaitingCommandSize counts what waits', () => {
  const run = inChild(tempDatabase(),
    'k.initDataBase(db, function () {' +
    '  for (let i = 1; i <= 10; i++) k.insertTaskBase({ taskId: i });' +
    "  log(k.getStorageWaitingCommandSize());" +
    "  k.loadTaskBase(function () { log(k.getStorageWaitingCommandSize()); });" +
    '});');
  const waiting = Number(run.out[0]);
  assert.ok(waiting >= 0 && waiting <= 10, run.out[0]);
  assert.strictEqual(run.out[1], '0');
});

test('a path in a missing or unwritable directory: calls answer, nothing is stored', () => {
  for (const db of [path.join(tempDir(), 'missing', 'tasks.db'), '/proc/veltro-tasks.db']) {
    const run = inChild(db,
      'k.initDataBase(db, function (kind) {' +
      "  log('init ' + kind);" +
      '  k.insertTaskBase({ taskId: 1 });' +
      "  k.execSqlite('SELECT 1', function (r) { log('exec ' + r); });" +
      "  k.loadTaskBase(function (t) { log('load ' + JSON.stringify(t)); });" +
      '});');
    assert.deepStrictEqual(run.out, ['init 0', 'exec -1', 'load []'], db);
    assert.ok(run.lines.some((l) => l.message === 'sqlite3_open fail! ret:14'), db);
    assert.ok(!fs.existsSync(db), db);
  }
});

test('a file that is not a database is left untouched', () => {
  const db = tempDatabase('notes.db');
  const content = 'my notes, not a database\n'.repeat(50);
  fs.writeFileSync(db, content);
  const run = inChild(db,
    'k.initDataBase(db, function (kind) {' +
    "  log('init ' + kind);" +
    "  k.insertTaskBase({ taskId: 1, taskName: 'x' });" +
    "  k.createCategory(1, 0, 0, 'a', '', '', '');" +
    "  k.execSqlite('CREATE TABLE t(a)', function (r) { log('exec ' + r); });" +
    "  k.loadTaskBase(function (t) { log('load ' + JSON.stringify(t)); });" +
    '});');
  assert.deepStrictEqual(run.out, ['init 0', 'exec -1', 'load []']);
  assert.strictEqual(fs.readFileSync(db, 'utf8'), content);
});

test('a database locked by another process: calls answer, nothing is written', () => {
  const db = tempDatabase();
  inChild(db, "k.initDataBase(db, function () { k.insertTaskBase({ taskId: 1 }); });");
  // The sqlite3 shell holds an exclusive lock until its input ends.
  const holder = childProcess.spawn('sqlite3', [db], { stdio: ['pipe', 'pipe', 'pipe'] });
  holder.stdin.write("BEGIN EXCLUSIVE; SELECT 'locked';\n");
  const locked = new Promise((resolve) => holder.stdout.on('data', (d) => { if (/locked/.test(d)) resolve(); }));
  return locked.then(() => {
    const run = inChild(db,
      'k.initDataBase(db, function (kind) {' +
      "  log('init ' + kind);" +
      '  k.insertTaskBase({ taskId: 2 });' +
      "  k.execSqlite('SELECT 1 FROM TaskBase', function (r) { log('exec ' + r); });" +
      "  k.loadTaskBase(function (t) { log('load ' + JSON.stringify(t)); });" +
      '});');
    holder.stdin.end();
    assert.deepStrictEqual(run.out, ['init 0', 'exec 5', 'load []']);
    assert.ok(run.lines.some((l) => l.message === 'VerifyVersion fatal error!'));
    return new Promise((resolve) => holder.on('exit', resolve));
  }).then(() => {
    assert.deepStrictEqual(sqlite(db, 'SELECT TaskId FROM TaskBase'), ['1']);
  });
});

test('a file of an older schema is upgraded in place with its rows kept', () => {
  const db = tempDatabase();
  inChild(db, "k.initDataBase(db, function () { k.insertTaskBase({ taskId: 5, taskName: 'old task' }); });");
  // Shape the file as version 11 of TaskBase, which had no Duration column.
  sqlite(db, "ALTER TABLE TaskBase DROP COLUMN Duration; UPDATE Module SET Version=11 WHERE Name='TaskBase';");
  const run = inChild(db,
    'k.initDataBase(db, function () {' +
    "  k.loadTaskBase(function (t) { log(t.map(function (x) { return x.taskId + ' ' + x.taskName + ' ' + x.duration; }).join()); });" +
    '});');
  assert.deepStrictEqual(run.out, ['5 old task 0']);
  assert.deepStrictEqual(sqlite(db, "SELECT Version FROM Module WHERE Name='TaskBase'"), ['12']);
  assert.deepStrictEqual(sqlite(db, "SELECT type FROM pragma_table_info('TaskBase') WHERE name='Duration'"), ['INT']);
});

// A table whose columns no longer match is replaced, but its rows are kept
// in a copy that a diagnostic line names.
test('a mismatched table is replaced and its rows are kept in a copy', () => {
  const db = tempDatabase();
  inChild(db, 'k.initDataBase(db, function () {});');
  sqlite(db, 'DROP TABLE GroupTask; CREATE TABLE GroupTask(TaskId BIGINT PRIMARY KEY, SubTaskOrder TEXT, ' +
    'DownloadInOrder INT, DownloadingSubTaskCount INT, SmartMoveTimeout INT); INSERT INTO GroupTask(TaskId) VALUES(9);');
  const run = inChild(db,
    'k.initDataBase(db, function () {' +
    "  k.loadStorageTask(9, 19, function (o) { log(JSON.stringify(o)); });" +
    '});');
  assert.deepStrictEqual(run.out, ['{"taskId":0,"moveTimeout":0,"downloadingSubCount":0}']);
  const copies = sqlite(db, "SELECT name FROM sqlite_master WHERE type='table' AND name LIKE 'GroupTask_backup_%'");
  assert.strictEqual(copies.length, 1);
  assert.deepStrictEqual(sqlite(db, 'SELECT TaskId FROM ' + copies[0]), ['9']);
  assert.ok(run.lines.some((l) => l.message.indexOf('its rows are kept in table ' + copies[0]) >= 0));
});

test('a path outside ASCII opens the file of that name', () => {
  const db = path.join(tempDir(), 't\u00e2ches \u4efb\u52a1.db');
  inChild(db, "k.initDataBase(db, function () { k.insertTaskBase({ taskId: 3 }); });");
  assert.deepStrictEqual(sqlite(db, 'SELECT TaskId FROM TaskBase'), ['3']);
});
