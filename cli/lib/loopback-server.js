'use strict';
// A small HTTP file server on 127.0.0.1 for `veltro-dl demo`, the examples
// and the tests: serves in-memory files with single byte ranges (206 and
// Content-Range), ETag and Last-Modified validators and If-Range, optionally
// at a limited rate so a download can be interrupted halfway.  Loop thread;
// the server lives until close().
const http = require('http');
const crypto = require('crypto');

// files: { '/path': Buffer }.  options.rate: bytes per second per response
// (unlimited when absent).  Resolves with { server, url(path), sent(path),
// close() }; sent(path) is the body bytes handed to the sockets so far.
function serveFiles(files, options) {
  const rate = options && options.rate;
  const tags = {};
  for (const name of Object.keys(files)) {
    tags[name] = '"' + crypto.createHash('sha1').update(files[name]).digest('hex').slice(0, 16) + '"';
  }
  const modified = new Date(Date.now() - 60000).toUTCString();
  const sent = {};
  const write = (name, res, bytes, end) => {
    sent[name] = (sent[name] || 0) + bytes.length;
    if (end) res.end(bytes);
    else res.write(bytes);
  };
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(req.url.split('?')[0]);
    const body = files[name];
    if (!body) {
      res.writeHead(404, { 'Content-Length': 0 });
      res.end();
      return;
    }
    let start = 0;
    let end = body.length - 1;
    let status = 200;
    const range = /^bytes=(\d*)-(\d*)$/.exec(req.headers.range || '');
    const ifRange = req.headers['if-range'];
    if (range && (!ifRange || ifRange === tags[name] || ifRange === modified)) {
      if (range[1] === '') {
        start = Math.max(0, body.length - Number(range[2]));
      } else {
        start = Number(range[1]);
        if (range[2] !== '') end = Math.min(end, Number(range[2]));
      }
      if (start > end || start >= body.length) {
        res.writeHead(416, { 'Content-Range': 'bytes */' + body.length, 'Content-Length': 0 });
        res.end();
        return;
      }
      status = 206;
    }
    const headers = { 'Content-Type': 'application/octet-stream', 'Content-Length': end - start + 1,
      'Accept-Ranges': 'bytes', ETag: tags[name], 'Last-Modified': modified };
    if (status === 206) headers['Content-Range'] = 'bytes ' + start + '-' + end + '/' + body.length;
    res.writeHead(status, headers);
    if (req.method === 'HEAD') {
      res.end();
      return;
    }
    const slice = body.slice(start, end + 1);
    if (!rate) {
      write(name, res, slice, true);
      return;
    }
    // Rate-limited: a chunk every 50 ms.
    const chunk = Math.max(1, Math.floor(rate / 20));
    let offset = 0;
    const timer = setInterval(() => {
      if (offset >= slice.length || res.destroyed) {
        clearInterval(timer);
        res.end();
        return;
      }
      write(name, res, slice.slice(offset, offset + chunk), false);
      offset += chunk;
    }, 50);
    res.on('close', () => clearInterval(timer));
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      const base = 'http://127.0.0.1:' + server.address().port;
      resolve({
        server: server,
        url: (name) => base + name,
        sent: (name) => sent[name] || 0,
        close: () => new Promise((done) => server.close(() => done())),
      });
    });
  });
}

// `size` bytes of a fixed pattern that differs between offsets (not all
// zeros, so a misplaced byte shows in its SHA-256).
function patternBytes(size, seed) {
  const body = Buffer.alloc(size);
  let x = (seed || 1) >>> 0;
  for (let i = 0; i + 4 <= size; i += 4) {
    x = (Math.imul(x, 1664525) + 1013904223) >>> 0;
    body.writeUInt32LE(x, i);
  }
  return body;
}

function sha256(buffer) {
  return crypto.createHash('sha256').update(buffer).digest('hex');
}

module.exports = { serveFiles, patternBytes, sha256 };
