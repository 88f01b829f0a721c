'use strict';
// veltro-dl with BitTorrent: a .torrent file with --files from a seeder on 127.0.0.1 (python3-libtorrent) announced by a
// local tracker; run in a private network namespace when one can be made.
if (!require('./netns').enterPrivateNetwork(__filename)) return;
const fs = require('fs');
const path = require('path');
const { test, assert } = require('./harness');
const cli = require('./cli-support');
const swarm = require('../../examples/lib/loopback-swarm');
const { patternBytes, sha256 } = require('../../cli/lib/loopback-server');

function seedFolder() {
  const dir = cli.tempDir('seed-');
  fs.mkdirSync(path.join(dir, 'show'));
  const files = { 'a.bin': patternBytes(300000, 21), 'b.bin': patternBytes(70007, 22), 'c.txt': patternBytes(5000, 23) };
  for (const name of Object.keys(files)) fs.writeFileSync(path.join(dir, 'show', name), files[name]);
  return { dir: dir, files: files };
}

test('a .torrent with --files downloads only the chosen files; info lists them', async () => {
  const seed = seedFolder();
  const s = await swarm.start(path.join(seed.dir, 'show'), path.join(seed.dir, 'show.torrent'));
  try {
    const data = cli.tempDir('data-');
    const dir = cli.tempDir('dl-');
    const added = await cli.run(data, ['add', s.torrent, '--dir', dir, '--files', '1,3']);
    assert.deepStrictEqual(added.lines, ['[1] show'], added.stderr);
    const info = (await cli.run(data, ['info', '1'])).lines;
    assert.ok(info.some((l) => /^ +1 \[x\] .* show\/a\.bin$/.test(l)), info.join('\n'));
    assert.ok(info.some((l) => /^ +2 \[ \] .* show\/b\.bin$/.test(l)), info.join('\n'));
    const r = await cli.run(data, ['run'], { timeout: 90000 });
    assert.strictEqual(r.status, 0, r.stdout + r.stderr);
    assert.strictEqual(sha256(fs.readFileSync(path.join(dir, 'show', 'a.bin'))), sha256(seed.files['a.bin']));
    assert.strictEqual(sha256(fs.readFileSync(path.join(dir, 'show', 'c.txt'))), sha256(seed.files['c.txt']));
    const dup = await cli.run(data, ['add', s.magnet]);
    assert.strictEqual(dup.stderr, 'veltro-dl: already in the task list as task 1: ' + s.magnet + '\n');
    const files = JSON.parse((await cli.run(data, ['info', '1', '--json'])).lines[0]).files;
    assert.deepStrictEqual(files.map((f) => [f.number, f.selected]), [[1, true], [2, false], [3, true]]);
    const bad = await cli.run(data, ['add', s.torrent, '--files', '4', '--dir', dir]);
    assert.strictEqual(bad.stderr, 'veltro-dl: --files: the torrent has 3 files\n');
  } finally {
    s.stop();
  }
});

test('a magnet link with --files fetches the torrent, then only the chosen file', async () => {
  const seed = seedFolder();
  const s = await swarm.start(path.join(seed.dir, 'show'), path.join(seed.dir, 'show.torrent'));
  try {
    const data = cli.tempDir('data-');
    const dir = cli.tempDir('dl-');
    const added = await cli.run(data, ['add', s.magnet, '--dir', dir, '--files', '2']);
    assert.strictEqual(added.status, 0, added.stderr);
    const r = await cli.run(data, ['run'], { timeout: 90000 });
    assert.strictEqual(r.status, 0, r.stdout + r.stderr);
    assert.strictEqual(sha256(fs.readFileSync(path.join(dir, 'show', 'b.bin'))), sha256(seed.files['b.bin']));
    assert.ok(!fs.existsSync(path.join(dir, 'show', 'c.txt')), 'an unchosen file is not written');
    const files = JSON.parse((await cli.run(data, ['info', '1', '--json'])).lines[0]).files;
    assert.deepStrictEqual(files.map((f) => [f.number, f.selected]), [[1, false], [2, true], [3, false]]);
  } finally {
    s.stop();
  }
});
