'use strict';
// Text and JSON forms of the commands' results (TaskService data) for
// standard output.  Pure functions returning strings.
const { statusName } = require('./store');
const { formatBytes, formatSpeed } = require('./util');

function progressText(task) {
  if (task.size > 0) return Math.min(100, Math.floor(task.downloaded * 100 / task.size)) + '%';
  return task.downloaded > 0 ? formatBytes(task.downloaded) : '-';
}

function taskJson(task) {
  const out = { id: task.id, kind: task.kind, status: statusName(task.status), name: task.name, dir: task.dir,
    link: task.link, size: task.size, downloaded: task.downloaded, error: task.error };
  if (task.speed !== undefined) out.speed = task.speed;
  if (task.connections !== undefined) out.connections = task.connections;
  if (task.files) out.files = task.files;
  return out;
}

function table(tasks) {
  if (tasks.length === 0) return 'no tasks\n';
  const rows = [['ID', 'STATUS', 'DONE', 'SIZE', 'NAME']].concat(tasks.map((t) => [
    String(t.id), statusName(t.status), progressText(t), t.size > 0 ? formatBytes(t.size) : '?', t.name]));
  const widths = [0, 1, 2, 3].map((c) => Math.max.apply(null, rows.map((r) => r[c].length)));
  return rows.map((r) => r.slice(0, 4).map((cell, c) => (c === 0 || c === 2 || c === 3
    ? cell.padStart(widths[c]) : cell.padEnd(widths[c]))).join('  ') + '  ' + r[4]).join('\n') + '\n';
}

function list(tasks, json) {
  return json ? JSON.stringify(tasks.map(taskJson)) + '\n' : table(tasks);
}

function info(task, json) {
  if (json) return JSON.stringify(taskJson(task)) + '\n';
  const lines = [
    'id:          ' + task.id,
    'name:        ' + task.name,
    'kind:        ' + task.kind,
    'status:      ' + statusName(task.status) + (task.error ? ' (error ' + task.error + ')' : ''),
    'link:        ' + task.link,
    'folder:      ' + task.dir,
    'size:        ' + (task.size > 0 ? formatBytes(task.size) + ' (' + task.size + ' bytes)' : 'unknown'),
    'downloaded:  ' + formatBytes(task.downloaded) + ' (' + progressText(task) + ')',
  ];
  if (task.speed !== undefined) lines.push('speed:       ' + formatSpeed(task.speed));
  if (task.connections) lines.push('connections: ' + task.connections);
  if (task.files) {
    lines.push('files:');
    for (const f of task.files) {
      lines.push('  ' + String(f.number).padStart(3) + ' ' + (f.selected ? '[x]' : '[ ]') + ' ' +
        formatBytes(f.size).padStart(10) + '  ' + f.path);
    }
  }
  return lines.join('\n') + '\n';
}

function states(results) {
  return results.map((r) => '[' + r.id + '] ' + r.name + ': ' + r.state + '\n').join('');
}

function removed(results) {
  return results.map((r) => '[' + r.id + '] ' + r.name + ': removed' +
    (r.removedFiles.length ? ', deleted ' + r.removedFiles.join(', ') : '') + '\n').join('');
}

function added(results) {
  return results.map((r) => '[' + r.id + '] ' + r.name + '\n').join('');
}

function limit(value) {
  const text = (v) => (v > 0 ? v + ' KiB/s' : 'none');
  return 'download limit: ' + text(value.down) + ', upload limit: ' + text(value.up) + '\n';
}

module.exports = { list, info, states, removed, added, limit };
