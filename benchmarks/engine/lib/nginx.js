'use strict';
// The benchmark's own nginx: configuration, logs and temporary folders in the
// workspace, listening on 127.0.0.1 at a free non-default port, serving the
// workspace's data folder two ways:
//   /data/<file>    with ranges, uncapped, sendfile on;
//   /capped/<file>  the same files, each connection capped at 8 MiB/s.
// The access log records $body_bytes_sent per request, so the bytes served
// between two moments can be summed; /status (stub_status) tells when every
// client connection has gone, so killed transfers are logged before counting.
// Runs on the orchestrator's loop thread; the handle lives until stop().
const fs = require('fs');
const net = require('net');
const path = require('path');
const http = require('http');
const processes = require('./processes');

function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.once('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const port = probe.address().port;
      probe.close(() => resolve(port));
    });
  });
}

function config(dir, dataDir, port) {
  const p = (name) => path.join(dir, name);
  // Running as root, nginx would hand its workers to "nobody", who cannot
  // read the private workspace; keep them as the user who runs the benchmark.
  const user = process.getuid() === 0 ? 'user root root;\n' : '';
  return `${user}worker_processes 2;
daemon off;
pid ${p('nginx.pid')};
error_log ${p('error.log')} warn;
events { worker_connections 1024; }
http {
  log_format bench '$uri $status $body_bytes_sent';
  access_log ${p('access.log')} bench;
  sendfile on;
  tcp_nopush on;
  keepalive_requests 100000;
  default_type application/octet-stream;
  client_body_temp_path ${p('body')};
  proxy_temp_path ${p('proxy')};
  fastcgi_temp_path ${p('fastcgi')};
  uwsgi_temp_path ${p('uwsgi')};
  scgi_temp_path ${p('scgi')};
  server {
    listen 127.0.0.1:${port};
    location /data/ { alias ${dataDir}/; }
    location /capped/ { alias ${dataDir}/; limit_rate 8m; }
    location = /status { stub_status; access_log off; }
  }
}
`;
}

function get(url) {
  return new Promise((resolve, reject) => {
    const request = http.get(url, { agent: false, headers: { Connection: 'close' } }, (res) => {
      let text = '';
      res.setEncoding('utf8');
      res.on('data', (chunk) => { text += chunk; });
      res.on('end', () => resolve(text));
    });
    request.setTimeout(5000, () => request.destroy(new Error('no answer from ' + url)));
    request.on('error', reject);
  });
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function start(dir, dataDir) {
  fs.mkdirSync(dir, { recursive: true });
  let lastError = '';
  for (let attempt = 0; attempt < 5; attempt++) {
    const port = await freePort();
    const confFile = path.join(dir, 'nginx.conf');
    fs.writeFileSync(confFile, config(dir, dataDir, port));
    const server = processes.start('nginx', 'nginx', ['-p', dir, '-c', confFile, '-e', path.join(dir, 'error.log')],
      { log: path.join(dir, 'nginx.out'), group: true });
    const base = `http://127.0.0.1:${port}`;
    for (let i = 0; i < 50 && !server.exited; i++) {
      try {
        await get(base + '/status');
        return handle(server, base, dir);
      } catch (e) {
        await sleep(100);
      }
    }
    await server.stop();
    lastError = fs.existsSync(path.join(dir, 'error.log')) ? fs.readFileSync(path.join(dir, 'error.log'), 'utf8') : '';
  }
  throw new Error('nginx did not start on 127.0.0.1: ' + lastError.trim().split('\n').slice(-3).join(' | '));
}

function handle(server, base, dir) {
  const logFile = path.join(dir, 'access.log');
  return {
    base,
    // A mark in the access log; servedSince(mark, uri) sums what followed.
    mark: () => (fs.existsSync(logFile) ? fs.statSync(logFile).size : 0),
    async servedSince(mark, uri) {
      await this.waitIdle();
      const fd = fs.openSync(logFile, 'r');
      try {
        const length = fs.fstatSync(fd).size - mark;
        const text = Buffer.alloc(length);
        fs.readSync(fd, text, 0, length, mark);
        let bytes = 0, requests = 0;
        for (const line of text.toString('utf8').split('\n')) {
          const [lineUri, , sent] = line.split(' ');
          if (lineUri === uri) { bytes += Number(sent); requests++; }
        }
        return { bytes, requests };
      } finally {
        fs.closeSync(fd);
      }
    },
    // Waits until the only connection left is the status request itself.
    async waitIdle(timeoutMs = 15000) {
      const deadline = Date.now() + timeoutMs;
      for (;;) {
        const active = Number((/Active connections:\s*(\d+)/.exec(await get(base + '/status')) || [])[1]);
        if (active <= 1) return;
        if (Date.now() > deadline) throw new Error(`nginx still has ${active - 1} client connection(s) after ${timeoutMs / 1000} s`);
        await sleep(50);
      }
    },
    stop: () => server.stop(),
  };
}

module.exports = { start };
