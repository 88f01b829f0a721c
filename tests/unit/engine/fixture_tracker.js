'use strict';
// A BitTorrent HTTP tracker for the torrent tests and the torrent benchmark,
// on 127.0.0.1 and a free port that it prints as its first line.
//   GET /announce?info_hash=..&port=..[&event=stopped]
// records the caller (its address and the port it names) under the info
// hash and answers the other peers of that hash in compact form, with a
// 2-second interval.  GET /stats answers JSON {announces: {<hex hash>: n}};
// GET /reset forgets every peer (a benchmark's rounds start from the seeder
// alone).
// Ends when its standard input closes.
const http = require('http');

const swarms = new Map();     // hex info hash -> Map("ip:port" -> {ip, port})
const announces = {};         // hex info hash -> number of announces

// The raw query values: info_hash is binary, so it is percent-decoded to
// bytes rather than read as text.
function parseQuery(url) {
  const query = {};
  const at = url.indexOf('?');
  if (at < 0) return query;
  for (const part of url.slice(at + 1).split('&')) {
    const eq = part.indexOf('=');
    if (eq < 0) continue;
    const raw = part.slice(eq + 1).replace(/\+/g, ' ');
    const bytes = [];
    for (let i = 0; i < raw.length; i++) {
      if (raw[i] === '%' && /^[0-9a-fA-F]{2}$/.test(raw.substr(i + 1, 2))) {
        bytes.push(parseInt(raw.substr(i + 1, 2), 16));
        i += 2;
      } else {
        bytes.push(raw.charCodeAt(i) & 0xff);
      }
    }
    query[part.slice(0, eq)] = Buffer.from(bytes);
  }
  return query;
}

function bencodeFailure(reason) {
  return Buffer.from('d14:failure reason' + Buffer.byteLength(reason) + ':' + reason + 'e');
}

const server = http.createServer((req, res) => {
  if (req.url === '/stats') {
    res.end(JSON.stringify({ announces }));
    return;
  }
  if (req.url === '/reset') {
    swarms.clear();
    res.end('{}');
    return;
  }
  if (!req.url.startsWith('/announce')) {
    res.statusCode = 404;
    res.end();
    return;
  }
  const query = parseQuery(req.url);
  const hash = query.info_hash;
  const port = query.port ? Number(query.port.toString()) : 0;
  if (!hash || hash.length !== 20 || !(port > 0 && port < 65536)) {
    res.end(bencodeFailure('bad announce'));
    return;
  }
  const key = hash.toString('hex');
  announces[key] = (announces[key] || 0) + 1;
  const ip = req.socket.remoteAddress.replace(/^::ffff:/, '');
  const self = ip + ':' + port;
  if (!swarms.has(key)) swarms.set(key, new Map());
  const swarm = swarms.get(key);
  if (query.event && query.event.toString() === 'stopped') {
    swarm.delete(self);
  } else {
    swarm.set(self, { ip, port });
  }
  const peers = [];
  for (const [name, peer] of swarm) {
    if (name === self || !/^\d+\.\d+\.\d+\.\d+$/.test(peer.ip)) continue;
    const entry = Buffer.alloc(6);
    peer.ip.split('.').forEach((octet, i) => { entry[i] = Number(octet); });
    entry.writeUInt16BE(peer.port, 4);
    peers.push(entry);
  }
  const compact = Buffer.concat(peers);
  res.end(Buffer.concat([
    Buffer.from('d8:intervali2e12:min intervali1e5:peers' + compact.length + ':'),
    compact,
    Buffer.from('e'),
  ]));
});

server.listen(0, '127.0.0.1', () => {
  process.stdout.write(server.address().port + '\n');
});
process.stdin.on('end', () => process.exit(0));
process.stdin.resume();
