'use strict';
// Torrents through the real engine from script, in each host: a magnet link
// that names only a tracker becomes a .torrent that keeps the tracker, and a
// torrent task made from that file downloads through it; a link planted in
// the save folder between creation and start fails the task with the
// invalid-torrent error and nothing is written where it points.  The
// tracker and the seeder are the engine tests' fixtures on 127.0.0.1
// (tests/unit/engine: fixture_tracker.js, and fixture_seeder.py on Debian's
// python3-libtorrent); the engine runs with its network switches off and
// listens on 127.0.0.1, inside a private network namespace when one can be
// made.
if (!require('./netns').enterPrivateNetwork(__filename)) return;
const childProcess = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const { test, assert, before, after } = require('./harness');
const { kernel } = require('../..');

const FIXTURES = path.join(__dirname, '..', 'unit', 'engine');

const SETTINGS = 'listen_interfaces=127.0.0.1:0;dht=0;lsd=0;upnp=0;natpmp=0';
const COMPLETE = 8;
const FAILED = 7;
const INVALID_TORRENT = 3;

const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'veltro-engine-torrent-'));
const files = {};
const children = [];
let announce = '';
let torrentPath = '';
let infoHash = '';

// Starts a fixture that prints its port as its first line and runs until
// its standard input closes; resolves with the port.
function startFixture(command, args) {
  const child = childProcess.spawn(command, args, { stdio: ['pipe', 'pipe', 'inherit'] });
  children.push(child);
  return new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
      const m = /^(\d+)\n/.exec(out);
      if (m) resolve(Number(m[1]));
    });
    child.on('error', reject);
    child.on('exit', (code) => reject(new Error(command + ' ended (' + code + ') before it was ready')));
  });
}

function get(url) {
  return new Promise((resolve, reject) => http.get(url, (res) => {
    let body = '';
    res.on('data', (d) => { body += d; });
    res.on('end', () => resolve(body));
  }).on('error', reject));
}

function removeTree(target) {
  let info;
  try {
    info = fs.lstatSync(target);
  } catch (e) {
    return;
  }
  if (info.isDirectory()) {
    for (const entry of fs.readdirSync(target)) removeTree(path.join(target, entry));
    fs.rmdirSync(target);
  } else {
    fs.unlinkSync(target);
  }
}

function pattern(size, salt) {
  const bytes = Buffer.alloc(size);
  for (let i = 0; i < size; i++) bytes[i] = (i * 31 + salt + (i >> 10)) & 0xff;
  return bytes;
}

// Polls the task until it completes or fails (or 60 s pass); the last
// progress object.
function untilDone(id) {
  const deadline = Date.now() + 60000;
  return new Promise((resolve) => {
    const poll = () => kernel.queryTaskInfo(id, (info) => {
      if (info.taskStatus === COMPLETE || info.taskStatus === FAILED || Date.now() > deadline) resolve(info);
      else setTimeout(poll, 50);
    });
    poll();
  });
}

before(async () => {
  fs.mkdirSync(path.join(dir, 'seed'));
  fs.mkdirSync(path.join(dir, 'seed', 'album'));
  files['one.bin'] = pattern(300000, 1);
  files['two.bin'] = pattern(70007, 2);
  for (const name of Object.keys(files)) fs.writeFileSync(path.join(dir, 'seed', 'album', name), files[name]);
  const trackerPort = await startFixture('node', [path.join(FIXTURES, 'fixture_tracker.js')]);
  announce = 'http://127.0.0.1:' + trackerPort + '/announce';
  torrentPath = path.join(dir, 'seed', 'album.torrent');
  const seeder = path.join(FIXTURES, 'fixture_seeder.py');
  const made = childProcess.spawnSync('/usr/bin/python3', [seeder, 'make', path.join(dir, 'seed', 'album'),
    torrentPath, announce]);
  assert.strictEqual(made.status, 0, String(made.stderr));
  infoHash = childProcess.spawnSync('/usr/bin/python3', ['-c',
    'import libtorrent as lt, sys; print(lt.torrent_info(sys.argv[1]).info_hashes().v1)', torrentPath])
    .stdout.toString().trim();
  await startFixture('/usr/bin/python3', [seeder, 'seed', torrentPath, path.join(dir, 'seed'), 'utp']);
  // The seeder announces first, so the tracker knows it when the engine asks.
  for (let i = 0; i < 200 && (await get('http://127.0.0.1:' + trackerPort + '/stats')).indexOf(infoHash) < 0; i++) {
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  const started = await new Promise((resolve) => kernel.initDownloadSdk('test', 'key', '1.0', 'TESTPEER0000000',
    path.join(dir, 'work'), '1.0', resolve, SETTINGS));
  assert.strictEqual(started, 0, 'the engine starts');
});

after(() => {
  for (const child of children) {
    child.removeAllListeners('exit');
    child.stdin.end();
    child.kill();
  }
  removeTree(dir);
});

test('a magnet naming only a tracker is saved with it, and the torrent task from it downloads', async () => {
  const link = 'magnet:?xt=urn:btih:' + infoHash + '&dn=album&tr=' + encodeURIComponent(announce);
  const downloads = path.join(dir, 'magnet');
  fs.mkdirSync(downloads);
  const saved = path.join(downloads, 'album.torrent');
  const magnet = kernel.createMagnetTask(link, saved);
  assert.ok(magnet > 0, 'a task id');
  kernel.startTask(magnet);
  const fetched = await untilDone(magnet);
  assert.strictEqual(fetched.taskStatus, COMPLETE, 'magnet task error ' + fetched.taskError);
  kernel.deleteTask(magnet);
  assert.ok(fs.readFileSync(saved).indexOf(announce) >= 0, 'the saved torrent names the tracker');

  const task = kernel.createBtTask(saved, downloads, []);
  kernel.startTask(task);
  const done = await untilDone(task);
  assert.strictEqual(done.taskStatus, COMPLETE, 'torrent task error ' + done.taskError);
  for (const name of Object.keys(files)) {
    assert.ok(fs.readFileSync(path.join(downloads, 'album', name)).equals(files[name]), name);
  }
  kernel.deleteTask(task);
});

test('a link planted in the save folder after creation fails the start as an invalid torrent', async () => {
  const downloads = path.join(dir, 'planted');
  const elsewhere = path.join(dir, 'elsewhere');
  fs.mkdirSync(downloads);
  fs.mkdirSync(elsewhere);
  const task = kernel.createBtTask(torrentPath, downloads, []);
  assert.ok(task > 0, 'a task id');
  // One query answered: the creation, queued before it, has run.
  await new Promise((resolve) => kernel.queryTaskInfo(task, resolve));
  fs.symlinkSync(elsewhere, path.join(downloads, 'album'));
  kernel.startTask(task);
  const info = await untilDone(task);
  assert.strictEqual(info.taskStatus, FAILED);
  assert.strictEqual(info.taskError, INVALID_TORRENT);
  assert.deepStrictEqual(fs.readdirSync(elsewhere), []);
  kernel.deleteTask(task);
});
