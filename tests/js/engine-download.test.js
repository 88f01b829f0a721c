'use strict';
// The real engine from script: a URL task created, started and polled to
// completion against a local HTTP server that the child process runs itself.
const fs = require('fs');
const os = require('os');
const path = require('path');
const { test, assert, runScript } = require('./harness');
const { kernelPath } = require('../engine_double/double_host');

function removeTree(target) {
  if (!fs.existsSync(target)) return;
  if (fs.lstatSync(target).isDirectory()) {
    for (const entry of fs.readdirSync(target)) removeTree(path.join(target, entry));
    fs.rmdirSync(target);
  } else {
    fs.unlinkSync(target);
  }
}

// The child: serves `bytes` at /data/<name> (honouring one Range header) and
// echoes request headers at /echo, starts the engine, downloads, and reports
// the last progress object.
function childSource(dir, size) {
  return `
const http = require('http');
const fs = require('fs');
const k = require(${JSON.stringify(kernelPath)});
const body = Buffer.alloc(${size});
for (let i = 0; i < body.length; i++) body[i] = (i * 7 + (i >> 9)) & 0xff;
function report(value) { process.stdout.write('\\nRESULT ' + JSON.stringify(value) + '\\n'); }
const server = http.createServer((req, res) => {
  if (req.url === '/echo') { res.end(JSON.stringify(req.headers)); return; }
  res.setHeader('Content-Length', body.length);
  res.end(body);
});
function download(url, name) {
  return new Promise((resolve) => {
    const id = k.createP2spTask(url, 'http://referrer.test/', 'c=1', ${JSON.stringify(dir)}, name);
    k.addHttpHeaderField(id, 'X-From-Script', 'yes');
    k.startTask(id);
    const deadline = Date.now() + 30000;
    const poll = () => k.queryTaskInfo(id, (info) => {
      if (info.taskStatus === 8 || info.taskStatus === 7 || Date.now() > deadline) {
        k.deleteTask(id);
        resolve(info);
      } else {
        setTimeout(poll, 20);
      }
    });
    poll();
  });
}
server.listen(0, '127.0.0.1', () => {
  const base = 'http://127.0.0.1:' + server.address().port;
  k.initDownloadSdk('app', 'key', '1.0', 'peer', ${JSON.stringify(path.join(dir, 'work'))}, 'v', async (r) => {
    const data = await download(base + '/data/file.bin', 'file.bin');
    const echo = await download(base + '/echo', 'echo.json');
    const same = fs.readFileSync(${JSON.stringify(path.join(dir, 'file.bin'))}).equals(body);
    report({ init: r, data: data, echo: echo, same: same,
      headers: JSON.parse(fs.readFileSync(${JSON.stringify(path.join(dir, 'echo.json'))}, 'utf8')) });
    process.exit(0);
  });
});
`;
}

test('a URL task downloads a local file from script and reports it complete', async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'veltro-engine-js-'));
  const size = 2 * 1024 * 1024 + 3;
  try {
    const run = runScript(childSource(dir, size), { timeout: 60000 });
    const match = /\nRESULT (.*)\n/.exec(run.stdout);
    assert.ok(match, 'no result; status ' + run.status + ' ' + run.stderr);
    const result = JSON.parse(match[1]);
    assert.strictEqual(result.init, 0);
    assert.strictEqual(result.data.taskStatus, 8);
    assert.strictEqual(result.data.taskError, 0);
    assert.strictEqual(result.data.fileSize, size);
    assert.strictEqual(result.data.downloadSize, size);
    assert.strictEqual(result.data.channelInfo.originSize, size);
    assert.strictEqual(result.same, true, 'downloaded bytes equal the served ones');
    assert.strictEqual(result.echo.taskStatus, 8);
    assert.strictEqual(result.headers.referer, 'http://referrer.test/');
    assert.strictEqual(result.headers.cookie, 'c=1');
    assert.strictEqual(result.headers['x-from-script'], 'yes');
  } finally {
    removeTree(dir);
  }
});
