'use strict';
// Serves one file at /file on 127.0.0.1 and a free port printed as the first
// line; ends when standard input closes.
const http = require('http');
const fs = require('fs');
const file = process.argv[2];
const size = fs.statSync(file).size;
const server = http.createServer((req, res) => {
  res.setHeader('Content-Length', size);
  fs.createReadStream(file, { highWaterMark: 1 << 20 }).pipe(res);
});
server.listen(0, '127.0.0.1', () => process.stdout.write(server.address().port + '\n'));
process.stdin.on('end', () => process.exit(0));
process.stdin.resume();
