'use strict';
// A small test harness that runs unchanged on Node 8.17 and Node 20 (Node 8
// has no node:test).  A test file registers tests with test(name, fn); fn may
// be async.  The file runs them in order when it is executed and ends with
// the line "N passed, N failed"; tests/js/run.js runs every *.test.js file in
// its own process and sums those lines.
//
// A file's fixture (a server it starts, say) is set up with before(fn) and
// torn down with after(fn), not with tests: before functions run once ahead
// of the first test, after functions once behind the last, in reverse
// order, whatever the tests' outcome and also when a before function
// failed.  Neither is counted as a test.  A failing before function fails
// every test of the file; a failing after function counts as one failure.
const assert = require('assert');
const path = require('path');
const childProcess = require('child_process');

const root = path.resolve(__dirname, '..', '..');
const tests = [];
const setups = [];
const teardowns = [];
let scheduled = false;

function schedule() {
  if (!scheduled) {
    scheduled = true;
    setImmediate(runAll);
  }
}

function test(name, fn) {
  tests.push({ name, fn });
  schedule();
}

function before(fn) {
  setups.push(fn);
  schedule();
}

function after(fn) {
  teardowns.unshift(fn);
  schedule();
}

function report(status, name, err) {
  console.log(status + ' - ' + name);
  if (err) console.log('  ' + String(err && err.stack || err).split('\n').join('\n  '));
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
  let setupError = null;
  for (const fn of setups) {
    try {
      await withTimeout(Promise.resolve().then(fn), 60000, 'before');
    } catch (err) {
      setupError = err;
      report('setup failed', 'before', err);
      break;
    }
  }
  for (const t of tests) {
    if (setupError) {
      failed++;
      report('not ok', t.name, 'not run: the file\'s before function failed');
      continue;
    }
    try {
      await withTimeout(Promise.resolve().then(t.fn), 60000, t.name);
      passed++;
      report('ok', t.name);
    } catch (err) {
      failed++;
      report('not ok', t.name, err);
    }
  }
  for (const fn of teardowns) {
    try {
      await withTimeout(Promise.resolve().then(fn), 60000, 'after');
    } catch (err) {
      failed++;
      report('not ok', 'after', err);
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
  test, before, after, assert, root, runScript, parseDiagnostics, callbackPromise, removeTree,
  // The module under test, loaded lazily so that files that only spawn
  // children do not load it themselves.
  get veltro() { return require(root); },
};
