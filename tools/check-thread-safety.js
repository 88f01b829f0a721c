'use strict';
// Runs clang's thread safety analysis over every translation unit of a
// configured clang build: each entry of <build>/compile_commands.json is
// compiled again with -fsyntax-only -Wthread-safety -Werror=thread-safety
// (no code is generated, so this takes a fraction of a build).  Prints the
// diagnostics of every unit that fails and exits 1 if any does.
//
//   node tools/check-thread-safety.js <build dir> [jobs]
//
// First it compiles tests/unit/pipeline/thread_safety_probe.cc, which breaks
// the rules on purpose, and fails unless the analysis refuses each of its
// three breaches: a check that cannot fail proves nothing.
// Runs on both Node hosts; no dependencies.
const childProcess = require('child_process');
const fs = require('fs');
const path = require('path');

const build = path.resolve(process.argv[2] || 'build-thread-safety');
const jobs = Math.max(1, Number(process.argv[3]) || 2);
const entries = JSON.parse(fs.readFileSync(path.join(build, 'compile_commands.json'), 'utf8'));
const flags = ' -fsyntax-only -Wthread-safety -Werror=thread-safety';

function probeIsRefused() {
  const root = path.resolve(__dirname, '..');
  const probe = path.join(root, 'tests/unit/pipeline/thread_safety_probe.cc');
  const result = childProcess.spawnSync('clang++', ['-std=c++17', '-I' + path.join(root, 'src'),
    '-fsyntax-only', '-Wthread-safety', '-Werror=thread-safety', probe], { encoding: 'utf8' });
  const breaches = (result.stderr.match(/error: .*\[-Werror,-Wthread-safety/g) || []).length;
  if (result.status !== 0 && breaches === 3) return true;
  console.log('thread safety: the probe was not refused three times (' + breaches + '):\n' + result.stderr);
  return false;
}

if (!probeIsRefused()) {
  process.exitCode = 1;
  return;
}

let next = 0;
let running = 0;
const failed = [];

function startNext() {
  while (running < jobs && next < entries.length) {
    const entry = entries[next++];
    running++;
    childProcess.exec(entry.command + flags, { cwd: entry.directory, maxBuffer: 64 * 1024 * 1024 },
      (error, stdout, stderr) => {
        running--;
        if (error) failed.push({ file: entry.file, output: stdout + stderr });
        startNext();
      });
  }
  if (running === 0 && next >= entries.length) finish();
}

function finish() {
  for (const f of failed) {
    console.log('--- ' + path.relative(process.cwd(), f.file));
    console.log(f.output.trim());
  }
  console.log('thread safety: ' + entries.length + ' translation units, ' + failed.length + ' failed');
  process.exitCode = failed.length ? 1 : 0;
}

startNext();
