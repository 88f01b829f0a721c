'use strict';
// A small test harness that runs unchanged on Node 8.17 and Node 20 (Node 8
// has no node:test).  A test file registers tests with test(name, fn); fn may
// be async.  The file runs them in order when it is executed and ends with
// the line "N passed, N failed"; tests/js/run.js runs every *.test.js file in
// its own process and sums those lines.
const assert = require('assert');
const path = require('path');
const childProcess = require('child_process');

const root = path.resolve(__dirname, '..', '..');
const tests = [];
let scheduled = false;

function test(name, fn) {
  tests.push({ name, fn });
  if (!scheduled) {
    scheduled = true;
    setImmediate(runAll);
  }
}

function withTimeout(promise, ms, name) {
  let timer;
  const timeout = new Promise((resolve, reject) => {
    timer = setTimeout(() => reject(new Error('timed out after ' + ms + ' ms: ' + name)), ms);
  });
  return Promise.race([promise, timeout]).then(
    (v) => { clearTimeout(timer); return v; },
    (e) => { clearTimeout(timer); throw e; });
}

async function runAll() {
  let passed = 0;
  let failed = 0;
  for (const t of tests) {
    try {
      await withTimeout(Promise.resolve().then(t.fn), 60000, t.name);
      passed++;
      console.log('ok - ' + t.name);
    } catch (err) {
      failed++;
      console.log('not ok - ' + t.name);
      console.log('  ' + String(err && err.stack || err).split('\n').join('\n  '));
    }
  }
  console.log(passed + ' passed, ' + failed + ' failed');
  process.exitCode = failed ? 1 : 0;
}

// Runs a script in a child process of the same host with the project root as
// working directory and returns { status, signal, stdout, stderr, lines }.
// `lines` are the parsed diagnostic lines of stdout.
function runScript(source, options) {
  const opts = Object.assign({ timeout: 60000, cwd: root, env: process.env }, options || {});
  const result = childProcess.spawnSync(process.execPath, ['-e', source], {
    cwd: opts.cwd, env: opts.env, timeout: opts.timeout, encoding: 'utf8',
    input: opts.input,
    // Scripts that call many logging functions print megabytes of diagnostic
    // lines; the default 1 MiB would end them with ENOBUFS.
    maxBuffer: 256 * 1024 * 1024,
  });
  return {
    status: result.status,
    signal: result.signal,
    stdout: result.stdout || '',
    stderr: result.stderr || '',
    lines: parseDiagnostics(result.stdout || ''),
    error: result.error,
  };
}

// Parses diagnostic lines "<thread> <source> <line> <function> <message>\r\n".
// Other output lines are skipped.
function parseDiagnostics(text) {
  const lines = [];
  for (const raw of text.split('\n')) {
    if (!raw.endsWith('\r')) continue;
    const m = /^(\d+) (\S+) (\d+) (\S+) ([\s\S]*)\r$/.exec(raw);
    if (m) {
      lines.push({ thread: Number(m[1]), source: m[2], line: Number(m[3]),
        func: m[4], message: m[5] });
    }
  }
  return lines;
}

// Resolves with the arguments of the first call of the returned callback.
function callbackPromise() {
  let resolveFn;
  const promise = new Promise((resolve) => { resolveFn = resolve; });
  const cb = function () { resolveFn(Array.prototype.slice.call(arguments)); };
  return { cb, promise };
}

// Removes a file or a directory with everything in it (Node 8 has no
// recursive rm).
function removeTree(target) {
  const fs = require('fs');
  if (fs.lstatSync(target).isDirectory()) {
    for (const entry of fs.readdirSync(target)) removeTree(path.join(target, entry));
    fs.rmdirSync(target);
  } else {
    fs.unlinkSync(target);
  }
}

module.exports = {
  test, assert, root, runScript, parseDiagnostics, callbackPromise, removeTree,
  // The module under test, loaded lazily so that files that only spawn
  // children do not load it themselves.
  get veltro() { return require(root); },
};
