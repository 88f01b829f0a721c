'use strict';
// Shared by the storage test files: temporary database paths, promise
// wrappers for the storage functions' callbacks, and a look into database
// files through the sqlite3 command-line shell.
const path = require('path');
const os = require('os');
const fs = require('fs');
const childProcess = require('child_process');

function tempDir(prefix) {
  return fs.mkdtempSync(path.join(os.tmpdir(), 'veltro-' + (prefix || 'storage') + '-'));
}

function tempDatabase(name) {
  return path.join(tempDir(), name || 'tasks.db');
}

// Calls kernel[name](...args, callback) and resolves with the callback's
// arguments (an array).
function call(kernel, name) {
  const args = Array.prototype.slice.call(arguments, 2);
  return new Promise((resolve) => {
    kernel[name].apply(kernel, args.concat([function () { resolve(Array.prototype.slice.call(arguments)); }]));
  });
}

// The first argument of the callback.
function first(kernel, name) {
  return call.apply(null, arguments).then((values) => values[0]);
}

// Runs SQL through the sqlite3 shell; returns its output lines ("|" between
// columns).  Throws when the shell fails.
function sqlite(file, sql) {
  const r = childProcess.spawnSync('sqlite3', [file, sql], { encoding: 'utf8' });
  if (r.status !== 0) throw new Error('sqlite3 failed: ' + r.stderr);
  return r.stdout.split('\n').filter((l) => l.length > 0);
}

// The lines of `lines` (parsed diagnostics) with a given message.
function messages(lines) {
  return lines.map((l) => l.func + ': ' + l.message);
}

module.exports = { tempDir, tempDatabase, call, first, sqlite, messages };
