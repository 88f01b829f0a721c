'use strict';
// What every comparison shares: rounds that alternate which tool goes first
// (so the page cache and the machine's load treat both alike), a flush of
// the disk between downloads (so one tool's unwritten pages never slow the
// next), and the check of a downloaded file against its source, after which
// the download is removed.  Runs on the orchestrator's loop thread.
const fs = require('fs');
const { execFile } = require('child_process');
const { mismatch } = require('./workspace');

function flushDisk() {
  return new Promise((resolve) => execFile('sync', [], () => resolve()));
}

// sides: [{ once(round) -> sample }]; returns one array of samples per side.
async function alternate(rounds, sides) {
  const samples = sides.map(() => []);
  for (let round = 0; round < rounds; round++) {
    const order = sides.map((_, i) => i);
    if (round % 2) order.reverse();
    for (const i of order) {
      samples[i].push(await sides[i].once(round));
      await flushDisk();
    }
  }
  return samples;
}

// files: [{ file, source }]; throws when one differs from its source.  The
// folder goes either way.
async function checkAndRemove(dir, files) {
  try {
    for (const { file, source } of files) {
      const complaint = await mismatch(file, source);
      if (complaint) throw new Error(complaint);
    }
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

module.exports = { alternate, checkAndRemove, flushDisk };
