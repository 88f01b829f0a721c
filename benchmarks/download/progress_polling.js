'use strict';
// Progress polling at scale, one command:
//
//   node benchmarks/download/progress_polling.js [build dir]      (default: build/)
//
// 1,000 download tasks are created against the engine double; each tick
// queries every task once (queryTaskInfo) and waits for all answers.  The
// same tick is run with Node's fs.stat on 1,000 paths as the reference
// round trip through a worker pool.  Ticks of the two alternate; the medians
// over all ticks are reported: queries per second, wall time per tick, and
// the loop thread's own time per tick (issuing the calls plus running the
// callbacks), each with the ratio Veltro / fs.stat.
//
// The measuring child runs with stdout discarded (the kernel's diagnostic
// lines, about seven per query, are part of the cost) and hands its figures
// back on stderr.
const path = require('path');
const childProcess = require('child_process');

const TASKS = 1000;
const TICKS = 40;
const WARMUP_TICKS = 5;

function nowMs() {
  const t = process.hrtime();
  return t[0] * 1e3 + t[1] / 1e6;
}

function median(values) {
  const sorted = values.slice().sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
}

// One tick: `issue(i, done)` starts request i; done() is its callback.
function tick(issue) {
  return new Promise((resolve) => {
    let pending = TASKS;
    let loopMs = 0;
    const started = nowMs();
    const done = () => {
      const t = nowMs();
      if (--pending === 0) {
        loopMs += nowMs() - t;
        resolve({ wallMs: nowMs() - started, loopMs });
      } else {
        loopMs += nowMs() - t;
      }
    };
    const issueStart = nowMs();
    for (let i = 0; i < TASKS; i++) issue(i, done);
    loopMs += nowMs() - issueStart;
  });
}

async function measure() {
  const fs = require('fs');
  const k = require(process.env.VELTRO_BENCH_KERNEL);
  await new Promise((resolve) => k.initDownloadSdk('bench', 'key', '1', 'peer', '', 'ui', resolve));
  const ids = [];
  for (let i = 0; i < TASKS; i++) ids.push(k.createP2spTask('http://127.0.0.1/f' + i, '', '', '/tmp', 'f' + i));
  for (const id of ids) k.startTask(id);
  const statPaths = [];
  for (let i = 0; i < TASKS; i++) statPaths.push(i % 2 ? __filename : process.execPath);

  const veltro = [];
  const reference = [];
  for (let t = 0; t < WARMUP_TICKS + TICKS; t++) {
    const ours = await tick((i, done) => k.queryTaskInfo(ids[i], done));
    const theirs = await tick((i, done) => fs.stat(statPaths[i], done));
    if (t >= WARMUP_TICKS) {
      veltro.push(ours);
      reference.push(theirs);
    }
  }
  const summary = (ticks) => ({
    queriesPerSecond: median(ticks.map((x) => TASKS / (x.wallMs / 1e3))),
    wallMsPerTick: median(ticks.map((x) => x.wallMs)),
    loopMsPerTick: median(ticks.map((x) => x.loopMs)),
  });
  process.stderr.write('FIGURES ' + JSON.stringify({ veltro: summary(veltro), fsStat: summary(reference) }) + '\n');
}

function main() {
  const buildDir = path.resolve(process.argv[2] || process.env.VELTRO_BUILD_DIR || 'build');
  const kernel = path.join(buildDir, 'node-abi' + process.versions.modules, 'VeltroKernel.node');
  const env = Object.assign({}, process.env, {
    LD_LIBRARY_PATH: path.join(buildDir, 'engine-double'),
    VELTRO_BENCH_KERNEL: kernel,
    VELTRO_BENCH_CHILD: '1',
    VELTRO_ENGINE_DOUBLE_SCRIPT: 'taskinfo size=1000000 downloaded=4096 speed=65536 origin=4096',
  });
  const child = childProcess.spawnSync(process.execPath, [__filename], {
    env, stdio: ['ignore', 'ignore', 'pipe'], encoding: 'utf8', timeout: 5 * 60 * 1000,
  });
  const line = (child.stderr || '').split('\n').find((l) => l.startsWith('FIGURES '));
  if (!line) {
    console.error('benchmark failed (exit ' + child.status + '):\n' + child.stderr);
    process.exitCode = 1;
    return;
  }
  const f = JSON.parse(line.slice(8));
  const ratio = (a, b) => (a / b).toFixed(2);
  console.log('Progress polling, ' + TASKS + ' tasks per tick, median of ' + TICKS + ' ticks, node ' + process.version);
  console.log('                      queries/s   wall ms/tick   loop ms/tick');
  const row = (name, s) => console.log(name + String(Math.round(s.queriesPerSecond)).padStart(12) +
    s.wallMsPerTick.toFixed(2).padStart(15) + s.loopMsPerTick.toFixed(2).padStart(15));
  row('Veltro queryTaskInfo', f.veltro);
  row('Node fs.stat        ', f.fsStat);
  console.log('ratio Veltro/fs.stat' + ratio(f.veltro.queriesPerSecond, f.fsStat.queriesPerSecond).padStart(12) +
    ratio(f.veltro.wallMsPerTick, f.fsStat.wallMsPerTick).padStart(15) +
    ratio(f.veltro.loopMsPerTick, f.fsStat.loopMsPerTick).padStart(15));
}

if (process.env.VELTRO_BENCH_CHILD) {
  measure().catch((err) => { process.stderr.write(String(err && err.stack) + '\n'); process.exitCode = 1; });
} else {
  main();
}
