'use strict';
// veltro-dl's task list in the task database (tasks.db), through the
// kernel's storage functions.  One TaskStore per process, on the loop thread;
// the database stays open until close().  Writes are queued in order on the
// kernel's storage worker; every load or query answers after the writes
// pushed before it, so a load always sees them.
//
// Rows: each task is a TaskBase row (id, kind, status, name, folder, link,
// sizes) plus its kind's row: P2spTask (connections, shown link), BtTask
// (info hash, the saved .torrent) with one BtFile row per torrent file, or
// EmuleTask (file hash).  UserData holds veltro-dl's own extras as JSON: the
// files chosen with --files, the connection count, the link as typed.
const { call } = require('./native');
const { CliError } = require('./util');
const C = require('../../constants');

// Stored statuses veltro-dl uses (the TaskStatus numbers, plus queued).
const Stored = Object.freeze({
  Queued: C.TaskStatus.Unknown,
  Running: C.TaskStatus.Running,
  Stopped: C.TaskStatus.Stopped,
  Failed: C.TaskStatus.Failed,
  Complete: C.TaskStatus.Complete,
});

const STATUS_NAMES = { 0: 'queued', 3: 'running', 5: 'stopped', 7: 'failed', 8: 'complete' };

function statusName(status) {
  return STATUS_NAMES[status] || 'status ' + status;
}

function kindOf(row) {
  if (row.taskType === C.StoredTaskType.Bt) return /^magnet:/i.test(row.url) ? 'magnet' : 'torrent';
  if (row.taskType === C.StoredTaskType.Emule) return 'ed2k';
  return 'url';
}

function parseExtras(text) {
  try {
    const value = JSON.parse(text || '{}');
    return value && typeof value === 'object' ? value : {};
  } catch (e) {
    return {};
  }
}

// A TaskBase row as veltro-dl's task object.
function fromRow(row) {
  const extras = parseExtras(row.userData);
  return {
    id: row.taskId,
    kind: kindOf(row),
    status: row.taskStatus,
    name: row.taskName,
    dir: row.savePath,
    link: extras.link || row.url,
    url: row.url,
    size: row.fileSize,
    downloaded: row.downloadSize,
    error: row.errorCode,
    created: row.createTime,
    completed: row.completionTime,
    fileCreated: row.fileCreated,
    files: Array.isArray(extras.files) ? extras.files : null,
    connections: extras.connections || 0,
  };
}

class TaskStore {
  constructor(kernel, file) {
    this.kernel = kernel;
    this.file = file;
  }

  // Opens the database; initDataBase always reports "executed", so a query
  // tells whether the file really opened as a task database.
  async open() {
    await call(this.kernel, 'initDataBase', this.file);
    const rows = await call(this.kernel, 'querySqlite', 'SELECT COUNT(*) AS n FROM TaskBase');
    if (!Array.isArray(rows) || rows.length !== 1) {
      throw new CliError('cannot open the task database ' + this.file);
    }
  }

  // Waits until every write pushed so far has run.
  async flush() {
    await call(this.kernel, 'execSqlite', 'SELECT 1');
  }

  async close() {
    await call(this.kernel, 'uninitDataBase');
  }

  async tasks() {
    const rows = await call(this.kernel, 'loadTaskBase');
    return rows.map(fromRow).sort((a, b) => a.id - b.id);
  }

  async task(id) {
    const found = (await this.tasks()).filter((t) => t.id === id)[0];
    if (!found) throw new CliError('no task with id ' + id);
    return found;
  }

  async nextId() {
    const rows = await call(this.kernel, 'querySqlite', 'SELECT MAX(TaskId) AS m FROM TaskBase');
    const max = rows.length && rows[0].length ? Number(rows[0][0].value) : 0;
    return (max > 0 ? max : 0) + 1;
  }

  // Writes a new task: its TaskBase row and the row of its kind.
  insert(task) {
    const k = this.kernel;
    const type = task.kind === 'url' ? C.StoredTaskType.P2sp
      : task.kind === 'ed2k' ? C.StoredTaskType.Emule : C.StoredTaskType.Bt;
    k.insertTaskBase({
      taskId: task.id, taskType: type, taskStatus: Stored.Queued, categoryId: C.NO_CATEGORY,
      createTime: Date.now(), fileSize: task.size > 0 ? task.size : 0, savePath: task.dir, url: task.url,
      taskName: task.name, origin: 'veltro-dl',
      userData: JSON.stringify({ link: task.link, files: task.files || undefined,
        connections: task.connections || undefined }),
    });
    if (type === C.StoredTaskType.P2sp) {
      k.insertP2spTask(task.id, 0, task.nameFixed ? 1 : 0, 0, task.connections || 0, '', task.link);
    } else if (type === C.StoredTaskType.Emule) {
      k.insertEmuleTask(task.id, task.fileHash, '');
    } else {
      k.insertBtTask(task.id, task.infoId, '', task.seedFile || '', task.name);
      this.insertFiles(task.id, task.torrentFiles || [], task.files);
    }
  }

