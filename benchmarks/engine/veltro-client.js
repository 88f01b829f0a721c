'use strict';
// The Veltro side of the engine benchmark: one process of the host under
// test (the machine's Node.js, or the Node.js 8.17 host), doing what a
// script of the desktop would do through the public script API only:
// initDownloadSdk, then for each task createP2spTask (and setTaskThreadCount
// when the job names a connection count) and startTask, then queryTaskInfo
// for every unfinished task every pollMs until all are complete.
//   node veltro-client.js JOB_FILE
// JOB_FILE (JSON): { workDir, tasks: [{ url, dir, name }], connections,
//   pollMs, stallMs, resultFile }.
// The result goes to resultFile as JSON: { ok, seconds (first create to the
// last complete status seen), peakRssKiB (VmHWM of this process at the end),
// tasks: [{ status, error, fileSize, downloadSize }], reason when not ok }.
// The add-ons write their diagnostic lines to standard output; the benchmark
// sends it to a log file.  Written for both hosts (no syntax newer than
// Node.js 8).  Exit status 0 when every task completed, 1 otherwise.
const fs = require('fs');
const path = require('path');

const job = JSON.parse(fs.readFileSync(process.argv[2], 'utf8'));
const { kernel } = require(path.join(__dirname, '..', '..'));

const STATUS_RUNNING_OR_WAITING = [0, 3];
const STATUS_COMPLETE = 8;

function now() {
  const t = process.hrtime();
  return t[0] + t[1] / 1e9;
}

function peakRssKiB() {
  const match = /VmHWM:\s*(\d+)/.exec(fs.readFileSync('/proc/self/status', 'utf8'));
  return match ? Number(match[1]) : null;
}

function finish(result) {
  result.node = process.version;
  result.peakRssKiB = peakRssKiB();
  fs.writeFileSync(job.resultFile, JSON.stringify(result));
  process.exit(result.ok ? 0 : 1);
}

function query(id) {
  return new Promise((resolve) => kernel.queryTaskInfo(id, resolve));
}

function summary(info) {
  return { status: info.taskStatus, error: info.taskError, fileSize: info.fileSize, downloadSize: info.downloadSize };
}

function run() {
  const states = [];
  const started = now();
  for (const task of job.tasks) {
    const id = kernel.createP2spTask(task.url, '', '', task.dir, task.name);
    if (!id) return finish({ ok: false, reason: 'createP2spTask returned no task id for ' + task.url });
    if (job.connections) kernel.setTaskThreadCount(id, job.connections);
    kernel.startTask(id);
    states.push({ id: id, info: null, done: false, bytes: -1, movedAt: now() });
  }
  let lastComplete = started;
  const round = () => {
    const open = states.filter((s) => !s.done);
    Promise.all(open.map((s) => query(s.id).then((info) => {
      const at = now();
      s.info = info;
      if (info.taskStatus === STATUS_COMPLETE) {
        s.done = true;
        lastComplete = Math.max(lastComplete, at);
      }
      if (info.downloadSize !== s.bytes) { s.bytes = info.downloadSize; s.movedAt = at; }
    }))).then(() => {
      const tasks = states.map((s) => summary(s.info));
      if (states.every((s) => s.done)) return finish({ ok: true, seconds: lastComplete - started, tasks: tasks });
      const broken = states.find((s) => !s.done && STATUS_RUNNING_OR_WAITING.indexOf(s.info.taskStatus) < 0);
      if (broken) {
        return finish({ ok: false, tasks: tasks, reason: 'task ' + broken.id + ' ended with status ' +
          broken.info.taskStatus + ', error ' + broken.info.taskError + ' after ' + broken.info.downloadSize + ' bytes' });
      }
      const stuck = states.find((s) => !s.done && now() - s.movedAt > job.stallMs / 1000);
      if (stuck) {
        return finish({ ok: false, tasks: tasks, reason: 'task ' + stuck.id + ' made no progress for ' +
          job.stallMs / 1000 + ' s (status ' + stuck.info.taskStatus + ', ' + stuck.info.downloadSize + ' bytes)' });
      }
      setTimeout(round, job.pollMs);
    });
  };
  round();
}

const initTimer = setTimeout(() => finish({ ok: false, reason: 'initDownloadSdk did not answer within 30 s' }), 30000);
kernel.initDownloadSdk('veltro', 'bench', '1.0', 'BENCH0000000000', job.workDir, 'engine-bench', (result) => {
  clearTimeout(initTimer);
  if (result !== 0) return finish({ ok: false, reason: 'initDownloadSdk answered ' + result });
  run();
});
