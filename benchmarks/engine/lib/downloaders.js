'use strict';
// The three downloaders of the benchmark, each launched as its own process:
// the Veltro client (veltro-client.js in the host under test), the curl tool
// and aria2c.  launch*() returns { run, finish }: `run` is the process (see
// processes.js), so a caller may watch or kill it; finish() waits for it and
// returns its figures, or throws an Error that says what went wrong.
// Proxy variables are removed from every child's environment, and curl and
// aria2c read no user configuration, so all three talk straight to the
// benchmark's nginx.  Runs on the orchestrator's loop thread.
const fs = require('fs');
const path = require('path');
const processes = require('./processes');

const CLIENT = path.join(__dirname, '..', 'veltro-client.js');
const STALL_MS = 30000;

function childEnv() {
  const env = Object.assign({}, process.env);
  for (const name of Object.keys(env)) {
    if (/^(http|https|ftp|all|no)_proxy$/i.test(name)) delete env[name];
  }
  return env;
}

function tail(file, lines = 6) {
  if (!fs.existsSync(file)) return '';
  // The add-ons' own diagnostic lines end in "\r"; the rest is what went wrong.
  const text = fs.readFileSync(file, 'utf8').split('\n').filter((l) => l && !l.endsWith('\r'));
  return text.slice(-lines).join('\n      ');
}

// Time limit of one download: a minute plus one second per 4 MiB (the slowest
// case, one connection capped at 8 MiB/s, needs one per 8 MiB).
function timeLimitMs(bytes) {
  return 60000 + Math.ceil(bytes / (4 * 1024 * 1024)) * 1000;
}

let clientRuns = 0;

// tasks: [{ url, dir, name }]; connections: a count for setTaskThreadCount or null.
function launchVeltro(ctx, { tasks, connections, bytes }) {
  const id = ++clientRuns;
  const resultFile = path.join(ctx.ws.dirs.jobs, `veltro-${id}.result.json`);
  const jobFile = path.join(ctx.ws.dirs.jobs, `veltro-${id}.job.json`);
  const log = path.join(ctx.ws.dirs.jobs, `veltro-${id}.log`);
  fs.writeFileSync(jobFile, JSON.stringify({
    workDir: ctx.ws.dirs.engine, tasks, connections, pollMs: ctx.pollMs, stallMs: STALL_MS, resultFile,
  }));
  const run = processes.start('the Veltro client', ctx.node, [CLIENT, jobFile],
    { env: childEnv(), log, timeoutMs: timeLimitMs(bytes) });
  const finish = async () => {
    const outcome = await run.done;
    const result = fs.existsSync(resultFile) ? JSON.parse(fs.readFileSync(resultFile, 'utf8')) : null;
    if (result && !result.ok) throw new Error(`Veltro: ${result.reason}`);
    const failure = processes.failureOf(run, outcome) || (result ? null : 'the Veltro client wrote no result');
    if (failure) throw new Error(`${failure}\n      ${tail(log)}`);
    return result;
  };
  return { run, finish };
}

function launchTool(ctx, label, command, args, bytes, options = {}) {
  const log = path.join(ctx.ws.dirs.jobs, `${label}-${++clientRuns}.log`);
  const run = processes.start(label, command, args,
    { env: childEnv(), log, timeoutMs: timeLimitMs(bytes), stallMs: STALL_MS, sampleRss: options.sampleRss });
  const finish = async () => {
    const outcome = await run.done;
    const failure = processes.failureOf(run, outcome);
    if (failure) throw new Error(`${failure}\n      ${tail(log)}`);
    return { seconds: outcome.seconds, peakRssKiB: run.peakRssKiB };
  };
  return { run, finish };
}

// curl -o FILE URL (resume: -C -, continuing from the bytes in FILE).
function launchCurl(ctx, { url, file, bytes, resume }) {
  const args = ['-q', '--silent', '--show-error', '--fail', '--noproxy', '*', '-o', file];
  if (resume) args.push('-C', '-');
  return launchTool(ctx, 'curl', 'curl', args.concat(url), bytes);
}

// aria2c with the comparison's own switches, into DIR/NAME, or the URLs of
// an input file (entries: URL, then "  out=NAME").
function launchAria2c(ctx, { switches, url, dir, name, inputFile, bytes, resume, sampleRss }) {
  const args = ['--no-conf', '--console-log-level=warn', '--summary-interval=0', '--auto-file-renaming=false',
    '--allow-overwrite=false', '-d', dir].concat(switches);
  if (resume) args.push('-c');
  if (inputFile) args.push('-i', inputFile);
  else args.push('-o', name, url);
  return launchTool(ctx, 'aria2c', 'aria2c', args, bytes, { sampleRss });
}

module.exports = { launchVeltro, launchCurl, launchAria2c };
