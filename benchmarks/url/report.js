'use strict';
// Prints the medians of the toolkit and Node runs and their ratios.
//   node report.js <toolkit.json> <node.json>

const fs = require('fs');

const toolkit = JSON.parse(fs.readFileSync(process.argv[2], 'utf8'));
const node = JSON.parse(fs.readFileSync(process.argv[3], 'utf8'));

function median(values) {
  const sorted = values.slice().sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

function toolkitMedian(name) {
  const entry = toolkit.benchmarks.find((b) => b.run_name.split('/')[0] === name && b.aggregate_name === 'median');
  if (!entry) throw new Error('no median for ' + name + ' in the toolkit results');
  return entry.items_per_second;
}

const nodeRate = median(node.rates);
const format = (rate) => (rate / 1e6).toFixed(2) + ' M URLs/s';
const rows = [
  ['Node ' + node.node + ' new URL', nodeRate],
  ['parse_url_u', toolkitMedian('BM_parse_url_u')],
  ['parse_filename_u', toolkitMedian('BM_parse_filename_u')],
];
console.log('corpus: ' + node.urls + ' URLs (' + node.parsed + ' accepted by new URL); medians of ' +
            node.rates.length + ' repetitions');
for (const row of rows) {
  const ratio = row[1] / nodeRate;
  console.log(('  ' + row[0]).padEnd(34) + format(row[1]).padStart(16) +
              (row[1] === nodeRate ? '' : ('   ' + ratio.toFixed(2) + 'x Node')));
}
