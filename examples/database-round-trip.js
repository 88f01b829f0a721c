'use strict';
// A task database round trip: open (and check the open), store a URL task
// with its P2SP row, update it, search, look for duplicates, then load it
// back in a second process, as after a restart, and delete it.
// Run: node examples/database-round-trip.js
const fs = require('fs');
const os = require('os');
const path = require('path');
const childProcess = require('child_process');
const V = require('..');
const { kernel } = V;

// kernel[name](...args, callback) as a promise of the callback's first argument.
const call = (name, ...args) => new Promise((resolve) => kernel[name](...args, resolve));

async function open(file) {
  await call('initDataBase', file); // always reports 0: check with a query
  const rows = await call('querySqlite', 'SELECT COUNT(*) AS n FROM TaskBase');
  if (rows.length !== 1) throw new Error('cannot open ' + file);
  return Number(rows[0][0].value);
}

async function store(file) {
  console.log('tasks before: ' + await open(file));
  const taskId = kernel.createTaskId(); // a stored id, unlike the engine's task ids
  kernel.insertTaskBase({
    taskId: taskId, taskType: V.StoredTaskType.P2sp, taskStatus: V.TaskStatus.Unknown,
    categoryId: V.NO_CATEGORY, createTime: Date.now(), fileSize: 1048576, savePath: os.tmpdir(),
    url: 'http://127.0.0.1/report.pdf', taskName: 'report.pdf', userData: JSON.stringify({ tag: 'work' }),
  });
  kernel.insertP2spTask(taskId, 0, 0, 0, 4, '', 'http://127.0.0.1/report.pdf');
  kernel.saveTaskBaseInfo(taskId, V.UpdateStatement.Status, V.ValueKind.Int32, V.TaskStatus.Complete);
  kernel.saveTaskBaseInfo(taskId, V.UpdateStatement.DownloadSize, V.ValueKind.Int64, 1048576);
  console.log('search "report": ' + JSON.stringify(await call('searchTask', V.SearchKey.TaskName, 'report',
    V.NO_CATEGORY, '')));
  const hits = await call('batchFindP2spTask', ['http://127.0.0.1/other', 'HTTP://127.0.0.1/report.pdf']);
  console.log('duplicate of entry ' + hits[0].index + ': task ' + hits[0].taskId);
  await call('uninitDataBase');
  return taskId;
}

async function reload(file, taskId) {
  await open(file);
  const task = (await call('loadTaskBase')).filter((t) => t.taskId === taskId)[0];
  const detail = await call('loadStorageTask', taskId, V.LoadKind.P2spTask);
  console.log('reloaded: ' + task.taskName + ', status ' + task.taskStatus + ', ' + task.downloadSize + ' of ' +
    task.fileSize + ' bytes, ' + detail.threadCount + ' connections, userData ' + task.userData);
  kernel.deleteStorageTask(taskId, V.DeleteStatement.P2spTask);
  kernel.deleteStorageTask(taskId, V.DeleteStatement.TaskBase);
  console.log('tasks after delete: ' + (await call('loadTaskBase')).length);
  await call('uninitDataBase');
  return task.taskStatus === V.TaskStatus.Complete && detail.threadCount === 4;
}

async function main() {
  if (process.argv[2] === '--reload') {
    process.exit((await reload(process.argv[3], Number(process.argv[4]))) ? 0 : 1);
  }
  const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'veltro-example-')), 'tasks.db');
  const taskId = await store(file);
  // A second process, as after a restart.
  const r = childProcess.spawnSync(process.execPath, [__filename, '--reload', file, String(taskId)],
    { stdio: 'inherit' });
  process.exit(r.status);
}

main().catch((e) => { console.error(e); process.exit(1); });
