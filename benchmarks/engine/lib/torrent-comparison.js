'use strict';
// Comparison 5: the torrent download beside aria2c, measured by
// benchmarks/engine/torrent/run.sh, which the BitTorrent side of the engine
// keeps.  This module only calls it when it is there:
//   torrent/run.sh --rounds N --json FILE
// with the same environment (VELTRO_BENCH_NODE names the host), prints its
// output lines as they come, and keeps the JSON it wrote (if any) as
// `result` in this benchmark's own record.  Runs on the orchestrator's loop thread.
const fs = require('fs');
const path = require('path');
const readline = require('readline');
const processes = require('./processes');

const SCRIPT = path.join(__dirname, '..', 'torrent', 'run.sh');
const TIME_LIMIT_MS = 60 * 60 * 1000;

const torrent = {
  id: 'torrent',
  title: 'torrent from one loopback seeder beside aria2c (benchmarks/engine/torrent/run.sh)',
  files: () => [],
  downloadBytes: () => 0,
  async run(ctx) {
    if (!fs.existsSync(SCRIPT)) {
      console.log(`   ${path.relative(process.cwd(), SCRIPT)} is missing: no torrent figures in this run`);
      return { status: 'missing' };
    }
    const jsonFile = path.join(ctx.ws.dirs.jobs, 'torrent.json');
    const args = [SCRIPT, '--rounds', String(ctx.rounds), '--json', jsonFile];
    const run = processes.start('benchmarks/engine/torrent/run.sh', 'bash', args,
      { timeoutMs: TIME_LIMIT_MS, pipe: true });
    const echoed = [run.stdout, run.stderr].filter(Boolean).map((input) => new Promise((resolve) =>
      readline.createInterface({ input }).on('line', (text) => console.log(`   ${text}`)).on('close', resolve)));
    const outcome = await run.done;
    await Promise.all(echoed);
    const failure = processes.failureOf(run, outcome);
    if (failure) throw new Error(failure);
    return { result: fs.existsSync(jsonFile) ? JSON.parse(fs.readFileSync(jsonFile, 'utf8')) : null };
  },
};

module.exports = { torrent };
