'use strict';
// Prints the figures table of benchmarks/engine/README.md (Markdown) from the
// JSON of one or more runs of the engine benchmark (--json FILE), one column
// group per run, e.g. one run per host:
//   node benchmarks/engine/table.js node20.json node8.json
const fs = require('fs');

const runs = process.argv.slice(2).map((file) => JSON.parse(fs.readFileSync(file, 'utf8')));
if (!runs.length) {
  console.error('usage: node benchmarks/engine/table.js RUN.json [RUN.json...]');
  process.exit(2);
}

const MiB = 1024 * 1024;
const s = (x) => `${x.toFixed(2)} s`;
const mib = (bytes) => `${(bytes / MiB).toFixed(1)} MiB`;
const ratio = (x) => `${x.toFixed(2)}×`;

function comparison(run, id) {
  const found = run.comparisons.find((c) => c.id === id);
  return found && found.status === 'ok' ? found : null;
}

// Each row: a label and, per run, [Veltro, reference, ratio] cells.
const rows = [
  ['1. 2 GiB uncapped, beside curl -o', (run) => {
    const c = comparison(run, 'uncapped-2g');
    return c && [s(c.figures[0].medianSeconds), s(c.figures[1].medianSeconds), ratio(c.ratio)];
  }],
  ...[['defaultConnections', '2. 256 MiB capped, default connections, beside aria2c -x8'],
    ['sixteenConnections', '2. 256 MiB capped, 16 connections, beside aria2c -x16']].map(([part, label]) => [label, (run) => {
    const c = comparison(run, 'capped-256m');
    const p = c && c.parts[part];
    return p && [s(p.figures[0].medianSeconds), s(p.figures[1].medianSeconds), ratio(p.ratio)];
  }]),
  ['3. 100 × 16 MiB at once, beside aria2c -j100 (time, peak RSS)', (run) => {
    const c = comparison(run, 'many-100x16m');
    return c && c.figures.map((f) => `${s(f.medianSeconds)}, ${mib(f.medianPeakRssKiB * 1024)}`).concat(ratio(c.ratio));
  }],
  ...[[1, 'aria2c'], [2, 'curl']].map(([i, tool]) => [`4. SIGKILL at half of 1 GiB, bytes fetched twice (ratio: lower is better), beside ${tool}`, (run) => {
    const c = comparison(run, 'kill-resume-1g');
    const [veltro, other] = c ? [c.figures[0].medianBytesTwice, c.figures[i].medianBytesTwice] : [];
    return c && [mib(veltro), mib(other), ratio(veltro / other)];
  }]),
];

const head = ['Comparison'].concat(...runs.map((run) =>
  [`Veltro, Node.js ${run.host.node}`, 'reference', 'ratio']));
console.log(`| ${head.join(' | ')} |`);
console.log(`|${head.map(() => '---').join('|')}|`);
for (const [label, cells] of rows) {
  const line = [label].concat(...runs.map((run) => cells(run) || ['—', '—', '—']));
  console.log(`| ${line.join(' | ')} |`);
}
