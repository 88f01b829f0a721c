'use strict';
// veltro-dl's refusals: each is one line on stderr with a non-zero exit,
// and none changes the task list.  Also the progress output: redrawn in
// place on a terminal (tmux, read with capture-pane), plain lines otherwise.
const fs = require('fs');
const path = require('path');
const childProcess = require('child_process');
const { test, assert } = require('./harness');
const cli = require('./cli-support');
const { serveFiles, patternBytes } = require('../../cli/lib/loopback-server');

test('bad links, files, folders, ids and databases are refused and nothing stored is lost', async () => {
  const files = await serveFiles({ '/a.bin': patternBytes(1000, 3) });
  const data = cli.tempDir('data-');
  const dir = cli.tempDir('dl-');
  const readOnly = cli.tempDir('ro-');
  fs.chmodSync(readOnly, 0o500);
  const notTorrent = path.join(dir, 'notes.torrent');
  fs.writeFileSync(notTorrent, 'plain text, not bencoded');
  fs.writeFileSync(path.join(dir, 'taken.bin'), 'mine');
  // A real torrent file whose path is one byte too long for the kernel.
  const longTorrent = path.join(dir, 't'.repeat(256 - dir.length - 1 - '.torrent'.length) + '.torrent');
  fs.writeFileSync(longTorrent, 'd4:infod4:name1:xee');
  const longDir = '/' + 'd'.repeat(255);
  const longUrl = 'http://127.0.0.1/' + 'x'.repeat(4096 - 17);
  assert.strictEqual((await cli.run(data, ['add', files.url('/a.bin'), '--dir', dir])).status, 0);
  const before = await cli.listJson(data);
  const cases = [
    [['add', 'gopher://127.0.0.1/x'], 1, 'not a link veltro-dl can download: gopher://127.0.0.1/x (scheme gopher:)'],
    [['add', 'http://'], 1, 'not a link veltro-dl can download: http:// (unparsable URL)'],
    [['add', 'magnet:?dn=x'], 1, 'not a link veltro-dl can download: magnet:?dn=x (magnet link without a BitTorrent info hash)'],
    [['add', 'ed2k://|file|x|'], 1, 'not a link veltro-dl can download: ed2k://|file|x| (not an ed2k file link)'],
    [['add', path.join(dir, 'missing.torrent')], 1, 'no such torrent file: ' + path.join(dir, 'missing.torrent')],
    [['add', notTorrent, '--dir', dir], 1, 'not a torrent file: ' + notTorrent],
    [['add', files.url('/b.bin'), '--dir', path.join(dir, 'nope')], 1, 'save folder does not exist: ' + path.join(dir, 'nope')],
    [['add', files.url('/b.bin'), '--dir', readOnly], 1, 'save folder is not writable: ' + readOnly],
    [['add', files.url('/b.bin'), '--dir', dir, '--name', 'taken.bin'], 1,
      path.join(dir, 'taken.bin') + ' already exists; choose another --name'],
    [['add', files.url('/b.bin'), 'gopher://x/', '--dir', dir], 1, 'not a link veltro-dl can download: gopher://x/ (scheme gopher:)'],
    [['add', longUrl], 1, 'not a link veltro-dl can download: ' + longUrl + ' (url longer than 4095 bytes is refused)'],
    [['add', 'ed2k://|file|a.bin|10|' + '0'.repeat(32) + '|/' + 'e'.repeat(4096)], 1, 'not a link veltro-dl can download: ' +
      'ed2k://|file|a.bin|10|' + '0'.repeat(32) + '|/' + 'e'.repeat(4096) + ' (ed2k link longer than 4095 bytes is refused)'],
    [['add', files.url('/b.bin'), '--dir', longDir], 1, 'save path longer than 255 bytes is refused: ' + longDir],
    [['add', longTorrent, '--dir', dir], 1, 'torrent path longer than 255 bytes is refused: ' + longTorrent],
    [['add', files.url('/b.bin'), '--dir', dir, '--name', 'n'.repeat(236)], 1,
      'file name longer than 235 bytes is refused (the engine keeps 20 bytes for the partial file\'s suffix)'],
    [['add', files.url('/b.bin'), '--dir', dir, '--name', 'invoice\u202efdp.exe'], 1,
      'not a usable file name: ' + JSON.stringify('invoice\u202efdp.exe')],
    [['add', files.url('/b.bin'), '--connections', '17'], 2, '--connections takes a whole number from 1 to 16'],
    [['info', '9'], 1, 'no task with id 9'],
    [['stop', '1', '9'], 1, 'no task with id 9'],
    [['start', 'x'], 2, 'not a task id: x'],
    [['limit', '10'], 2, 'limit takes two numbers in KiB/s (0 for none): limit <down> <up>'],
  ];
  const root = process.getuid && process.getuid() === 0;
  for (const c of cases) {
    if (root && c[2].indexOf('not writable') >= 0) continue; // root writes anywhere
    const r = await cli.run(data, c[0], { cwd: dir });
    assert.strictEqual(r.stderr, 'veltro-dl: ' + c[2] + '\n', c[0].join(' '));
    assert.strictEqual(r.status, c[1], c[0].join(' '));
  }
  assert.deepStrictEqual(await cli.listJson(data), before);
  // A database file that is not a database is reported and left as it was.
  const broken = cli.tempDir('broken-');
  fs.writeFileSync(path.join(broken, 'tasks.db'), 'not a database'.repeat(100));
  const r = await cli.run(broken, ['list']);
  assert.strictEqual(r.stderr, 'veltro-dl: cannot open the task database ' + path.join(broken, 'tasks.db') + '\n');
  assert.strictEqual(r.status, 1);
  assert.strictEqual(fs.readFileSync(path.join(broken, 'tasks.db'), 'utf8'), 'not a database'.repeat(100));
  // A data folder too long to keep a torrent under a path the kernel takes.
  const deep = path.join(cli.tempDir('deep-'), 'd'.repeat(200));
  const magnet = 'magnet:?xt=urn:btih:' + 'A'.repeat(40);
  const tooDeep = await cli.run(deep, ['add', magnet, '--dir', dir]);
  assert.strictEqual(tooDeep.stderr, 'veltro-dl: torrent path longer than 255 bytes is refused: ' +
    path.join(deep, 'torrents', 'A'.repeat(40) + '.torrent') + ' (choose a shorter --data folder)\n');
  assert.deepStrictEqual(await cli.listJson(deep), []);
  // Its control socket's path is too long for a socket address, so it is
  // bound relative to the folder; a file of that name where veltro-dl runs
  // is not the socket and is left alone.
  fs.writeFileSync(path.join(dir, 'control.sock'), 'mine');
  const listed = await cli.run(deep, ['list'], { cwd: dir });
  assert.strictEqual(listed.status, 0, listed.stderr);
  assert.strictEqual(fs.readFileSync(path.join(dir, 'control.sock'), 'utf8'), 'mine');
  assert.ok(!fs.existsSync(path.join(deep, 'control.sock')), 'the socket goes with the process');
  await files.close();
});

