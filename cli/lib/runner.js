'use strict';
// `veltro-dl run`: downloads the queued and unfinished tasks of the task
// list, `jobs` at a time, until every one has ended.  It polls each engine
// task with queryTaskInfo, computes speeds from the byte counts, saves
// progress to the task database every two seconds and hands what it sees to
// the display.  A magnet task first fetches its torrent, which is then
// described, stored and downloaded as a torrent task under the same id.
//
// Engine tasks are stopped (stopTask), never deleted, when a task is stopped,
// interrupted or fails: stopping keeps the partial file and its state record,
// so a later start, in this run or the next, resumes it.  deleteTask, which
// also removes the state record, is for a task that completed or that `rm`
// removes.
//
// Loop thread only.  Entries of `active` live from the start of an engine
// task until it ends, is stopped or the run is interrupted; entries of
// `parked` hold the engine tasks that stopped or failed, until the task is
// started again or removed.  Their kernel task ids are valid only in this
// process (the engine keeps parked tasks until the process ends).
const fs = require('fs');
const { call } = require('./native');
const { Stored } = require('./store');
const engine = require('./engine');
const C = require('../../constants');

const POLL_MS = 500;
const SAVE_MS = 2000;
// A task the engine never accepted (its creation failed) reads as status 0
// with no bytes; after this long it is reported as failed.
const NOT_ACCEPTED_MS = 20000;

class Runner {
  constructor(options) {
    this.kernel = options.kernel;
    this.store = options.store;
    this.folder = options.folder;
    this.display = options.display;
    this.jobs = options.jobs || 5;
    this.active = new Map(); // stored id -> entry
    this.parked = new Map(); // stored id -> entry of a stopped or failed engine task
    this.failed = 0;
    this.completed = 0;
    this.done = null; // resolves run()
    this.stopping = false;
    this.timer = null;
    this.lastSave = 0;
    this.busy = false;
  }

  // Downloads until nothing is left; resolves with { completed, failed, interrupted }.
  run() {
    return new Promise((resolve) => {
      this.done = resolve;
      this.tick();
    });
  }

  async tick() {
    if (this.busy || !this.done) return;
    this.busy = true;
    try {
      if (!this.stopping) await this.fillSlots();
      await this.poll();
      if (this.active.size === 0 && !this.stopping && !(await this.hasWaiting())) {
        await this.finish(false);
        return;
      }
    } finally {
      this.busy = false;
    }
    if (this.done) this.timer = setTimeout(() => this.tick(), POLL_MS);
  }

  async waiting() {
    const tasks = await this.store.tasks();
    return tasks.filter((t) => (t.status === Stored.Queued || t.status === Stored.Running) && !this.active.has(t.id));
  }

  async hasWaiting() {
    return (await this.waiting()).length > 0;
  }

  async fillSlots() {
    if (this.active.size >= this.jobs) return;
    const waiting = await this.waiting();
    for (const task of waiting) {
      if (this.active.size >= this.jobs) break;
      await this.begin(task);
    }
  }

  // Starts the engine task of a stored task: the one this run parked for it
  // (stopped or failed), else a new one.
  async begin(task) {
    const parked = this.parked.get(task.id);
    if (parked) {
      this.parked.delete(task.id);
      Object.assign(parked, { task: task, started: Date.now(), speed: 0, lastBytes: -1, status: Stored.Running });
      this.kernel.startTask(parked.kernelId);
      return this.started(parked);
    }
    const entry = { task: task, kernelId: 0, phase: 'download', started: Date.now(), speed: 0,
      lastBytes: -1, lastTime: 0, size: task.size, downloaded: task.downloaded, status: Stored.Running };
    let torrent = null;
    let magnetTarget = null;
    if (task.kind === 'torrent' || task.kind === 'magnet') {
      const detail = await this.store.btDetail(task.id);
      torrent = detail.seedFile && fs.existsSync(detail.seedFile) ? detail.seedFile : null;
      if (task.kind === 'torrent' && !torrent) return this.fail(entry, 'its saved torrent file is missing');
      if (!torrent) {
        entry.phase = 'metadata';
        magnetTarget = this.folder.torrentFile(detail.infoId);
      }
    }
    entry.kernelId = engine.createEngineTask(this.kernel, task, torrent, magnetTarget);
    entry.magnetTarget = magnetTarget;
    return this.started(entry);
  }

  started(entry) {
    this.active.set(entry.task.id, entry);
    this.store.setStatus(entry.task.id, Stored.Running);
    this.display.started(entry);
  }

  async poll() {
    const now = Date.now();
    const save = now - this.lastSave >= SAVE_MS;
    for (const entry of Array.from(this.active.values())) {
      const info = await call(this.kernel, 'queryTaskInfo', entry.kernelId);
      if (!this.active.has(entry.task.id)) continue; // stopped or removed meanwhile
      this.measure(entry, info, now);
      if (info.taskStatus === C.TaskStatus.Complete) {
        await this.complete(entry);
      } else if (info.taskStatus === C.TaskStatus.Failed) {
        this.fail(entry, engine.errorText(entry.task, info.taskError), info.taskError);
      } else if (info.taskStatus === C.TaskStatus.Unknown && info.downloadSize === 0 &&
                 now - entry.started > NOT_ACCEPTED_MS) {
        entry.kernelId = 0; // no engine task to keep
        this.fail(entry, 'the engine did not accept the task');
      } else if (save && entry.phase === 'download') {
        this.store.setProgress(entry.task.id, entry.size, entry.downloaded);
      }
    }
    if (save) this.lastSave = now;
    this.display.update(Array.from(this.active.values()));
  }

