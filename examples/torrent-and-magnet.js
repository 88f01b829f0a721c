'use strict';
// Torrents from a seeder on 127.0.0.1: describe a .torrent, download one of
// its files, and fetch the same torrent through a magnet link.  Needs
// Debian's python3-libtorrent for the seeder (examples/lib/).
// Run: node examples/torrent-and-magnet.js
const fs = require('fs');
const os = require('os');
const path = require('path');
const { kernel, TaskStatus } = require('..');
const swarm = require('./lib/loopback-swarm');

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function untilDone(id, what) {
  for (let i = 0; i < 600; i++) {
    const p = await new Promise((resolve) => kernel.queryBtTaskInfo(id, resolve));
    if (p.taskStatus === TaskStatus.Complete) return p;
    if (p.taskStatus === TaskStatus.Failed) throw new Error(what + ' failed: ' + p.taskError);
    await sleep(100);
  }
  throw new Error(what + ' did not finish');
}

async function main() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'veltro-example-'));
  fs.mkdirSync(path.join(dir, 'album'));
  fs.writeFileSync(path.join(dir, 'album', 'one.bin'), Buffer.alloc(200000, 1));
  fs.writeFileSync(path.join(dir, 'album', 'two.bin'), Buffer.alloc(50000, 2));
  const seed = await swarm.start(path.join(dir, 'album'), path.join(dir, 'album.torrent'));
  const downloads = path.join(dir, 'downloads');
  fs.mkdirSync(downloads);
  try {
    const started = await new Promise((resolve) => kernel.initDownloadSdk('example', 'example', '1.0',
      'EXAMPLE0000000V', path.join(dir, 'engine'), '1.0', resolve,
      'listen_interfaces=127.0.0.1:0;dht=0;lsd=0;upnp=0;natpmp=0'));
    if (started !== 0) throw new Error('engine did not start: ' + started);

    const [result, torrent] = await new Promise((resolve) =>
      kernel.parserBtFileInfo(seed.torrent, (r, d) => resolve([r, d])));
    if (result !== 0) throw new Error('not a torrent: ' + result);
    console.log(torrent.title + ' ' + torrent.infoId + ': ' +
      torrent.fileLists.map((f) => f.realIndex + ' ' + f.filePath + ' ' + f.fileSize).join(', '));

    // Only the second file (selected by realIndex; [] would mean all files).
    const wanted = torrent.fileLists.filter((f) => f.fileName === 'two.bin').map((f) => f.realIndex);
    const id = kernel.createBtTask(seed.torrent, downloads, wanted);
    kernel.startTask(id);
    const done = await untilDone(id, 'torrent');
    kernel.deleteTask(id);
    const files = (done.fileLists || []).map((f) => f.realIndex + ':' + f.fileStatus).join(' ');
    console.log('torrent complete; file statuses ' + files + '; two.bin ' +
      fs.statSync(path.join(downloads, 'album', 'two.bin')).size + ' bytes');

    // A magnet task fetches the torrent file only; it is then a torrent task like above.
    const fetched = path.join(dir, 'fetched.torrent');
    const magnetId = kernel.createMagnetTask(seed.magnet, fetched);
    kernel.startTask(magnetId);
    await untilDone(magnetId, 'magnet');
    kernel.deleteTask(magnetId);
    console.log('magnet fetched ' + path.basename(fetched) + ', ' + fs.statSync(fetched).size + ' bytes');
  } finally {
    seed.stop();
  }
  process.exit(0);
}

main().catch((e) => { console.error(e); process.exit(1); });