test('a URL of 4095 bytes reaches the server whole; its file name is shortened as the engine would', async () => {
  const body = patternBytes(70000, 9);
  // A path for each port length, so that one of them makes a 4095-byte URL.
  const pathFor = (portDigits) => '/' + 'u'.repeat(4095 - 'http://127.0.0.1:'.length - portDigits - 1 - 4) + '.bin';
  const server = await serveFiles({ [pathFor(4)]: body, [pathFor(5)]: body });
  const requested = [];
  server.server.on('request', (req) => requested.push(req.url));
  try {
    const file = pathFor(String(server.server.address().port).length);
    const link = server.url(file);
    assert.strictEqual(Buffer.byteLength(link), 4095);
    const data = cli.tempDir('data-');
    const dir = cli.tempDir('dl-');
    const added = await cli.run(data, ['add', link, '--dir', dir]);
    assert.strictEqual(added.status, 0, added.stderr);
    const name = 'u'.repeat(235 - '.bin'.length) + '.bin';
    assert.deepStrictEqual(added.lines, ['[1] ' + name]);
    const r = await cli.run(data, ['run']);
    assert.strictEqual(r.status, 0, r.stdout + r.stderr);
    assert.ok(fs.readFileSync(path.join(dir, name)).equals(body));
    assert.ok(requested.length > 0 && requested.every((u) => u === file), 'every request names the whole path');
    assert.strictEqual((await cli.listJson(data))[0].link, link);
  } finally {
    await server.close();
  }
});

