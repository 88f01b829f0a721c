'use strict';
// Runs every tests/js/*.test.js file (or the files named on the command line)
// in its own process of this host and prints the summed
// "N passed, N failed" line.  Exit code 1 when anything failed.
const fs = require('fs');
const path = require('path');
const childProcess = require('child_process');

const dir = __dirname;
const files = process.argv.length > 2
  ? process.argv.slice(2).map((f) => path.resolve(f))
  : fs.readdirSync(dir).filter((f) => f.endsWith('.test.js')).sort().map((f) => path.join(dir, f));

let passed = 0;
let failed = 0;
for (const file of files) {
  const started = Date.now();
  const result = childProcess.spawnSync(process.execPath, [file], {
    cwd: path.resolve(dir, '..', '..'), encoding: 'utf8', timeout: 10 * 60 * 1000,
    maxBuffer: 256 * 1024 * 1024,
  });
  const out = (result.stdout || '') + (result.stderr || '');
  const m = /(\d+) passed, (\d+) failed\s*$/.exec(result.stdout || '');
  const name = path.basename(file);
  if (m && result.status === 0) {
    passed += Number(m[1]);
    console.log(name + ': ' + m[1] + ' passed (' + (Date.now() - started) + ' ms)');
  } else {
    // Show the failing file's own report, without diagnostic lines.
    const report = out.split('\n').filter((l) => !l.endsWith('\r')).join('\n');
    console.log(name + ': FAILED (exit ' + result.status + (result.signal ? ', ' + result.signal : '') + ')');
    console.log(report.split('\n').map((l) => '  | ' + l).join('\n'));
    if (m) { passed += Number(m[1]); failed += Math.max(1, Number(m[2])); } else { failed += 1; }
  }
}
console.log('node ' + process.version + ': ' + passed + ' passed, ' + failed + ' failed');
process.exitCode = failed ? 1 : 0;
