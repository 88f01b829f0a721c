'use strict';
// The Veltro side of the torrent benchmark, through the public script API
// only, as a desktop script would do it: initDownloadSdk (with the engine
// settings string: 127.0.0.1 only, no DHT, local discovery, UPnP or
// NAT-PMP), createBtTask, startTask, then queryTaskInfo every 10 ms until
// the task reports complete.
//   node veltro-torrent.js TORRENT FOLDER
// Prints the seconds from initDownloadSdk to the complete status as its last
// line; exits 1 when the task fails or makes no progress for 60 s.  The
// add-ons' diagnostic lines also go to standard output.  Written for both
// hosts (no syntax newer than Node.js 8).
const path = require('path');
const { kernel } = require(path.join(__dirname, '..', '..', '..'));

const SETTINGS = 'listen_interfaces=127.0.0.1:0;dht=0;lsd=0;upnp=0;natpmp=0';
const STATUS_COMPLETE = 8;
const STATUS_FAILED = 7;

const torrentPath = process.argv[2];
const folder = process.argv[3];
const workDir = path.join(folder, '.veltro');

function now() {
  const t = process.hrtime();
  return t[0] + t[1] / 1e9;
}

function fail(reason) {
  process.stderr.write('veltro-torrent: ' + reason + '\n');
  process.exit(1);
}

const started = now();
kernel.initDownloadSdk('bench', 'key', '1.0', 'VELTROBENCH0000', workDir, '1', (result) => {
  if (result !== 0) fail('initDownloadSdk answered ' + result);
  const id = kernel.createBtTask(torrentPath, folder, []);
  if (!id) fail('createBtTask returned no task id');
  kernel.startTask(id);
  let bytes = -1;
  let movedAt = now();
  const poll = () => kernel.queryTaskInfo(id, (info) => {
    if (info.taskStatus === STATUS_COMPLETE) {
      process.stdout.write('\n' + (now() - started).toFixed(3) + '\n');
      process.exit(0);
    }
    if (info.taskStatus === STATUS_FAILED) fail('task failed with error ' + info.taskError);
    if (info.downloadSize !== bytes) {
      bytes = info.downloadSize;
      movedAt = now();
    } else if (now() - movedAt > 60) {
      fail('no progress for 60 s at ' + bytes + ' bytes');
    }
    setTimeout(poll, 10);
  });
  poll();
}, SETTINGS);