test('limit is kept in settings.json beside the task database', async () => {
  const data = cli.tempDir('data-');
  const r = await cli.run(data, ['limit', '500', '0']);
  assert.deepStrictEqual(r.lines, ['download limit: 500 KiB/s, upload limit: none']);
  assert.deepStrictEqual(JSON.parse(fs.readFileSync(path.join(data, 'settings.json'), 'utf8')).limit, { down: 500, up: 0 });
});

test('on a terminal the progress lines are redrawn in place; in a pipe they are plain lines', async () => {
  const files = await serveFiles({ '/t.bin': patternBytes(4 * 1024 * 1024, 5) }, { rate: 512 * 1024 });
  const data = cli.tempDir('data-');
  const dir = cli.tempDir('dl-');
  const piped = await cli.run(data, [files.url('/t.bin'), '--dir', dir]);
  assert.strictEqual(piped.status, 0, piped.stderr);
  assert.ok(!/\x1b\[/.test(piped.stdout), 'no escape sequences in a pipe');
  assert.ok(piped.lines.some((l) => /^\[1\] t\.bin: \d+% .* of 4\.0 MiB, .*\/s, .* left$/.test(l)), piped.lines.join('\n'));
  // tmux comes with the test command's Debian packages (tools/apt-packages.txt).
  assert.strictEqual(childProcess.spawnSync('tmux', ['-V']).status, 0, 'tmux is installed');
  const data2 = cli.tempDir('data-');
  const dir2 = cli.tempDir('dl-');
  const session = 'veltro-test-' + process.pid;
  const command = [process.execPath, cli.program, '--data', data2, files.url('/t.bin'), '--dir', dir2]
    .map((a) => "'" + a + "'").join(' ') + '; echo EXIT=$?; sleep 30';
  const env = Object.assign({}, process.env, { VELTRO_DL_ENGINE_SETTINGS: cli.LOOPBACK });
  // A tmux server of the test's own (its own socket), started with this environment.
  const tmux = (args, options) => childProcess.spawnSync('tmux', ['-L', session].concat(args), options);
  tmux(['new-session', '-d', '-s', session, '-x', '120', '-y', '30', command], { env });
  const screen = () => tmux(['capture-pane', '-p', '-t', session], { encoding: 'utf8' }).stdout || '';
  try {
    let midway = '';
    await cli.waitFor(() => {
      const s = screen();
      if (/\[1\] t\.bin .*\[#*-+\]/.test(s)) midway = s;
      return /EXIT=\d+/.test(s);
    }, 40000, 'the run in tmux');
    const final = screen();
    assert.ok(/EXIT=0/.test(final), final);
    assert.ok(midway, 'a live bar line was seen: ' + final);
    // Redrawn in place: one live line for the task at a time, never a scroll of them.
    assert.strictEqual(midway.split('\n').filter((l) => /^\[1\] t\.bin /.test(l)).length, 1, midway);
    assert.ok(/^total: /m.test(midway), midway);
    assert.ok(/^\[1\] t\.bin: complete$/m.test(final), final);
    assert.ok(!/ enter\s*$/m.test(final), 'no diagnostic lines on the screen: ' + final);
  } finally {
    tmux(['kill-server']);
    await files.close();
  }
});
