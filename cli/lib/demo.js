'use strict';
// `veltro-dl demo`: the whole stack without internet.  Serves a generated
// 64 MiB file on 127.0.0.1, downloads it with live progress into a new
// temporary data folder, checks its SHA-256 against the served bytes, lists
// the stored task and removes the temporary folder (kept with --keep).
// Exit 0 when the file arrived whole.
const fs = require('fs');
const os = require('os');
const path = require('path');
const { DataFolder } = require('./data-folder');
const { Session, runTasks } = require('./session');
const { serveFiles, patternBytes, sha256 } = require('./loopback-server');
const { makeDirectory, removeTree, formatBytes, CliError } = require('./util');
const output = require('./output');

const DEMO_SIZE = 64 * 1024 * 1024;
// Nothing in the demo leaves this machine, torrents included.
const LOOPBACK_SETTINGS = 'listen_interfaces=127.0.0.1:0;dht=0;lsd=0;upnp=0;natpmp=0';

function hashFile(file) {
  return sha256(fs.readFileSync(file));
}

async function demo(options, stdout) {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'veltro-demo-'));
  const folder = new DataFolder(path.join(root, 'data'));
  const downloads = path.join(root, 'downloads');
  makeDirectory(downloads, 0o700);
  const body = patternBytes(DEMO_SIZE, Date.now());
  const expected = sha256(body);
  const files = await serveFiles({ '/veltro-demo.bin': body });
  stdout.write('demo: serving ' + formatBytes(DEMO_SIZE) + ' at ' + files.url('/veltro-demo.bin') + '\n');
  stdout.write('demo: data folder ' + folder.dir + '\n');
  let session = null;
  try {
    session = await Session.open(folder, true);
    stdout.write(output.added(await session.service.add([files.url('/veltro-demo.bin')], { dir: downloads })));
    const result = await runTasks(session, Object.assign({ engineSettings: LOOPBACK_SETTINGS }, options), stdout);
    if (result.interrupted) return 130;
    const file = path.join(downloads, 'veltro-demo.bin');
    if (result.completed !== 1 || !fs.existsSync(file)) throw new CliError('demo: the download did not complete');
    const actual = hashFile(file);
    if (actual !== expected) throw new CliError('demo: SHA-256 mismatch: got ' + actual + ', served ' + expected);
    stdout.write('demo: SHA-256 verified: ' + actual + '\n');
    stdout.write(output.list(await session.service.list(), false));
    return 0;
  } finally {
    if (session) await session.close();
    await files.close();
    if (options.keep) stdout.write('demo: kept ' + root + '\n');
    else removeTree(root);
  }
}

module.exports = { demo, LOOPBACK_SETTINGS };
