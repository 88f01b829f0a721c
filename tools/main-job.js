'use strict';
// The main job, as a user of the add-ons would run it in this host:
//   1. load VeltroKernel and VeltroHelper and report what they offer;
//   2. serve a generated file from a local HTTP server (127.0.0.1 only);
//   3. start the download service, create an HTTP task for that file, start
//      it and poll its progress until it completes, fails, stops or times out;
//   4. keep the task in a task database, load it back and report it;
//   5. compare the downloaded file with the served one.
// Diagnostic lines of the add-ons (ending in "\r") go to standard output too;
// run with `| grep -v $'\r$'` to see only the job's own report.
const fs = require('fs');
const os = require('os');
const path = require('path');
const http = require('http');
const crypto = require('crypto');
const { kernel, helper } = require('..');

const FILE_SIZE = 8 * 1024 * 1024;
const POLL_MS = 100;
const TIMEOUT_MS = 60000;

function say(text) { console.log('[main-job] ' + text); }

function serve(body) {
  return new Promise((resolve) => {
    const server = http.createServer((req, res) => {
      res.writeHead(200, { 'Content-Type': 'application/octet-stream', 'Content-Length': body.length });
      res.end(body);
    });
    server.listen(0, '127.0.0.1', () => resolve(server));
  });
}

function query(id) {
  return new Promise((resolve) => kernel.queryTaskInfo(id, resolve));
}

function sleep(ms) { return new Promise((resolve) => setTimeout(resolve, ms)); }

const statusNames = { 0: 'unknown', 3: 'running', 5: 'stopped', 7: 'failed', 8: 'complete' };

async function download(url, dir) {
  await new Promise((resolve) => kernel.initDownloadSdk('veltro', 'main-job', '1.0', 'MAINJOB0000000V',
    path.join(dir, 'engine'), 'main-job', resolve));
  say('engine ' + kernel.getDownloadSdkVersion());
  const id = kernel.createP2spTask(url, '', '', dir, 'payload.bin');
  say('task ' + id + ' created for ' + url);
  kernel.startTask(id);
  const started = Date.now();
  let info;
  for (;;) {
    info = await query(id);
    const status = info && info.taskStatus;
    if (status === 8 || status === 7 || status === 5 || Date.now() - started > TIMEOUT_MS) break;
    await sleep(POLL_MS);
  }
  say('task ' + id + ': ' + (statusNames[info.taskStatus] || info.taskStatus) + ', ' +
    info.downloadSize + ' of ' + info.fileSize + ' bytes, error ' + info.taskError +
    ', ' + (Date.now() - started) + ' ms');
  return { id, info };
}

async function keep(dbPath, id, url, info) {
  await new Promise((resolve) => kernel.initDataBase(dbPath, resolve));
  kernel.insertTaskBase({ taskId: id, taskType: 0, taskName: 'payload.bin', url: url,
    savePath: path.dirname(dbPath), taskStatus: info.taskStatus, fileSize: info.fileSize });
  const tasks = await new Promise((resolve) => kernel.loadTaskBase(resolve));
  const stored = (tasks || []).filter((t) => t.taskId === id)[0];
  say('database ' + dbPath + ' holds ' + (tasks ? tasks.length : 0) + ' task(s); task ' + id + ' reads back as ' +
    (stored ? JSON.stringify({ taskName: stored.taskName, url: stored.url, taskStatus: stored.taskStatus,
      fileSize: stored.fileSize }) : 'missing'));
  await new Promise((resolve) => kernel.uninitDataBase(resolve));
}

(async () => {
  say('Node.js ' + process.version + ', module ABI ' + process.versions.modules);
  say('VeltroKernel: ' + Object.keys(kernel).length + ' script functions; VeltroHelper: ' +
    Object.keys(helper).length + ' script functions');

  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'veltro-main-job-'));
  const body = crypto.randomBytes(FILE_SIZE);
  const server = await serve(body);
  const url = 'http://127.0.0.1:' + server.address().port + '/payload.bin';
  say('task type of ' + url + ': ' + helper.getTaskTypeFromUrl(url));
  try {
    const result = await download(url, dir);
    await keep(path.join(dir, 'tasks.db'), result.id, url, result.info);
    const file = path.join(dir, 'payload.bin');
    if (fs.existsSync(file) && fs.readFileSync(file).equals(body)) {
      say('downloaded file matches the served one (' + FILE_SIZE + ' bytes)');
    } else {
      say('no complete download: the engine in this build does not transfer data (see engine/README.md)');
    }
    kernel.deleteTask(result.id);
  } finally {
    server.close();
  }
})();