  // One BtFile row per torrent file; Download is 1 for the chosen files.
  insertFiles(id, files, chosen) {
    for (const f of files) {
      this.kernel.insertBtFile(id, {
        status: 0, realIndex: f.realIndex, visible: 1,
        download: !chosen || chosen.indexOf(f.realIndex) >= 0 ? 1 : 0,
        fileSize: f.fileSize, fileOffset: 0, filePath: f.filePath, fileName: f.fileName,
      });
    }
  }

  setStatus(id, status) {
    this.kernel.saveTaskBaseInfo(id, C.UpdateStatement.Status, C.ValueKind.Int32, status);
  }

  setError(id, error) {
    this.kernel.saveTaskBaseInfo(id, C.UpdateStatement.ErrorCode, C.ValueKind.Int32, error);
  }

  setProgress(id, size, downloaded) {
    if (size > 0) this.kernel.saveTaskBaseInfo(id, C.UpdateStatement.FileSize, C.ValueKind.Int64, size);
    this.kernel.saveTaskBaseInfo(id, C.UpdateStatement.ReceiveSize, C.ValueKind.Int64, downloaded);
    this.kernel.saveTaskBaseInfo(id, C.UpdateStatement.DownloadSize, C.ValueKind.Int64, downloaded);
  }

  setComplete(id, size) {
    this.setProgress(id, size, size);
    this.kernel.saveTaskBaseInfo(id, C.UpdateStatement.FileCreated, C.ValueKind.Int32, 1);
    this.kernel.saveTaskBaseInfo(id, C.UpdateStatement.CompletionTime, C.ValueKind.Int64, Date.now());
    this.setError(id, 0);
    this.setStatus(id, Stored.Complete);
  }

  setName(id, name) {
    this.kernel.saveTaskBaseInfo(id, C.UpdateStatement.Name, C.ValueKind.Text, name);
  }

  // A magnet task whose torrent has been fetched: the saved .torrent, its
  // name, size and files.
  setTorrent(id, seedFile, description) {
    this.kernel.saveBtTaskSeedFile(id, seedFile);
    this.setName(id, description.title);
    const size = description.fileLists.reduce((sum, f) => sum + f.fileSize, 0);
    this.setProgress(id, size, 0);
  }

  async btDetail(id) {
    return call(this.kernel, 'loadStorageTask', id, C.LoadKind.BtTask);
  }

  async btFiles(id) {
    const files = await call(this.kernel, 'loadStorageTask', id, C.LoadKind.BtFiles);
    return files.sort((a, b) => a.realIndex - b.realIndex);
  }

  // Removes every row of the task.
  remove(task) {
    const k = this.kernel;
    const S = C.DeleteStatement;
    if (task.kind === 'url') k.deleteStorageTask(task.id, S.P2spTask);
    else if (task.kind === 'ed2k') k.deleteStorageTask(task.id, S.EmuleTask);
    else {
      k.deleteStorageTask(task.id, S.BtFile);
      k.deleteStorageTask(task.id, S.BtTask);
    }
    k.deleteStorageTask(task.id, S.TaskBase);
  }

  // Ids of stored tasks whose name matches `text` (task names and torrent
  // display names; % and _ match themselves).
  async search(text) {
    const escaped = text.replace(/[\\%_]/g, (c) => '\\' + c);
    return call(this.kernel, 'searchTask', C.SearchKey.Both, escaped, C.NO_CATEGORY, '\\');
  }

  // Duplicate lookups: { key: existing task id } for the keys already stored.
  async findDuplicates(kind, keys) {
    if (keys.length === 0) return {};
    const fn = kind === 'url' ? 'batchFindP2spTask' : kind === 'ed2k' ? 'batchFindEmuleTask' : 'batchFindBtTask';
    const hits = await call(this.kernel, fn, keys);
    const found = {};
    for (const hit of hits) found[keys[hit.index]] = hit.taskId;
    return found;
  }
}

module.exports = { TaskStore, Stored, statusName };
