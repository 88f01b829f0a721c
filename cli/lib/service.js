'use strict';
// The operations of veltro-dl's commands on the task list: add, list, info,
// start, stop, rm, limit and search.  A TaskService belongs to the process
// that holds the data folder; during a run it also reaches the runner, so
// stop, start and rm act on live tasks.  Results are plain data (the same
// whether asked directly or through control.sock); errors are CliErrors and
// change nothing.  Loop thread only.
const fs = require('fs');
const path = require('path');
const links = require('./links');
const engine = require('./engine');
const { Stored } = require('./store');
const { CliError, utf8Length } = require('./util');
const { call } = require('./native');
const C = require('../../constants');

const MAX_PATH = links.MAX_PATH_BYTES;

// getFileNameFromUrl reads at most this many bytes of its argument.
const NAME_URL_BYTES = 2082;

// The file name of a URL: the engine's, from the URL's path (the query and
// fragment name no file).  A path longer than getFileNameFromUrl reads would
// be named from its first bytes, so its last segment is decoded here instead.
function fileNameForUrl(kernel, url) {
  const pathPart = url.split(/[?#]/)[0];
  let name;
  if (utf8Length(pathPart) <= NAME_URL_BYTES) {
    name = kernel.getFileNameFromUrl(pathPart);
  } else {
    name = pathPart.slice(pathPart.lastIndexOf('/') + 1);
    try {
      name = decodeURIComponent(name);
    } catch (e) { /* kept as it is */ }
  }
  return links.safeName(name) || 'index.html';
}

// Refuses a path the kernel would refuse (it never cuts one).
function checkPathLength(what, file, hint) {
  if (utf8Length(file) > MAX_PATH) throw new CliError(links.refusal(what, MAX_PATH) + ': ' + file + (hint || ''));
}

class TaskService {
  constructor(kernel, store, folder) {
    this.kernel = kernel;
    this.store = store;
    this.folder = folder;
    this.runner = null;
  }

  checkFolder(dir) {
    checkPathLength('save path', dir);
    let stat;
    try {
      stat = fs.statSync(dir);
    } catch (e) {
      throw new CliError('save folder does not exist: ' + dir);
    }
    if (!stat.isDirectory()) throw new CliError('save folder is not a folder: ' + dir);
    try {
      fs.accessSync(dir, fs.constants.W_OK | fs.constants.X_OK);
    } catch (e) {
      throw new CliError('save folder is not writable: ' + dir);
    }
  }

  // --files "1,3" (file numbers as `info` shows them, from 1) -> [0, 2].
  parseFiles(text) {
    if (text === undefined || text === null) return null;
    const numbers = String(text).split(',').map((s) => s.trim());
    if (numbers.some((n) => !/^[1-9]\d*$/.test(n))) throw new CliError('--files takes file numbers from 1, like 1,3');
    return numbers.map((n) => Number(n) - 1).filter((v, i, all) => all.indexOf(v) === i).sort((a, b) => a - b);
  }

  // Everything about one link that can be checked before anything is stored.
  async prepare(text, options, dir, files) {
    let link = links.parseLink(text);
    if (link.kind === 'veltro') {
      const decoded = this.kernel.parserVeltroUrl(link.link);
      if (!decoded) throw new CliError('cannot decode the private link ' + link.link);
      link = Object.assign(links.parseUrl(decoded), { link: link.link });
    }
    const task = { kind: link.kind, link: link.link, url: link.url || link.link, dir: dir, connections: 0 };
    if (options.name !== undefined && (link.kind === 'torrent' || link.kind === 'magnet')) {
      throw new CliError('--name applies to URL and ed2k links, not to torrents');
    }
    if (files && link.kind !== 'torrent' && link.kind !== 'magnet') {
      throw new CliError('--files applies to torrents and magnet links');
    }
    if (link.kind === 'url') {
      task.name = options.name !== undefined ? links.checkName(options.name) : fileNameForUrl(this.kernel, link.url);
      task.nameFixed = options.name !== undefined;
      task.connections = options.connections || 0;
      task.key = link.url;
    } else if (link.kind === 'ed2k') {
      task.name = options.name !== undefined ? links.checkName(options.name) : link.name;
      task.fileHash = link.fileHash;
      task.size = link.size;
      task.key = link.fileHash;
    } else if (link.kind === 'magnet') {
      task.name = link.name || link.infoId;
      task.infoId = link.infoId;
      task.files = files;
      task.key = link.infoId;
      this.checkTorrentCopy(task.infoId);
    } else {
      checkPathLength('torrent path', link.path);
      const description = await engine.describeTorrent(this.kernel, link.path);
      const count = description.fileLists.length;
      if (files && files.some((i) => i >= count)) {
        throw new CliError('--files: the torrent has ' + count + ' file' + (count === 1 ? '' : 's'));
      }
      task.name = links.safeName(description.title) || description.infoId;
      task.infoId = description.infoId;
      task.torrentFiles = description.fileLists;
      task.files = files ? files.map((i) => description.fileLists[i].realIndex) : null;
      task.size = description.fileLists.filter((f) => !task.files || task.files.indexOf(f.realIndex) >= 0)
        .reduce((sum, f) => sum + f.fileSize, 0);
      task.key = description.infoId;
      task.source = link.path;
      this.checkTorrentCopy(task.infoId);
    }
    if (task.kind === 'url' || task.kind === 'ed2k') {
      const target = path.join(dir, task.name);
      if (fs.existsSync(target)) throw new CliError(target + ' already exists; choose another --name');
    }
    return task;
  }

  // The data folder keeps every task's torrent (a copy, or the one a magnet
  // link fetches) under a name the kernel must take whole.
  checkTorrentCopy(infoId) {
    checkPathLength('torrent path', this.folder.torrentFile(infoId), ' (choose a shorter --data folder)');
  }

  async add(texts, options) {
    if (texts.length === 0) throw new CliError('add needs at least one link', 2);
    const dir = path.resolve(options.cwd || process.cwd(), options.dir || '.');
    this.checkFolder(dir);
    if (options.name !== undefined && texts.length > 1) throw new CliError('--name needs a single link');
    const files = this.parseFiles(options.files);
    const tasks = [];
    for (const text of texts) tasks.push(await this.prepare(text, options, dir, files));

    // Duplicates: within this batch, against stored tasks, and two tasks
    // writing one file.
    const stored = await this.store.tasks();
    const seen = {};
    for (const task of tasks) {
      const key = task.kind + ':' + task.key;
      if (seen[key]) throw new CliError('the same link twice: ' + task.link);
      seen[key] = true;
      if (task.kind === 'url' || task.kind === 'ed2k') {
        const target = path.join(dir, task.name);
        const clash = stored.filter((t) => (t.kind === 'url' || t.kind === 'ed2k') && path.join(t.dir, t.name) === target)[0];
        if (clash || seen['file:' + target]) {
          throw new CliError(target + ' is already the file of ' + (clash ? 'task ' + clash.id : 'another link') +
            '; choose another --name');
        }
        seen['file:' + target] = true;
      }
    }
    for (const kind of ['url', 'ed2k', 'bt']) {
      const group = tasks.filter((t) => (kind === 'bt' ? t.kind === 'torrent' || t.kind === 'magnet' : t.kind === kind));
      const found = await this.store.findDuplicates(kind, group.map((t) => t.key));
      for (const task of group) {
        if (found[task.key]) throw new CliError('already in the task list as task ' + found[task.key] + ': ' + task.link);
      }
    }

    // Everything checked: store the tasks.
    let id = await this.store.nextId();
    const added = [];
    for (const task of tasks) {
      task.id = id++;
      if (task.kind === 'torrent') {
        task.seedFile = this.folder.torrentFile(task.infoId);
        if (task.source !== task.seedFile) fs.writeFileSync(task.seedFile, fs.readFileSync(task.source));
      }
      this.store.insert(task);
      added.push({ id: task.id, name: task.name });
    }
    await this.store.flush();
    return added;
  }

  // Stored tasks with the progress of those running now.
  async list() {
    const tasks = await this.store.tasks();
    return tasks.map((t) => this.withLive(t));
  }

  withLive(task) {
    const entry = this.runner && this.runner.active.get(task.id);
    const out = {
      id: task.id, kind: task.kind, status: task.status, name: task.name, dir: task.dir, link: task.link,
      size: task.size, downloaded: task.downloaded, error: task.error,
    };
    if (entry) {
      out.status = Stored.Running;
      if (entry.phase === 'download') {
        out.size = entry.size;
        out.downloaded = entry.downloaded;
      }
      out.speed = Math.round(entry.speed);
    }
    return out;
  }

  async info(id) {
    const task = this.withLive(await this.store.task(id));
    if (task.kind === 'torrent' || task.kind === 'magnet') {
      task.files = (await this.store.btFiles(id)).map((f, i) => ({
        number: i + 1, path: f.filePath, name: f.fileName, size: f.fileSize, selected: f.download === 1,
      }));
    }
    if (task.kind === 'url') {
      const detail = await call(this.kernel, 'loadStorageTask', id, C.LoadKind.P2spTask);
      if (detail.threadCount) task.connections = detail.threadCount;
    }
    return task;
  }

  async checkIds(ids) {
    if (ids.length === 0) throw new CliError('give at least one task id', 2);
    const tasks = await this.store.tasks();
    return ids.map((id) => {
      const task = tasks.filter((t) => t.id === id)[0];
      if (!task) throw new CliError('no task with id ' + id);
      return task;
    });
  }

  // Runs `act(task)` on each named task that is not complete and answers a
  // line for each: { id, name, state }, "complete" for a finished one.
  async eachUnfinished(ids, act) {
    const tasks = await this.checkIds(ids);
    const out = [];
    for (const task of tasks) {
      const state = task.status === Stored.Complete ? 'complete' : await act(task);
      out.push({ id: task.id, name: task.name, state: state });
    }
    await this.store.flush();
    return out;
  }

  start(ids) {
    return this.eachUnfinished(ids, (task) => {
      if (!(this.runner && this.runner.active.has(task.id))) {
        this.store.setStatus(task.id, Stored.Queued);
        this.store.setError(task.id, 0);
      }
      return this.runner ? 'started' : 'queued';
    });
  }

  stop(ids) {
    return this.eachUnfinished(ids, async (task) => {
      if (!(this.runner && await this.runner.stopTask(task.id))) {
        this.store.setStatus(task.id, Stored.Stopped);
      }
      return 'stopped';
    });
  }

  async rm(ids, deleteFiles) {
    const tasks = await this.checkIds(ids);
    const out = [];
    for (const task of tasks) {
      if (this.runner) await this.runner.removeTask(task.id);
      const files = task.kind === 'torrent' || task.kind === 'magnet' ? await this.store.btFiles(task.id) : [];
      const detail = task.kind === 'torrent' || task.kind === 'magnet' ? await this.store.btDetail(task.id) : null;
      this.store.remove(task);
      await this.store.flush();
      const removed = deleteFiles ? removeTaskFiles(task, files) : [];
      if (detail && detail.seedFile && path.dirname(detail.seedFile) === this.folder.torrents) {
        removeFile(detail.seedFile);
      }
      out.push({ id: task.id, name: task.name, removedFiles: removed });
    }
    return out;
  }

  limit(down, up) {
    const settings = this.folder.settings();
    settings.limit = { down: down, up: up };
    this.folder.saveSettings(settings);
    if (this.runner) engine.applyLimit(this.kernel, settings.limit);
    return settings.limit;
  }

  async search(text) {
    const ids = await this.store.search(text);
    const tasks = await this.list();
    return tasks.filter((t) => ids.indexOf(t.id) >= 0);
  }
}

// Unlinks a regular file (never what a symbolic link points to); true when removed.
function removeFile(file) {
  try {
    if (!fs.lstatSync(file).isFile()) return false;
    fs.unlinkSync(file);
    return true;
  } catch (e) {
    return false;
  }
}

// The files a task wrote: its partial files always, and its final file only
// when the task completed (a file of that name that the task did not write
// stays).  Torrent files are taken from the stored file list and must lie
// inside the save folder.
function removeTaskFiles(task, btFiles) {
  const removed = [];
  const inside = (file) => {
    const relative = path.relative(task.dir, file);
    return relative && !relative.startsWith('..') && !path.isAbsolute(relative);
  };
  if (task.kind === 'url' || task.kind === 'ed2k') {
    const target = path.join(task.dir, task.name);
    if (task.status === Stored.Complete && task.fileCreated && removeFile(target)) removed.push(target);
    let entries = [];
    try { entries = fs.readdirSync(task.dir); } catch (e) { /* folder gone */ }
    for (const entry of entries) {
      if (entry.startsWith(task.name + '.vdpart') && removeFile(path.join(task.dir, entry))) {
        removed.push(path.join(task.dir, entry));
      }
    }
    return removed;
  }
  const folders = {};
  for (const f of btFiles) {
    const file = path.resolve(task.dir, f.filePath || f.fileName);
    if (!inside(file)) continue;
    if (removeFile(file)) removed.push(file);
    for (let dir = path.dirname(file); inside(dir); dir = path.dirname(dir)) folders[dir] = true;
  }
  // Folders of the torrent that are empty now, deepest first.
  for (const dir of Object.keys(folders).sort((a, b) => b.length - a.length)) {
    try { fs.rmdirSync(dir); } catch (e) { /* not empty, or not ours */ }
  }
  return removed;
}

module.exports = { TaskService };
