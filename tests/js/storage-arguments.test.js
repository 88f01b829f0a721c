'use strict';
// Argument checks of the storage functions in this host: each bad call
// writes its message from the script function itself, returns its neutral
// value, queues nothing and never calls back.
const { test, assert, runScript, parseDiagnostics } = require('./harness');

// [call, function that writes the message, message, return value]
const cases = [
  ['k.initDataBase()', 'InitDataBase', 'args is error, args length: 0', 0],
  ['k.initDataBase(5, f)', 'InitDataBase', 'args is not a string!', 0],
  ['k.uninitDataBase()', 'UninitDataBase', 'args is error, args length: 0', -1],
  ['k.uninitDataBase("x")', 'UninitDataBase', 'args is not a function!', -1],
  ['k.rollbackTransaction("x")', 'RollbackTransaction', 'args is not a number!', 0],
  ['k.execSqlite(1, f)', 'ExecSqlite', 'args is not a string or function!', 0],
  ['k.querySqlite("SELECT 1")', 'QuerySqlite', 'args is error, args length: 1', 0],
  ['k.insertTaskBase(5)', 'InsertTaskBase', 'args is not a object!', 0],
  ['k.insertP2spTask(1, 2, 3, 4, 5, "a", 6)', 'InsertP2spTask', 'args is not a number or a string!', 0],
  ['k.insertBtTask(1, "a", "b", "c", 5)', 'InsertBtTask', 'args is not a number or a object!', 0],
  ['k.insertBtFile(1, "x")', 'InsertBtFile', 'args is not a number or a object!', 0],
  ['k.insertEmuleTask("1", "a", "b")', 'InsertEmuleTask', 'args is not a number or a string!', 0],
  ['k.insertGroupTask(1, 2, 3, 4)', 'InsertGroupTask', 'args is not a number or a object!', 0],
  ['k.insertMagnetTask("x")', 'InsertMagnetTask', 'args is not a number!', 0],
  ['k.deleteStorageTask(1)', 'DeleteStorageTask', 'args is error, args length: 1', 0],
  ['k.loadTaskBase(1)', 'LoadTaskBase', 'args is not a function!', 0],
  ['k.loadBtFile()', 'LoadBtFile', 'args is error, args length: 0', 0],
  ['k.loadStorageTask(1, 15, 2)', 'LoadStorageTask', 'args is not a number or a function!', 0],
  ['k.saveTaskBaseInfo("1", 21, 4, "x")', 'SaveTaskBaseInfo', 'args is not a number!', 0],
  ['k.saveTaskBaseInfo(1, 21, 4, {})', 'SaveTaskBaseInfo', 'args is not a number or string!', 0],
  ['k.saveTaskUserData(1, 2)', 'SaveTaskUserData', 'args is not a number!', 0],
  ['k.saveTaskChannelInfo(1, 2, 3, 4, 5, "6")', 'SaveTaskChannelInfo', 'args is not a number!', 0],
  ['k.saveBtTaskSeedFile(1, 2)', 'SaveBtTaskSeedFile', 'args is not a number or string!', 0],
  ['k.saveBtFileCid(1, 2, 3, "x")', 'SaveBtFileCid', 'args is not a number or string!', 0],
  ['k.setCategoryId("a", 1)', 'SetCategoryId', 'args is not a number or string!', 0],
  ['k.loadCategory("x")', 'LoadCategory', 'args is not a function!', 0],
  ['k.createCategory(1, 2, 3, "a", "b", "c", 4)', 'CreateCategory', 'args is invalid!', 0],
  ['k.createCategory(1, 2, 3, "a", "b", "c", "abc")', 'CreateCategory', 'V8HexStringToUtf8Buffer fail!', 0],
  ['k.setCategoryPassword(1, "p", "0g", f)', 'SetCategoryPassword', 'V8HexStringToUtf8Buffer fail!', 0],
  ['k.setCategoryAccountPassword(1, "abc")', 'SetCategoryAccountPassword', 'V8HexStringToUtf8Buffer fai', 0],
  ['k.searchTask(1, "a", -1, "", 5)', 'SearchTask', 'args is invalid!', 0],
  ['k.setBtFilePlayPosition(1, 2, "3")', 'SetBtFilePlayPosition', 'args is invalid!', 0],
  ['k.batchFindP2spTask([], f)', 'BatchFindP2spTask', 'name_array.Length <= 0!', -1],
  ['k.batchFindBtTask("x", f)', 'BatchFindBtTask', 'args is invalid!', -1],
  ['k.batchFindGroupTask(["a"])', 'BatchFindGroupTask', 'args is error, args length: 1', -1],
];

