'use strict';
// Round trips per second from a script call through a pipeline worker back to
// a script callback (kernel.verifyProxy on the auxiliary pipeline), beside
// Node's own fs.stat round trip through libuv's thread pool, in the same run.
//
// Two shapes: "serial" (one call in flight: latency) and "pipelined" (many
// calls in flight: throughput).  Each figure is the median of several rounds.
// Diagnostic lines go to standard output; results go to standard error, so
// run it with stdout sent to /dev/null (run.sh does).
const fs = require('fs');
const path = require('path');
const { kernel } = require(path.resolve(__dirname, '..', '..'));

const ROUNDS = Number(process.env.ROUNDS || 7);
const CALLS = Number(process.env.CALLS || 20000);
const IN_FLIGHT = Number(process.env.IN_FLIGHT || 256);
const statTarget = __filename;

const ops = {
  veltro(done) { kernel.verifyProxy('127.0.0.1', 8080, '', '', 0, () => done()); },
  fsStat(done) { fs.stat(statTarget, () => done()); },
};

function runSerial(op, calls) {
  return new Promise((resolve) => {
    let left = calls;
    const next = () => { if (left-- === 0) resolve(); else op(next); };
    next();
  });
}

function runPipelined(op, calls, inFlight) {
  return new Promise((resolve) => {
    let started = 0;
    let finished = 0;
    const done = () => {
      finished++;
      if (finished === calls) resolve();
      else if (started < calls) { started++; op(done); }
    };
    for (; started < Math.min(inFlight, calls); ) { started++; op(done); }
  });
}

function median(values) {
  const s = values.slice().sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)];
}

async function measure(shape, name) {
  const rates = [];
  for (let round = 0; round < ROUNDS; round++) {
    const start = process.hrtime();
    if (shape === 'serial') await runSerial(ops[name], CALLS);
    else await runPipelined(ops[name], CALLS, IN_FLIGHT);
    const t = process.hrtime(start);
    rates.push(CALLS / (t[0] + t[1] / 1e9));
  }
  return median(rates);
}

(async () => {
  // Warm both paths once (creates the pipeline, fills caches).
  await runPipelined(ops.veltro, 1000, IN_FLIGHT);
  await runPipelined(ops.fsStat, 1000, IN_FLIGHT);
  const lines = ['node ' + process.version + ': ' + CALLS + ' calls per round, median of ' + ROUNDS + ' rounds'];
  for (const shape of ['serial', 'pipelined']) {
    const veltro = await measure(shape, 'veltro');
    const stat = await measure(shape, 'fsStat');
    lines.push('  ' + (shape + (shape === 'pipelined' ? ' (' + IN_FLIGHT + ' in flight)' : '')).padEnd(26) +
      'veltro ' + Math.round(veltro).toString().padStart(8) + '/s   fs.stat ' +
      Math.round(stat).toString().padStart(8) + '/s   ratio ' + (veltro / stat).toFixed(2));
  }
  process.stderr.write(lines.join('\n') + '\n');
})();
