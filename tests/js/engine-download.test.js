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
    // Reaches the request once the kernel names the task's id to the engine
    // (QVSetTaskKernelId right after the creation).
    assert.strictEqual(result.headers['x-from-script'], 'yes');
  } finally {
    removeTree(dir);
  }
});

// Child source: `server`, which serves `body` (defined before it) and
// honours one Range header.
const RANGED_SERVER = `
const server = http.createServer((req, res) => {
  const m = /^bytes=(\\d+)-(\\d*)$/.exec(req.headers.range || '');
  let first = 0, last = body.length - 1;
  if (m) {
    first = Number(m[1]);
    if (m[2] !== '') last = Math.min(Number(m[2]), last);
    res.statusCode = 206;
    res.setHeader('Content-Range', 'bytes ' + first + '-' + last + '/' + body.length);
  }
  res.setHeader('ETag', '"v1"');
  res.setHeader('Content-Length', last - first + 1);
  res.end(body.subarray(first, last + 1));
});
`;

// The child for the file-safety and speed-limit cases: a server that
// honours one Range header, a file of the final name put there first, and
// a limited download sampled after one and three seconds.
function limitChildSource(dir) {
  return `
const http = require('http');
const fs = require('fs');
const path = require('path');
const k = require(${JSON.stringify(kernelPath)});
const body = Buffer.alloc(64 * 1024 * 1024);
for (let i = 0; i < body.length; i += 4096) body[i] = i & 0xff;
function report(value) { process.stdout.write('\\nRESULT ' + JSON.stringify(value) + '\\n'); }
${RANGED_SERVER}function poll(id) {
  return new Promise((resolve) => k.queryTaskInfo(id, resolve));
}
function sleep(ms) { return new Promise((resolve) => setTimeout(resolve, ms)); }
server.listen(0, '127.0.0.1', () => {
  const base = 'http://127.0.0.1:' + server.address().port;
  const dir = ${JSON.stringify(dir)};
  fs.writeFileSync(path.join(dir, 'kept.bin'), 'the user file');
  k.initDownloadSdk('app', 'key', '1.0', 'peer', path.join(dir, 'work'), 'v', async (r) => {
    const kept = k.createP2spTask(base + '/kept.bin', '', '', dir, 'kept.bin');
    k.startTask(kept);
    let keptInfo = await poll(kept);
    for (let i = 0; i < 500 && keptInfo.taskStatus !== 7 && keptInfo.taskStatus !== 8; i++) {
      await sleep(20);
      keptInfo = await poll(kept);
    }
    k.setSpeedLimit(2048, -1);
    const limited = k.createP2spTask(base + '/big.bin', '', '', dir, 'big.bin');
    k.startTask(limited);
    await sleep(1000);
    const one = (await poll(limited)).downloadSize;
    await sleep(2000);
    const three = (await poll(limited)).downloadSize;
    k.deleteTask(limited);
    report({ init: r, kept: keptInfo, keptText: fs.readFileSync(path.join(dir, 'kept.bin'), 'utf8'),
      one: one, three: three });
    process.exit(0);
  });
});
`;
}

test('a file of the final name is kept and the speed limit holds from script', async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'veltro-engine-js-'));
  try {
    const run = runScript(limitChildSource(dir), { timeout: 60000 });
    const match = /\nRESULT (.*)\n/.exec(run.stdout);
    assert.ok(match, 'no result; status ' + run.status + ' ' + run.stderr);
    const result = JSON.parse(match[1]);
    assert.strictEqual(result.init, 0);
    assert.strictEqual(result.kept.taskStatus, 7, 'the task fails');
    assert.strictEqual(result.keptText, 'the user file', 'the user file is untouched');
    // 2 MiB/s: two seconds bring 4 MiB, give or take 15%.
    const got = result.three - result.one;
    assert.ok(Math.abs(got - 4 * 1024 * 1024) < 0.15 * 4 * 1024 * 1024,
      'bytes between the first and third second: ' + got);
  } finally {
    removeTree(dir);
  }
});

// The child for deleting an unfinished task: stopTask keeps the partial
// file and its record; deleteTask drops them, and a new task for the same
// URL and name downloads the whole file again.
function deleteChildSource(dir) {
  return `
const http = require('http');
const fs = require('fs');
const path = require('path');
const k = require(${JSON.stringify(kernelPath)});
const body = Buffer.alloc(8 * 1024 * 1024);
for (let i = 0; i < body.length; i++) body[i] = (i * 13 + (i >> 11)) & 0xff;
function report(value) { process.stdout.write('\\nRESULT ' + JSON.stringify(value) + '\\n'); }
${RANGED_SERVER}function poll(id) { return new Promise((resolve) => k.queryTaskInfo(id, resolve)); }
function sleep(ms) { return new Promise((resolve) => setTimeout(resolve, ms)); }
async function waitUntil(id, done) {
  let info = await poll(id);
  for (let i = 0; i < 1500 && !done(info); i++) {
    await sleep(20);
    info = await poll(id);
  }
  return info;
}
server.listen(0, '127.0.0.1', () => {
  const url = 'http://127.0.0.1:' + server.address().port + '/file.bin';
  const dir = ${JSON.stringify(dir)};
  const names = () => fs.readdirSync(dir).filter((n) => n.startsWith('file.bin')).sort();
  k.initDownloadSdk('app', 'key', '1.0', 'peer', path.join(dir, 'work'), 'v', async (r) => {
    k.setSpeedLimit(1024, -1);
    const first = k.createP2spTask(url, '', '', dir, 'file.bin');
    k.startTask(first);
    const running = await waitUntil(first, (i) => i.downloadSize > 0 || i.taskStatus === 7);
    k.stopTask(first);
    const stopped = await poll(first);
    const afterStop = names();
    k.deleteTask(first);
    const second = k.createP2spTask(url, '', '', dir, 'file.bin');
    const fresh = await poll(second);   // the queue ran the delete before this query
    const afterDelete = names();
    k.setSpeedLimit(-1, -1);
    k.startTask(second);
    const done = await waitUntil(second, (i) => i.taskStatus === 7 || i.taskStatus === 8);
    report({ init: r, running: running.downloadSize, stopped: stopped.taskStatus, afterStop: afterStop,
      fresh: fresh.downloadSize, afterDelete: afterDelete, done: done,
      same: done.taskStatus === 8 && fs.readFileSync(path.join(dir, 'file.bin')).equals(body) });
    process.exit(0);
  });
});
`;
}

test('stopTask keeps partial progress; deleteTask drops it and the same URL downloads again', async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'veltro-engine-js-'));
  try {
    const run = runScript(deleteChildSource(dir), { timeout: 60000 });
    const match = /\nRESULT (.*)\n/.exec(run.stdout);
    assert.ok(match, 'no result; status ' + run.status + ' ' + run.stderr);
    const result = JSON.parse(match[1]);
    assert.strictEqual(result.init, 0);
    assert.ok(result.running > 0 && result.running < 8 * 1024 * 1024, 'stopped mid-download: ' + result.running);
    assert.strictEqual(result.stopped, 5, 'stopped');
    assert.deepStrictEqual(result.afterStop, ['file.bin.vdpart', 'file.bin.vdpart.state']);
    assert.deepStrictEqual(result.afterDelete, []);
    assert.strictEqual(result.fresh, 0, 'the new task starts from nothing');
    assert.strictEqual(result.done.taskStatus, 8, 'complete, error ' + result.done.taskError);
    assert.strictEqual(result.same, true, 'downloaded bytes equal the served ones');
  } finally {
    removeTree(dir);
  }
});