// Runs the calls in a child and returns, per call, its return value and the
// diagnostic lines written during it.
function runCalls(calls) {
  const source = "const k = require('.').kernel; let called = 0; const f = function () { called++; };" +
    'const calls = ' + JSON.stringify(calls) + ';' +
    "calls.forEach(function (c, i) { console.log('CALL ' + i); console.log('RETURN ' + JSON.stringify(eval(c))); });" +
    "setTimeout(function () { console.log('END');" +
    "  console.log('CALLED ' + called + ' WAITING ' + k.getStorageWaitingCommandSize()); }, 300);";
  const r = runScript(source, { timeout: 30000 });
  assert.strictEqual(r.status, 0, r.stderr);
  const results = [];
  let current = null;
  for (const raw of r.stdout.split('\n')) {
    if (raw === 'END') current = null;
    let m = /^CALL (\d+)$/.exec(raw);
    if (m) {
      current = { lines: [], returned: undefined };
      results.push(current);
      continue;
    }
    m = /^RETURN (.*)$/.exec(raw);
    if (m) {
      current.returned = m[1] === 'undefined' ? undefined : JSON.parse(m[1]);
      continue;
    }
    if (raw.endsWith('\r') && current) current.lines = current.lines.concat(parseDiagnostics(raw + '\n'));
  }
  const tail = /CALLED (\d+) WAITING (\d+)/.exec(r.stdout);
  return { results, called: Number(tail[1]), waiting: Number(tail[2]) };
}

test('every bad call writes its message, returns its neutral value and calls nothing back', () => {
  const run = runCalls(cases.map((c) => c[0]));
  cases.forEach((c, i) => {
    const result = run.results[i];
    const own = result.lines.filter((l) => l.source === '../src/veltro_kernel' && l.func === c[1]);
    assert.deepStrictEqual(own.map((l) => l.message), ['enter', c[2]], c[0]);
    assert.strictEqual(result.returned, c[3], c[0] + ' returned ' + result.returned);
  });
  assert.strictEqual(run.called, 0);
  assert.strictEqual(run.waiting, 0);
});

test('filterTask ignores wrong arguments silently; setTaskPriorityLeve does nothing', () => {
  const run = runCalls(['k.filterTask(1, 2, "mp4", f)', 'k.filterTask(1, "a", "b")', 'k.filterTask(1, "a", "b", 5)',
    'k.setTaskPriorityLeve(1, 2)']);
  run.results.slice(0, 3).forEach((result) => {
    assert.deepStrictEqual(result.lines.map((l) => l.message), ['enter']);
    assert.strictEqual(result.returned, 0);
  });
  assert.deepStrictEqual(run.results[3].lines, []);
  assert.strictEqual(run.results[3].returned, undefined);
  assert.strictEqual(run.called, 0);
});

test('setBtFileFailureErrorCode writes enter twice; transactions write none', () => {
  const run = runCalls(['k.setBtFileFailureErrorCode(1, 2)', 'k.beginTransaction("x")', 'k.commitTransaction(1)']);
  assert.deepStrictEqual(run.results[0].lines.map((l) => l.message),
    ['enter', 'enter', 'args is error, args length: 2']);
  assert.deepStrictEqual(run.results[1].lines.map((l) => l.message), ['args is not a number!']);
  assert.deepStrictEqual(run.results[2].lines.filter((l) => l.source === '../src/veltro_kernel'), []);
});

test('script code that throws inside an argument never throws out of a storage function', () => {
  const r = runScript("const k = require('.').kernel; const boom = function () { throw new Error('boom'); };" +
    'const db = require("path").join(require("os").tmpdir(), "veltro-throw-" + process.pid + ".db");' +
    'process.on("exit", function () { try { require("fs").unlinkSync(db); } catch (e) {} });' +
    'k.initDataBase(db, function () {' +
    '  const task = { taskId: 1, categoryId: -1 };' +
    "  Object.defineProperty(task, 'url', { get: boom });" +
    "  task.taskName = { toString: boom };" +
    '  k.insertTaskBase(task);' +
    "  const file = { realIndex: 2, fileSize: { valueOf: boom } };" +
    '  k.insertBtFile(1, file);' +
    "  const keys = ['a']; Object.defineProperty(keys, 1, { get: boom });" +
    "  k.filterTask({ valueOf: boom }, '', 'mp4', function (ids) { console.log('FILTER ' + JSON.stringify(ids)); });" +
    "  k.batchFindP2spTask(keys, function (hits) { console.log('FIND ' + JSON.stringify(hits)); });" +
    "  k.loadTaskBase(function (t) { console.log('TASK ' + t[0].taskId + ' [' + t[0].taskName + '] [' + t[0].url + ']'); });" +
    "  k.loadBtFile(function (f) { console.log('FILE ' + f[0].realIndex + ' ' + f[0].fileSize); });" +
    '});', { timeout: 30000 });
  assert.strictEqual(r.status, 0, r.stderr);
  assert.ok(/TASK 1 \[\] \[\]\n/.test(r.stdout), r.stdout.slice(-500));
  assert.ok(/FILE 2 0\n/.test(r.stdout), r.stdout.slice(-500));
  assert.ok(/FILTER \[\]\n/.test(r.stdout));
  assert.ok(/FIND \[\]\n/.test(r.stdout));
});
