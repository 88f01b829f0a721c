'use strict';
// Every child process of the benchmark (nginx, curl, aria2c, the Veltro
// client) is started here, in a process group of its own, and tracked until
// it exits, so that killAll() can end whatever still runs when the benchmark
// stops early (Ctrl-C, a failure) — by the ids of our own children only.
// A run can have a time limit, a stall limit (no byte written for a while,
// read from /proc/<pid>/io), and a sampler of its peak resident memory.
// Runs on the orchestrator's loop thread; a run's figures are final once its
// `done` promise has resolved.
const fs = require('fs');
const { spawn } = require('child_process');

const live = new Set();

// Bytes the process (all its threads) has handed to write()/pwrite() so far;
// null once it is gone.
function writtenBytes(pid) {
  try {
    return Number(/wchar:\s*(\d+)/.exec(fs.readFileSync(`/proc/${pid}/io`, 'utf8'))[1]);
  } catch (e) {
    return null;
  }
}

// Peak resident memory (VmHWM) in KiB; null once the process is gone.
function peakRssKiB(pid) {
  try {
    return Number(/VmHWM:\s*(\d+)/.exec(fs.readFileSync(`/proc/${pid}/status`, 'utf8'))[1]);
  } catch (e) {
    return null;
  }
}

function signalGroup(run, signal) {
  if (run.exited) return;
  try { process.kill(-run.pid, signal); } catch (e) { /* already gone */ }
}

// Starts `command args`; output (both streams) goes to options.log or nowhere.
// options: env, cwd, log, timeoutMs, stallMs, sampleRss, and pipe (output
// readable from run.stdout and run.stderr instead).
// Returns the run: { name, pid, exited, timedOut, stalled, peakRssKiB, done, kill(), stop() }
// where done resolves to { code, signal, seconds, error } (seconds: wall time
// of the process, measured from just before spawn to its exit).
function start(name, command, args, options = {}) {
  const out = options.pipe ? 'pipe' : options.log ? fs.openSync(options.log, 'w') : 'ignore';
  const started = process.hrtime.bigint();
  const child = spawn(command, args, {
    stdio: ['ignore', out, out], env: options.env || process.env, cwd: options.cwd, detached: true,
  });
  if (typeof out === 'number') fs.closeSync(out);
  const run = { name, pid: child.pid, exited: false, timedOut: false, stalled: false, peakRssKiB: null,
    stdout: child.stdout, stderr: child.stderr };
  const timers = [];
  run.done = new Promise((resolve) => {
    const finish = (result) => {
      if (run.exited) return;
      run.exited = true;
      live.delete(run);
      timers.forEach(clearInterval);
      result.seconds = Number(process.hrtime.bigint() - started) / 1e9;
      resolve(result);
    };
    child.on('exit', (code, signal) => finish({ code, signal }));
    child.on('error', (error) => finish({ code: null, signal: null, error }));
  });
  run.kill = (signal = 'SIGKILL') => signalGroup(run, signal);
  run.stop = async () => {
    run.kill('SIGTERM');
    const late = setTimeout(() => run.kill('SIGKILL'), 5000);
    await run.done;
    clearTimeout(late);
  };
  if (!child.pid) return run;
  live.add(run);
  if (options.timeoutMs) {
    timers.push(setTimeout(() => { run.timedOut = true; run.kill(); }, options.timeoutMs));
  }
  if (options.stallMs) {
    let last = -1, since = Date.now();
    timers.push(setInterval(() => {
      const now = writtenBytes(run.pid);
      if (now !== last) { last = now; since = Date.now(); return; }
      if (Date.now() - since > options.stallMs) { run.stalled = true; run.kill(); }
    }, 250));
  }
  if (options.sampleRss) {
    timers.push(setInterval(() => {
      const kib = peakRssKiB(run.pid);
      if (kib !== null) run.peakRssKiB = Math.max(run.peakRssKiB || 0, kib);
    }, 20));
  }
  return run;
}

// Resolves once `run` has written at least `bytes` (true), or exited first (false).
function whenWritten(run, bytes, intervalMs = 2) {
  return new Promise((resolve) => {
    const check = () => {
      if (run.exited) return resolve(false);
      const now = writtenBytes(run.pid);
      if (now !== null && now >= bytes) return resolve(true);
      setTimeout(check, intervalMs);
    };
    check();
  });
}

// Why a finished run did not succeed, in words; null when it exited with 0.
function failureOf(run, result) {
  if (result.error) return `${run.name} could not start: ${result.error.message}`;
  if (run.timedOut) return `${run.name} did not finish in time and was killed`;
  if (run.stalled) return `${run.name} wrote nothing for too long and was killed`;
  if (result.code !== 0) return `${run.name} ended with ${result.signal ? 'signal ' + result.signal : 'status ' + result.code}`;
  return null;
}

function killAll() {
  for (const run of live) signalGroup(run, 'SIGKILL');
}

module.exports = { start, whenWritten, writtenBytes, failureOf, killAll };
