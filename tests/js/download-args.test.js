'use strict';
// Argument checks of the download script functions: each bad call writes
// "enter" and exactly its message, returns the neutral value, and queues
// nothing (the engine double sees no call at all).
const { test, assert } = require('./harness');
const { runWithDouble } = require('../engine_double/double_host');

const fn = 'function () {}';
// [call, expected return, expected messages after "enter"]
const cases = [
  ['startTask()', 0, ['args is error, args length: 0']],
  ['startTask("1")', 0, ['args is not a string!']],
  ['stopTask("1")', 0, ['args is not a string!']],
  ['deleteTask(null)', 0, ['args is not a string!']],
  ['renameP2spTaskFile(1, 2)', 0, ['args is not a string!']],
  ['renameP2spTaskFile(1, "name")', 0, []],
  ['queryTaskInfo(1)', -1, ['args is error, args length: 1']],
  ['queryTaskInfo(1, "f")', -1, ['args is not a string!']],
  ['queryBtTaskInfo("1", ' + fn + ')', -1, ['args is not a number or function!']],
  ['createP2spTask("a", "b", "c", "d", 5)', 0, ['args is not a string!']],
  ['createBtTask("a", "b", "c")', 0, ['args is not a string!']],
  ['createEmuleTask("a", "b")', 0, ['args is error, args length: 2']],
  ['createMagnetTask("a", 1)', 0, ['args is not a string!']],
  ['parserBtFileInfo("a", 1)', 0, ['args is not a function!']],
  ['enableDcdnWithVipCert(1, "0", "c")', 0, ['args is not a number or string!']],
  ['updateDcdnWithVipCert(1, 2, 3)', 0, ['args is not a number or string!']],
  ['disableDcdnWithVipCert(1, "2")', 0, ['args is not a number!']],
  ['setSpeedLimit(1)', 0, ['args is error, args length: 1']],
  ['setSpeedLimit("1", 2)', 0, ['args is not a number!']],
  ['setTaskStrategy(1, "2")', 0, ['args is not a number!']],
  ['setDownloadStrategy("1", 2)', 0, ['args is not a number!']],
  ['setTaskThreadCount(1, true)', 0, ['args is not a number!']],
  ['setCacheSize("64")', 0, ['args is not a number!']],
  ['setUserInfo("a", 1)', 0, ['args is not a string!']],
  ['setTaskExtInfo("1", "x")', 0, ['args is not number or string!']],
  ['setGlobalExtInfo("x", 1)', 0, ['args is not number or string!']],
  ['setTaskExtStat(1, 2, "k", 4)', 0, ['args is not number or string!']],
  ['addHttpHeaderField(1, "a", 2)', 0, ['args is not number or string!']],
  ['clearTaskFile(5)', 0, ['args is not a number!']],
  ['verifyProxy("h", "8080", "", "", 0, ' + fn + ')', -1, ['args is invalid!']],
  ['verifyProxy("h")', -1, ['args is error, args length: 1']],
  ['registerDownloadSDKCrashCallback(1)', 0, ['args is not a function!']],
  ['initDownloadSdk("a", "b", 3, "d", 5, "f", ' + fn + ')', 0,
    ['args 2 isnostring', 'args 4 isnostring', 'args is not a string!']],
  ['initDownloadSdk("a", "b", "c", "d", "e", 6, ' + fn + ')', 0, ['args is not a string!']],
  ['initDownloadSdk("a", "b", "c", "d", "e", "f", "g")', 0, ['args is not a string!']],
  ['initDownloadSdk("a")', 0, ['args is error, args length: 1']],
  ['parserVeltroUrl(7)', undefined, []],
  ['parseVeltroPrivateUrl({})', undefined, []],
  ['getFileNameFromUrl(5)', undefined, []],
];

test('every rejected call writes its message, returns its neutral value and queues nothing', async () => {
  const body = 'const returned = [];\n' + cases.map((c, i) =>
    `process.stdout.write("CASE ${i}\\n"); returned.push(k.${c[0]});`).join('\n') +
    '\nprocess.stdout.write("CASE end\\n"); report(returned.map((v) => v === undefined ? "undefined" : v));';
  const run = runWithDouble({ body });
  assert.strictEqual(run.status, 0, run.stderr);
  assert.deepStrictEqual(run.calls, [], 'no engine call');

  // Messages between the markers, by case.
  const messages = [];
  let current = null;
  for (const raw of run.stdout.split('\n')) {
    const marker = /^CASE (\S+)$/.exec(raw);
    if (marker) {
      current = marker[1] === 'end' ? null : [];
      if (current) messages.push(current);
      continue;
    }
    const diag = /^\d+ \.\.\/src\/veltro_kernel \d+ (\S+) (.*)\r$/.exec(raw);
    if (current && diag) current.push(diag[2]);
  }
  cases.forEach((c, i) => {
    const expectedReturn = c[1] === undefined ? 'undefined' : c[1];
    assert.strictEqual(run.result[i], expectedReturn, 'return of ' + c[0]);
    const got = messages[i];
    assert.strictEqual(got[0], 'enter', 'enter of ' + c[0]);
    assert.deepStrictEqual(got.slice(1), c[2], 'messages of ' + c[0]);
  });
});

test('the task-creating functions return 0 when they refuse the codec package', async () => {
  const run = runWithDouble({
    body: 'report(k.createP2spTask("http://dl.veltro.app/codec/veltro-codec-pack.exe?x", "", "", "/tmp", "c"));',
  });
  assert.strictEqual(run.result, 0);
  assert.ok(run.lines.some((l) => l.message === 'fuck task!'));
  assert.deepStrictEqual(run.calls, []);
});

test('a long URL keeps 255 bytes, cut after the last whole character', async () => {
  const url = 'http://127.0.0.1/' + '\u20ac'.repeat(100);  // 17 + 300 bytes
  const run = runWithDouble({
    body: `k.initDownloadSdk("a", "b", "c", "d", "", "v", () => {});
      const id = k.createP2spTask(${JSON.stringify(url)}, "", "", "/tmp", "n");
      k.queryTaskInfo(id, () => report(id));`,
  });
  const create = run.calls.find((c) => c.startsWith('QVCreateP2spTask'));
  const kept = /url=(\S*) /.exec(create)[1];
  assert.strictEqual(kept, 'http://127.0.0.1/' + '\u20ac'.repeat(79), '17 + 79 * 3 = 254 bytes');
});
