'use strict';
// Local HTTP server for the engine tests, on 127.0.0.1 and a free port that
// it prints as its first line.  Bodies are a fixed byte pattern, so a test
// can compute the bytes it expects.  Routes (query "size" sets the length):
//   /files/<name>         ranges honoured (206 with Content-Range)
//   /norange/<name>       ranges ignored (always 200 and the whole body)
//   /badrange/<name>      answers a range with 206 from byte 0
//   /slow/<name>          honours ranges, sends 16 KiB every 10 ms
//   /drop-once/<name>     first request: half the body, then the connection
//                         is cut; later requests as /files
//   /missing              404
//   /echo                 the request headers as the body
//   /stats?path=P         JSON {requests, ranges: [...]} seen for path P
// Ends when its standard input closes.
const http = require('http');
const { URL } = require('url');

const stats = {};
function pattern(start, end) {
  const buf = Buffer.alloc(end - start);
  for (let i = start; i < end; i++) buf[i - start] = (i * 131 + (i >> 12)) & 0xff;
  return buf;
}

function parseRange(header, size) {
  const m = /^bytes=(\d+)-(\d*)$/.exec(header || '');
  if (!m) return null;
  const first = Number(m[1]);
  const last = m[2] === '' ? size - 1 : Math.min(Number(m[2]), size - 1);
  return { first, last };
}

const server = http.createServer((req, res) => {
  const url = new URL(req.url, 'http://127.0.0.1');
  const kind = url.pathname.split('/')[1];
  const size = Number(url.searchParams.get('size') || 1024);
  const entry = stats[url.pathname] || (stats[url.pathname] = { requests: 0, ranges: [] });
  entry.requests++;
  entry.ranges.push(req.headers.range || null);

  if (kind === 'stats') {
    res.end(JSON.stringify(stats[url.searchParams.get('path')] || { requests: 0, ranges: [] }));
    return;
  }
  if (kind === 'missing') { res.statusCode = 404; res.end('no'); return; }
  if (kind === 'echo') {
    const body = Buffer.from(JSON.stringify(req.headers));
    res.setHeader('Content-Length', body.length);
    res.end(body);
    return;
  }
  const range = parseRange(req.headers.range, size);
  if (kind === 'drop-once' && entry.requests === 1) {
    res.setHeader('Content-Length', size);
    res.write(pattern(0, size >> 1), () => setTimeout(() => req.socket.destroy(), 50));
    return;
  }
  if (kind === 'badrange' && range) {
    res.statusCode = 206;
    res.setHeader('Content-Range', 'bytes 0-' + (size - 1) + '/' + size);
    res.setHeader('Content-Length', size);
    res.end(pattern(0, size));
    return;
  }
  let first = 0;
  let last = size - 1;
  if (range && kind !== 'norange') {
    if (range.first >= size) {
      res.statusCode = 416;
      res.setHeader('Content-Range', 'bytes */' + size);
      res.end();
      return;
    }
    first = range.first;
    last = range.last;
    res.statusCode = 206;
    res.setHeader('Content-Range', 'bytes ' + first + '-' + last + '/' + size);
  }
  res.setHeader('Accept-Ranges', kind === 'norange' ? 'none' : 'bytes');
  res.setHeader('Content-Length', last - first + 1);
  if (kind !== 'slow') { res.end(pattern(first, last + 1)); return; }
  let at = first;
  const step = () => {
    if (at > last) { res.end(); return; }
    const next = Math.min(at + 16384, last + 1);
    res.write(pattern(at, next));
    at = next;
    setTimeout(step, 10);
  };
  res.on('close', () => { at = last + 1; });
  step();
});

server.listen(0, '127.0.0.1', () => {
  process.stdout.write(server.address().port + '\n');
});
process.stdin.on('end', () => process.exit(0));
process.stdin.resume();