  // Speed from the change in downloaded bytes, smoothed.
  measure(entry, info, now) {
    if (entry.phase === 'download') {
      if (info.fileSize > 0) entry.size = info.fileSize;
      entry.downloaded = info.downloadSize;
    }
    entry.status = info.taskStatus;
    if (entry.lastBytes >= 0 && now > entry.lastTime) {
      const instant = Math.max(0, info.downloadSize - entry.lastBytes) * 1000 / (now - entry.lastTime);
      entry.speed = entry.speed ? entry.speed * 0.6 + instant * 0.4 : instant;
    }
    entry.lastBytes = info.downloadSize;
    entry.lastTime = now;
  }

  async complete(entry) {
    const task = entry.task;
    // A complete engine task has nothing left to resume.
    this.kernel.deleteTask(entry.kernelId);
    entry.kernelId = 0;
    if (entry.phase === 'metadata') {
      // The magnet's torrent is on disk: describe it, store its files and
      // download it as a torrent task.
      this.active.delete(task.id);
      let description;
      try {
        description = await engine.describeTorrent(this.kernel, entry.magnetTarget);
      } catch (e) {
        return this.fail(entry, 'the fetched torrent is not usable');
      }
      const count = description.fileLists.length;
      if (task.files && task.files.some((i) => i >= count)) {
        return this.fail(entry, '--files names a file the torrent does not have (it has ' + count + ')');
      }
      this.store.setTorrent(task.id, entry.magnetTarget, description);
      this.store.insertFiles(task.id, description.fileLists, task.files);
      const next = Object.assign({}, task, { name: description.title, size: 0, downloaded: 0 });
      await this.store.flush();
      return this.begin(next);
    }
    this.active.delete(task.id);
    this.store.setComplete(task.id, entry.size);
    this.completed++;
    this.display.finished(entry, 'complete');
  }

  // A failed engine task is stopped (stopTask keeps its partial file, where
  // deleteTask would drop it) and parked, so `start` retries it in this run.
  fail(entry, reason, error) {
    const task = entry.task;
    if (entry.kernelId) {
      this.kernel.stopTask(entry.kernelId);
      this.parked.set(task.id, entry);
    }
    this.active.delete(task.id);
    this.store.setStatus(task.id, Stored.Failed);
    this.store.setError(task.id, error || 0);
    if (entry.phase === 'download') this.store.setProgress(task.id, entry.size, entry.downloaded);
    this.failed++;
    this.display.finished(entry, 'failed: ' + reason);
  }

  // Stops a running task (veltro-dl stop during a run); true when it was running.
  async stopTask(id) {
    const entry = this.active.get(id);
    if (!entry) return false;
    this.active.delete(id);
    await this.halt(entry);
    this.store.setStatus(id, Stored.Stopped);
    this.display.finished(entry, 'stopped');
    return true;
  }

  // Removes the engine task of a stored task that `rm` removes, running or
  // parked: stopped first, so its last bytes are written, then deleted.
  async removeTask(id) {
    const entry = this.active.get(id) || this.parked.get(id);
    if (!entry) return;
    const running = this.active.delete(id);
    this.parked.delete(id);
    if (running) await this.halt(entry);
    this.kernel.deleteTask(entry.kernelId);
    if (running) this.display.finished(entry, 'removed');
  }

  // Stops the engine task and parks it; resolves once the engine has written
  // its last byte (the query behind the stop in the queue has answered), with
  // the progress the stop left saved.
  async halt(entry) {
    this.kernel.stopTask(entry.kernelId);
    const info = await call(this.kernel, 'queryTaskInfo', entry.kernelId);
    if (entry.phase === 'download') {
      if (info.taskStatus !== C.TaskStatus.Unknown) this.measure(entry, info, Date.now());
      this.store.setProgress(entry.task.id, entry.size, entry.downloaded);
    }
    this.parked.set(entry.task.id, entry);
  }

  // Ctrl-C: every task stops with its progress kept and stays queued, so the
  // next run resumes it.
  async interrupt() {
    if (this.stopping) return;
    this.stopping = true;
    clearTimeout(this.timer);
    while (this.busy) await new Promise((resolve) => setTimeout(resolve, 20));
    for (const entry of Array.from(this.active.values())) {
      this.active.delete(entry.task.id);
      await this.halt(entry);
      this.store.setStatus(entry.task.id, Stored.Queued);
    }
    await this.finish(true);
  }

  // Called by the engine's crash notification.
  crashed() {
    for (const entry of Array.from(this.active.values())) this.fail(entry, 'the download engine stopped');
  }

  async finish(interrupted) {
    clearTimeout(this.timer);
    await this.store.flush();
    const done = this.done;
    this.done = null;
    if (done) done({ completed: this.completed, failed: this.failed, interrupted: interrupted });
  }
}

module.exports = { Runner };
