'use strict';
// A BitTorrent swarm on 127.0.0.1 for the torrent example and tests: an
// HTTP tracker in this process that names the one seeder, and the seeder
// (loopback_seeder.py, Debian's python3-libtorrent) in a child process.
// start() resolves with { torrent, infoHash, magnet, stop() }.  Nothing
// listens beyond 127.0.0.1.
const http = require('http');
const path = require('path');
const childProcess = require('child_process');

const PYTHON = '/usr/bin/python3';

// The tracker's answer: the seeder as one compact peer.
function announceReply(port) {
  const peer = Buffer.from([127, 0, 0, 1, port >> 8, port & 0xff]);
  return Buffer.concat([Buffer.from('d8:intervali30e5:peers6:'), peer, Buffer.from('e')]);
}

function startTracker() {
  const tracker = { port: 0, seederPort: 0 };
  tracker.server = http.createServer((req, res) => {
    res.writeHead(200, { 'Content-Type': 'text/plain' });
    res.end(announceReply(tracker.seederPort));
  });
  return new Promise((resolve) => tracker.server.listen(0, '127.0.0.1', () => {
    tracker.port = tracker.server.address().port;
    resolve(tracker);
  }));
}

// Seeds `content` (a file or a folder), writing its .torrent to `torrent`.
async function start(content, torrent) {
  const tracker = await startTracker();
  const announce = 'http://127.0.0.1:' + tracker.port + '/announce';
  const seeder = childProcess.spawn(PYTHON, [path.join(__dirname, 'loopback_seeder.py'), content, torrent, announce],
    { stdio: ['pipe', 'pipe', 'inherit'] });
  const line = await new Promise((resolve, reject) => {
    let out = '';
    seeder.stdout.on('data', (d) => {
      out += d;
      const m = /SEEDING (\d+) ([0-9a-f]{40})/.exec(out);
      if (m) resolve(m);
    });
    seeder.on('error', reject);
    seeder.on('exit', (code) => reject(new Error('the seeder ended (' + code + ') before seeding')));
  });
  tracker.seederPort = Number(line[1]);
  const infoHash = line[2].toUpperCase();
  return {
    torrent: torrent,
    infoHash: infoHash,
    magnet: 'magnet:?xt=urn:btih:' + infoHash + '&dn=' + encodeURIComponent(path.basename(content)) +
      '&x.pe=127.0.0.1:' + tracker.seederPort + '&tr=' + encodeURIComponent(announce),
    stop: () => {
      seeder.stdin.end();
      seeder.kill();
      tracker.server.close();
    },
  };
}

module.exports = { start };
