'use strict';
// The kernel module object: its 92 functions in order, the unsupported rows,
// the rows that only log, and the argument-count message.
const { test, assert, veltro, runScript } = require('./harness');

const kernelNames = [
  'registerDownloadSDKCrashCallback',
  'initDownloadSdk',
  'startTask',
  'stopTask',
  'deleteTask',
  'renameP2spTaskFile',
  'queryTaskInfo',
  'queryBtTaskInfo',
  'queryPlayInfo',
  'queryGlobalInfo',
  'createP2spTask',
  'createBtTask',
  'createEmuleTask',
  'createMagnetTask',
  'createTaskId',
  'importTask',
  'parserBtFileInfo',
  'getFileHashByUrl',
  'getInfoHashByUrl',
  'enableDcdnWithVipCert',
  'updateDcdnWithVipCert',
  'disableDcdnWithVipCert',
  'setSpeedLimit',
  'getSubNetUploader',
  'setTaskStrategy',
  'setDownloadStrategy',
  'setTaskThreadCount',
  'setCacheSize',
  'setGlobalConnectionLimit',
  'setUserInfo',
  'setBTExtraTrackers',
  'setTaskExtInfo',
  'setGlobalExtInfo',
  'setTaskExtStat',
  'initDataBase',
  'uninitDataBase',
  'beginTransaction',
  'commitTransaction',
  'rollbackTransaction',
  'execSqlite',
  'querySqlite',
  'insertTaskBase',
  'insertP2spTask',
  'insertBtTask',
  'insertBtFile',
  'insertEmuleTask',
  'insertGroupTask',
  'insertMagnetTask',
  'deleteStorageTask',
  'loadTaskBase',
  'loadBtFile',
  'loadStorageTask',
  'saveTaskBaseInfo',
  'saveTaskUserData',
  'saveTaskChannelInfo',
  'setP2spTaskOriginOnly',
  'setP2spTaskThreadCount',
  'saveBtFileInfo',
  'saveBtTaskSeedFile',
  'saveBtFileCid',
  'saveBtFileUserRead',
  'setCategoryId',
  'stopPushStorageCommand',
  'getStorageWaitingCommandSize',
  'loadCategory',
  'createCategory',
  'setCategoryPassword',
  'setCategoryAccountPassword',
  'searchTask',
  'filterTask',
  'setTaskPriorityLeve',
  'setBtFileFailureErrorCode',
  'setBtFilePlayPosition',
  'setBtFileDuration',
  'batchFindP2spTask',
  'batchFindEmuleTask',
  'batchFindBtTask',
  'batchFindGroupTask',
  'verifyProxy',
  'setProxy',
  'getSumOfRemotePeerBeBenefited',
  'isFileSizeSetterWorking',
  'launchFileAssistant',
  'getTaskProfileLog',
  'addHttpHeaderField',
  'parserVeltroUrl',
  'getFileNameFromUrl',
  'getUrlQuickInfo',
  'parseVeltroPrivateUrl',
  'getDownloadSdkVersion',
  'isSingleBtTask',
  'clearTaskFile'
];

// [script name, handler name written in the log line]
const logOnlyRows = [
  ['importTask', 'ImportTask'],
  ['setGlobalConnectionLimit', 'SetGlobalConnectionLimit'],
  ['setBTExtraTrackers', 'SetBTExtraTrackers'],
  ['setProxy', 'SetProxy'],
  ['getSumOfRemotePeerBeBenefited', 'GetSumOfRemotePeerBeBenefited'],
  ['isFileSizeSetterWorking', 'IsFileSizeSetterWorking'],
  ['launchFileAssistant', 'LaunchFileAssistant'],
  ['getTaskProfileLog', 'GetTaskProfileLog'],
  ['getUrlQuickInfo', 'GetUrlQuickInfo']
];

const unsupportedRows = ['queryPlayInfo', 'queryGlobalInfo', 'getFileHashByUrl', 'getInfoHashByUrl', 'getSubNetUploader'];

test('the module object carries exactly the 92 functions in table order', () => {
  const kernel = veltro.kernel;
  assert.deepStrictEqual(Object.keys(kernel), kernelNames);
  for (const name of kernelNames) assert.strictEqual(typeof kernel[name], 'function', name);
  assert.strictEqual(kernel.queryTaskInfo.name, 'queryTaskInfo');
});

test('setTaskPriorityLeve exists under the short spelling only and does nothing', () => {
  const kernel = veltro.kernel;
  assert.strictEqual(typeof kernel.setTaskPriorityLeve, 'function');
  assert.strictEqual('setTaskPriorityLevel' in kernel, false);
  const r = runScript("const k = require('.').kernel; " +
    "process.stdout.write(JSON.stringify([k.setTaskPriorityLeve(1, 2, 3)]));");
  assert.strictEqual(r.status, 0, r.stderr);
  assert.strictEqual(r.stdout, '[null]');
});

test('unsupported rows answer undefined and write nothing', () => {
  const r = runScript("const k = require('.').kernel; const out = [];" +
    JSON.stringify(unsupportedRows) + ".forEach(function (n) {" +
    "  out.push(k[n]() === undefined, k[n](1, 'x', function () {}) === undefined); });" +
    "process.stdout.write(JSON.stringify(out));");
  assert.strictEqual(r.status, 0, r.stderr);
  assert.strictEqual(r.stdout, JSON.stringify(unsupportedRows.map(() => [true, true]).reduce((a, b) => a.concat(b), [])));
});

test('log-only rows write "enter" from their handler and answer undefined', () => {
  const r = runScript("const k = require('.').kernel; const out = [];" +
    JSON.stringify(logOnlyRows.map((row) => row[0])) + ".forEach(function (n) { out.push(k[n](1, 2) === undefined); });" +
    "console.log('results ' + JSON.stringify(out));");
  assert.strictEqual(r.status, 0, r.stderr);
  assert.ok(r.stdout.indexOf('results ' + JSON.stringify(logOnlyRows.map(() => true))) >= 0, r.stdout);
  assert.deepStrictEqual(r.lines.map((l) => [l.source, l.func, l.message]),
    logOnlyRows.map((row) => ['../src/veltro_kernel', row[1], 'enter']));
});

test('startTask without arguments reports the count and answers 0', () => {
  const r = runScript("const v = require('.').kernel.startTask(); console.log('value ' + v);");
  assert.strictEqual(r.status, 0, r.stderr);
  assert.ok(/value 0\n/.test(r.stdout), r.stdout);
  const messages = r.lines.filter((l) => l.func === 'StartTask').map((l) => l.message);
  assert.deepStrictEqual(messages, ['enter', 'args is error, args length: 0']);
  assert.ok(r.lines.every((l) => l.source === '../src/veltro_kernel' && l.line > 0));
});
