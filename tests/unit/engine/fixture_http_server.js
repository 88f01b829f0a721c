'use strict';
// Local HTTP server for the engine tests, on 127.0.0.1 and a free port that
// it prints as its first line.  With arguments "--tls KEY CERT" it serves
// HTTPS instead.  Bodies are a fixed byte pattern (shifted by the path's
// version, see /set-version), so a test can compute the bytes it expects.
// Every body response carries an ETag and a Last-Modified of its version.
// Routes (query "size" sets the length):
//   /files/<name>         ranges honoured (206 with Content-Range)
//   /norange/<name>       ranges ignored (always 200 and the whole body)
//   /badrange/<name>      answers a range with 206 from byte 0
//   /slow/<name>          honours ranges, sends 16 KiB every 10 ms
//   /drop-once/<name>     first request: half the body, then the connection
//                         is cut; later requests as /files
//   /drop/<name>          first request: half the body, then a cut; later
//                         requests: the headers, then a cut
//   /disposition/<name>   as /files, with Content-Disposition: the "cd" query
//   /redirect?to=URL      302 to URL; /redirect-bare: 302 without Location
//   /nocontent            204
//   /set-version?path=P&v=N  later bodies of P use version N
//   /missing              404
//   /echo                 the request headers as the body
//   /stats?path=P         JSON {requests, ranges: [...], bytes} for path P
// Ends when its standard input closes.
const fs = require('fs');
const http = require('http');
const https = require('https');
const { URL } = require('url');

const stats = {};
const versions = {};
function pattern(start, end, version) {
  const buf = Buffer.alloc(end - start);
  for (let i = start; i < end; i++) buf[i - start] = ((i * 131 + (i >> 12)) + version * 7) & 0xff;
  return buf;
}

function parseRange(header, size) {
  const m = /^bytes=(\d+)-(\d*)$/.exec(header || '');
  if (!m) return null;
  const first = Number(m[1]);
  const last = m[2] === '' ? size - 1 : Math.min(Number(m[2]), size - 1);
  return { first, last };
}

function handler(req, res) {
  const url = new URL(req.url, 'http://127.0.0.1');
  const kind = url.pathname.split('/')[1];
  const size = Number(url.searchParams.get('size') || 1024);
  const entry = stats[url.pathname] || (stats[url.pathname] = { requests: 0, ranges: [], bytes: 0 });
  entry.requests++;
  entry.ranges.push(req.headers.range || null);
  const version = versions[url.pathname] || 0;
  const send = (buf) => { entry.bytes += buf.length; return buf; };

  if (kind === 'stats') {
    res.end(JSON.stringify(stats[url.searchParams.get('path')] || { requests: 0, ranges: [], bytes: 0 }));
    return;
  }
  if (kind === 'set-version') {
    versions[url.searchParams.get('path')] = Number(url.searchParams.get('v'));
    res.end('ok');
    return;
  }
  if (kind === 'missing') { res.statusCode = 404; res.end('no'); return; }
  if (kind === 'nocontent') { res.statusCode = 204; res.end(); return; }
  if (kind === 'redirect') {
    res.statusCode = 302;
    res.setHeader('Location', url.searchParams.get('to'));
    res.end('moved');
    return;
  }
  if (kind === 'redirect-bare') { res.statusCode = 302; res.end('moved nowhere'); return; }
  if (kind === 'echo') {
    const body = Buffer.from(JSON.stringify(req.headers));
    res.setHeader('Content-Length', body.length);
    res.end(body);
    return;
  }
  const etag = '"' + size + '-' + version + '"';
  res.setHeader('ETag', etag);
  res.setHeader('Last-Modified', new Date(Date.UTC(2024, 0, 1 + version)).toUTCString());
  if (kind === 'disposition') res.setHeader('Content-Disposition', url.searchParams.get('cd'));
  let range = parseRange(req.headers.range, size);
  const ifRange = req.headers['if-range'];
  if (range && ifRange !== undefined && ifRange !== etag &&
      ifRange !== res.getHeader('Last-Modified')) {
    range = null;  // the file changed: the whole new body
  }
  const cut = kind === 'drop' || (kind === 'drop-once' && entry.requests === 1);
  if (cut) {
    const first = range ? range.first : 0;
    const last = range ? range.last : size - 1;
    if (range) {
      res.statusCode = 206;
      res.setHeader('Content-Range', 'bytes ' + first + '-' + last + '/' + size);
    }
    res.setHeader('Content-Length', last - first + 1);
    const half = entry.requests === 1 ? first + ((last - first + 1) >> 1) : first;
    res.write(send(pattern(first, half, version)), () => setTimeout(() => req.socket.destroy(), 50));
    return;
  }
  if (kind === 'badrange' && range) {
    res.statusCode = 206;
    res.setHeader('Content-Range', 'bytes 0-' + (size - 1) + '/' + size);
    res.setHeader('Content-Length', size);
    res.end(send(pattern(0, size, version)));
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
  if (kind !== 'slow') { res.end(send(pattern(first, last + 1, version))); return; }
  let at = first;
  const step = () => {
    if (at > last) { res.end(); return; }
    const next = Math.min(at + 16384, last + 1);
    res.write(send(pattern(at, next, version)));
    at = next;
    setTimeout(step, 10);
  };
  res.on('close', () => { at = last + 1; });
  step();
}

const args = process.argv.slice(2);
const server = args[0] === '--tls'
  ? https.createServer({ key: fs.readFileSync(args[1]), cert: fs.readFileSync(args[2]) }, handler)
  : http.createServer(handler);
server.listen(0, '127.0.0.1', () => {
  process.stdout.write(server.address().port + '\n');
});
process.stdin.on('end', () => process.exit(0));
process.stdin.resume();
