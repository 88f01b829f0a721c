'use strict';
// Node's own WHATWG URL parser (`new URL`) over the same corpus as the
// toolkit benchmark: prints one JSON line with the URLs per second of each
// repetition.  Runs on Node 8 and later.
//
//   node node_url_benchmark.js <corpus file> [repetitions=7]

const fs = require('fs');
const URL = require('url').URL;

const corpus = fs.readFileSync(process.argv[2], 'utf8').split('\n').filter((line) => line.length > 0);
const repetitions = Number(process.argv[3] || 7);

function parseAll() {
  let parsed = 0;
  let checksum = 0;
  for (let i = 0; i < corpus.length; ++i) {
    try {
      const url = new URL(corpus[i]);
      checksum += url.hostname.length + url.pathname.length;
      ++parsed;
    } catch (e) {
      // counted as not parsed
    }
  }
  return { parsed, checksum };
}

parseAll();  // warm-up: let the optimiser see the loop
const rates = [];
let result;
for (let r = 0; r < repetitions; ++r) {
  const start = process.hrtime();
  result = parseAll();
  const elapsed = process.hrtime(start);
  rates.push(corpus.length / (elapsed[0] + elapsed[1] / 1e9));
}
console.log(JSON.stringify({ node: process.version, urls: corpus.length, parsed: result.parsed, rates }));
