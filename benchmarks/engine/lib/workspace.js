'use strict';
// The benchmark's one temporary folder, on one disk for every tool:
//   data/      the files nginx serves (random bytes, made once per run)
//   nginx/     nginx's configuration, logs and temporary folders
//   engine/    the Veltro engine's working directory
//   down/      downloads, one fresh folder per download, removed once checked
//   jobs/      job and result files of the Veltro client, its logs
// Everything goes at remove() (also called from the exit handler).  Runs on
// the orchestrator's loop thread; paths stay valid until remove().
const fs = require('fs');
const os = require('os');
const path = require('path');
const crypto = require('crypto');

const MiB = 1024 * 1024;
const GiB = 1024 * MiB;

function create(parent) {
  const root = fs.mkdtempSync(path.join(parent || os.tmpdir(), 'veltro-engine-bench-'));
  const dirs = {};
  for (const name of ['data', 'nginx', 'engine', 'down', 'jobs']) {
    dirs[name] = path.join(root, name);
    fs.mkdirSync(dirs[name]);
  }
  let downloads = 0;
  const sources = new Map();   // name -> { path, size, sha256 }
  return {
    root,
    dirs,
    freeBytes() {
      const s = fs.statfsSync(root);
      return s.bavail * s.bsize;
    },
    // Writes `size` random bytes to data/<name> once, keeping its SHA-256.
    async source(name, size) {
      if (sources.has(name)) return sources.get(name);
      const file = path.join(dirs.data, name);
      const hash = crypto.createHash('sha256');
      const fd = fs.openSync(file, 'w');
      try {
        const chunk = Buffer.alloc(16 * MiB);
        for (let left = size; left > 0; left -= chunk.length) {
          const piece = left < chunk.length ? chunk.subarray(0, left) : chunk;
          crypto.randomFillSync(piece);
          hash.update(piece);
          fs.writeSync(fd, piece);
          await new Promise(setImmediate);   // let Ctrl-C through
        }
      } finally {
        fs.closeSync(fd);
      }
      const entry = { name, path: file, size, sha256: hash.digest('hex') };
      sources.set(name, entry);
      return entry;
    },
    // A new empty folder for one download.
    downloadDir(label) {
      const dir = path.join(dirs.down, `${++downloads}-${label}`);
      fs.mkdirSync(dir);
      return dir;
    },
    remove() {
      fs.rmSync(root, { recursive: true, force: true });
    },
  };
}

async function sha256(file) {
  const hash = crypto.createHash('sha256');
  for await (const chunk of fs.createReadStream(file, { highWaterMark: 4 * MiB })) hash.update(chunk);
  return hash.digest('hex');
}

// Checks that `file` holds exactly `source`; returns a complaint or null.
async function mismatch(file, source) {
  if (!fs.existsSync(file)) return `${file} is missing`;
  const size = fs.statSync(file).size;
  if (size !== source.size) return `${path.basename(file)} has ${size} bytes, expected ${source.size}`;
  if ((await sha256(file)) !== source.sha256) return `${path.basename(file)} has the wrong SHA-256`;
  return null;
}

module.exports = { create, mismatch, MiB, GiB };
