'use strict';
// The examples and the guide's programs, run as a user would: each
// examples/*.js, and each ```js block of docs/API.md as a file beside a
// node_modules/veltro that is this package.  In a private network namespace
// when one can be made (the torrent example starts a torrent session).
if (!require('./netns').enterPrivateNetwork(__filename)) return;
const fs = require('fs');
const os = require('os');
const path = require('path');
const childProcess = require('child_process');
const { test, assert, root } = require('./harness');

function runFile(file, cwd) {
  const r = childProcess.spawnSync(process.execPath, [file], { cwd: cwd || root, encoding: 'utf8', timeout: 90000,
    env: Object.assign({}, process.env, { VELTRO_DIAGNOSTICS: 'off' }), maxBuffer: 256 * 1024 * 1024 });
  const own = (r.stdout || '').split('\n').filter((l) => !l.endsWith('\r')).join('\n');
  assert.strictEqual(r.status, 0, path.basename(file) + ' exited ' + r.status + '\n' + own + (r.stderr || ''));
  return own;
}

test('examples/download-with-progress.js stops, resumes and verifies the file', () => {
  const out = runFile(path.join(root, 'examples', 'download-with-progress.js'));
  assert.ok(/stopped at \d+%\nstarted again\n/.test(out), out);
  assert.ok(/complete, file verified\n/.test(out), out);
});

test('examples/database-round-trip.js reloads the task in a second process', () => {
  const out = runFile(path.join(root, 'examples', 'database-round-trip.js'));
  assert.ok(/reloaded: report\.pdf, status 8, 1048576 of 1048576 bytes, 4 connections/.test(out), out);
  assert.ok(/tasks after delete: 0/.test(out), out);
});

test('examples/torrent-and-magnet.js downloads one file and fetches the magnet', () => {
  const out = runFile(path.join(root, 'examples', 'torrent-and-magnet.js'));
  assert.ok(/torrent complete;.* two\.bin 50000 bytes/.test(out), out);
  assert.ok(/magnet fetched fetched\.torrent, \d+ bytes/.test(out), out);
});

test('every js program of docs/API.md runs as written', () => {
  const text = fs.readFileSync(path.join(root, 'docs', 'API.md'), 'utf8');
  const blocks = [];
  const re = /```js\n([\s\S]*?)```/g;
  let m;
  while ((m = re.exec(text)) !== null) blocks.push(m[1]);
  assert.ok(blocks.length >= 2, 'the guide has its programs');
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'veltro-guide-'));
  fs.mkdirSync(path.join(dir, 'node_modules'));
  fs.symlinkSync(root, path.join(dir, 'node_modules', 'veltro'));
  blocks.forEach((source, i) => {
    const file = path.join(dir, 'program' + i + '.js');
    fs.writeFileSync(file, source);
    runFile(file, dir);
  });
});
