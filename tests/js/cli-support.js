'use strict';
// Shared by the veltro-dl test files: runs the program in this host with a
// data folder of the test's own, in the foreground (spawnSync) or in the
// background, and serves files on 127.0.0.1.
const fs = require('fs');
const os = require('os');
const path = require('path');
const childProcess = require('child_process');
const { root } = require('./harness');

const program = path.join(root, 'cli', 'bin', 'veltro-dl');
const LOOPBACK = 'listen_interfaces=127.0.0.1:0;dht=0;lsd=0;upnp=0;natpmp=0';

function tempDir(prefix) {
  return fs.mkdtempSync(path.join(os.tmpdir(), 'veltro-cli-' + (prefix || '') ));
}

function environment(extra) {
  return Object.assign({}, process.env, { VELTRO_DL_ENGINE_SETTINGS: LOOPBACK }, extra || {});
}

// Lines of the program's own output (diagnostic lines, which end in "\r",
// are left out should any reach standard output).
function ownLines(text) {
  return text.split('\n').filter((l) => l.length > 0 && !l.endsWith('\r'));
}

// Runs `veltro-dl --data <data> ...args` and resolves with { status, stdout,
// stderr, lines } when it ends.  Asynchronous, so servers of the test's own
// process keep answering.
function run(data, args, options) {
  const r = start(data, args, options);
  if (options && options.input !== undefined) r.child.stdin.end(options.input);
  return r.done;
}

// Starts `veltro-dl --data <data> ...args` in the background; `done` resolves
// with { status, signal, stdout, stderr, lines } when it ends.
function start(data, args, options) {
  const opts = options || {};
  const child = childProcess.spawn(process.execPath, [program, '--data', data].concat(args), {
    cwd: opts.cwd || root, env: environment(opts.env),
    stdio: [opts.input !== undefined ? 'pipe' : 'ignore', 'pipe', 'pipe'],
  });
  let stdout = '';
  let stderr = '';
  child.stdout.on('data', (d) => { stdout += d; });
  child.stderr.on('data', (d) => { stderr += d; });
  const done = new Promise((resolve) => child.on('close', (status, signal) => {
    resolve({ status: status, signal: signal, stdout: stdout, stderr: stderr, lines: ownLines(stdout) });
  }));
  return { child: child, done: done, output: () => stdout };
}

// Resolves once `predicate()` is true (checked every 50 ms), or rejects.
async function waitFor(predicate, ms, what) {
  const deadline = Date.now() + (ms || 20000);
  while (!predicate()) {
    if (Date.now() > deadline) throw new Error('timed out waiting for ' + (what || 'a condition'));
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

async function listJson(data) {
  const r = await run(data, ['list', '--json']);
  if (r.status !== 0) throw new Error('list failed: ' + r.stderr);
  return JSON.parse(r.lines[r.lines.length - 1]);
}

module.exports = { program, LOOPBACK, tempDir, run, start, waitFor, listJson, ownLines };
