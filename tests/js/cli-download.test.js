'use strict';
// veltro-dl end to end against files served on 127.0.0.1: add and run to
// completion, SIGKILL during a run and the next run, stop and start during
// a run, rm with and without --delete-files, Ctrl-C, and the task list after
// a restart.
const fs = require('fs');
const path = require('path');
const { test, assert } = require('./harness');
const cli = require('./cli-support');
const { serveFiles, patternBytes, sha256 } = require('../../cli/lib/loopback-server');

const small = patternBytes(3 * 1024 * 1024 + 17, 11);
const slow = patternBytes(6 * 1024 * 1024, 12);
let files;

function fileHash(file) {
  return sha256(fs.readFileSync(file));
}

test('add and run: the file arrives whole and the task reads complete', async () => {
  files = await serveFiles({ '/small.bin': small, '/other.bin': slow });
  const data = cli.tempDir('data-');
  const dir = cli.tempDir('dl-');
  const added = await cli.run(data, ['add', files.url('/small.bin'), '--dir', dir, '--connections', '4']);
  assert.strictEqual(added.status, 0, added.stderr);
  assert.deepStrictEqual(added.lines, ['[1] small.bin']);
  const r = await cli.run(data, ['run']);
  assert.strictEqual(r.status, 0, r.stdout + r.stderr);
  assert.ok(r.lines.indexOf('[1] small.bin: complete') >= 0, r.lines.join('\n'));
  assert.strictEqual(r.lines[r.lines.length - 1], '1 complete, 0 failed');
  assert.strictEqual(fileHash(path.join(dir, 'small.bin')), sha256(small));
  const list = await cli.listJson(data);
  assert.strictEqual(list.length, 1);
  assert.strictEqual(list[0].status, 'complete');
  assert.strictEqual(list[0].size, small.length);
  assert.strictEqual(list[0].downloaded, small.length);
  const info = JSON.parse((await cli.run(data, ['info', '1', '--json'])).lines[0]);
  assert.strictEqual(info.connections, 4);
  // The same link again is a duplicate; a second run has nothing to do.
  const again = await cli.run(data, ['add', files.url('/small.bin'), '--dir', dir, '--name', 'copy.bin']);
  assert.strictEqual(again.status, 1);
  assert.strictEqual(again.stderr, 'veltro-dl: already in the task list as task 1: ' + files.url('/small.bin') + '\n');
  assert.deepStrictEqual((await cli.run(data, ['run'])).lines, ['nothing to download']);
});

test('SIGKILL during run: the next run completes the file and the list holds one task', async () => {
  const rated = await serveFiles({ '/slow.bin': slow }, { rate: 256 * 1024 });
  const data = cli.tempDir('data-');
  const dir = cli.tempDir('dl-');
  const first = cli.start(data, [rated.url('/slow.bin'), '--dir', dir]);
  await cli.waitFor(() => / \d+% [\d.]+ (KiB|MiB)/.test(first.output()) &&
    !/: 0% 0 B/.test(first.output().split('\n').filter((l) => / of /.test(l)).pop() || ''), 30000, 'progress');
  first.child.kill('SIGKILL');
  await first.done;
  assert.ok(!fs.existsSync(path.join(dir, 'slow.bin')), 'no final file before the download ends');
  const second = await cli.run(data, ['run']);
  assert.strictEqual(second.status, 0, second.stdout + second.stderr);
  assert.strictEqual(fileHash(path.join(dir, 'slow.bin')), sha256(slow));
  const list = await cli.listJson(data);
  assert.deepStrictEqual(list.map((t) => [t.id, t.status]), [[1, 'complete']]);
  await rated.close();
});

test('stop and start during a run: the stopped task keeps its bytes and resumes', async () => {
  const rated = await serveFiles({ '/slow.bin': slow }, { rate: 128 * 1024 });
  const data = cli.tempDir('data-');
  const dir = cli.tempDir('dl-');
  assert.strictEqual((await cli.run(data, ['add', rated.url('/slow.bin'), '--dir', dir])).status, 0);
  const running = cli.start(data, ['run']);
  await cli.waitFor(() => /\[1\] slow\.bin: started/.test(running.output()), 20000, 'start');
  await new Promise((resolve) => setTimeout(resolve, 1500));
  const stop = await cli.run(data, ['stop', '1']);
  assert.strictEqual(stop.status, 0, stop.stderr);
  assert.deepStrictEqual(stop.lines, ['[1] slow.bin: stopped']);
  const ended = await running.done;
  assert.strictEqual(ended.status, 0, ended.stdout + ended.stderr);
  const stopped = (await cli.listJson(data))[0];
  assert.strictEqual(stopped.status, 'stopped');
  assert.ok(stopped.downloaded > 0 && stopped.downloaded < slow.length, JSON.stringify(stopped));
  // A run leaves a stopped task alone; start queues it again.
  assert.deepStrictEqual((await cli.run(data, ['run'])).lines, ['nothing to download']);
  assert.deepStrictEqual((await cli.run(data, ['start', '1'])).lines, ['[1] slow.bin: queued']);
  const resumed = await cli.run(data, ['run']);
  assert.strictEqual(resumed.status, 0, resumed.stdout + resumed.stderr);
  assert.strictEqual(fileHash(path.join(dir, 'slow.bin')), sha256(slow));
  await rated.close();
});

test('stop and start within one run: the task goes on from its bytes, not from zero', async () => {
  const rated = await serveFiles({ '/slow.bin': slow, '/slower.bin': slow }, { rate: 96 * 1024 });
  const data = cli.tempDir('data-');
  const dir = cli.tempDir('dl-');
  // The second task keeps the run going while the first one is stopped.
  const running = cli.start(data, [rated.url('/slow.bin'), rated.url('/slower.bin'), '--dir', dir]);
  await cli.waitFor(() => /\[1\] slow\.bin: started/.test(running.output()), 20000, 'start');
  await new Promise((resolve) => setTimeout(resolve, 1500));
  assert.deepStrictEqual((await cli.run(data, ['stop', '1'])).lines, ['[1] slow.bin: stopped']);
  const stopped = (await cli.listJson(data))[0];
  assert.strictEqual(stopped.status, 'stopped');
  assert.ok(stopped.downloaded > 0 && stopped.downloaded < slow.length, JSON.stringify(stopped));
  assert.deepStrictEqual((await cli.run(data, ['start', '1'])).lines, ['[1] slow.bin: started']);
  const ended = await running.done;
  assert.strictEqual(ended.status, 0, ended.stdout + ended.stderr);
  assert.strictEqual(ended.lines[ended.lines.length - 1], '2 complete, 0 failed');
  assert.strictEqual(fileHash(path.join(dir, 'slow.bin')), sha256(slow));
  // Restarting from zero would have sent the stopped bytes twice.
  assert.ok(rated.sent('/slow.bin') < slow.length + stopped.downloaded / 2,
    'sent ' + rated.sent('/slow.bin') + ' for ' + slow.length + ' bytes, ' + stopped.downloaded + ' before the stop');
  await rated.close();
});

test('Ctrl-C stops every task, keeps its progress and exits 130; run resumes', async () => {
  const rated = await serveFiles({ '/slow.bin': slow }, { rate: 128 * 1024 });
  const data = cli.tempDir('data-');
  const dir = cli.tempDir('dl-');
  const running = cli.start(data, [rated.url('/slow.bin'), '--dir', dir]);
  await cli.waitFor(() => /\[1\] slow\.bin: started/.test(running.output()), 20000, 'start');
  await new Promise((resolve) => setTimeout(resolve, 1500));
  running.child.kill('SIGINT');
  const ended = await running.done;
  assert.strictEqual(ended.status, 130, ended.stdout + ended.stderr);
  const kept = (await cli.listJson(data))[0];
  assert.strictEqual(kept.status, 'queued');
  assert.ok(kept.downloaded > 0, JSON.stringify(kept));
  assert.strictEqual((await cli.run(data, ['run'])).status, 0);
  assert.strictEqual(fileHash(path.join(dir, 'slow.bin')), sha256(slow));
  await rated.close();
});

test('rm forgets a task; --delete-files also deletes the file it wrote, and only that', async () => {
  const data = cli.tempDir('data-');
  const dir = cli.tempDir('dl-');
  fs.writeFileSync(path.join(dir, 'mine.txt'), 'the user\'s own file');
  assert.strictEqual((await cli.run(data, ['add', files.url('/small.bin'), files.url('/other.bin'), '--dir', dir])).status, 0);
  assert.strictEqual((await cli.run(data, ['run'])).status, 0);
  const kept = await cli.run(data, ['rm', '1']);
  assert.deepStrictEqual(kept.lines, ['[1] small.bin: removed']);
  assert.ok(fs.existsSync(path.join(dir, 'small.bin')));
  const deleted = await cli.run(data, ['rm', '2', '--delete-files']);
  assert.deepStrictEqual(deleted.lines, ['[2] other.bin: removed, deleted ' + path.join(dir, 'other.bin')]);
  assert.deepStrictEqual(fs.readdirSync(dir).sort(), ['mine.txt', 'small.bin']);
  assert.deepStrictEqual(await cli.listJson(data), []);
  const unknown = await cli.run(data, ['rm', '2']);
  assert.strictEqual(unknown.status, 1);
  assert.strictEqual(unknown.stderr, 'veltro-dl: no task with id 2\n');
});

test('list --json after a restart shows every task with its status', async () => {
  const data = cli.tempDir('data-');
  const dir = cli.tempDir('dl-');
  assert.strictEqual((await cli.run(data, ['add', files.url('/small.bin'), '--dir', dir])).status, 0);
  assert.strictEqual((await cli.run(data, ['run'])).status, 0);
  assert.strictEqual((await cli.run(data, ['add', files.url('/other.bin'), files.url('/missing.bin'), '--dir', dir])).status, 0);
  assert.strictEqual((await cli.run(data, ['stop', '2'])).status, 0);
  const failed = await cli.run(data, ['run']);
  assert.strictEqual(failed.status, 1);
  assert.ok(failed.lines.indexOf('[3] missing.bin: failed: not found on the server') >= 0, failed.lines.join('\n'));
  const list = await cli.listJson(data);
  assert.deepStrictEqual(list.map((t) => [t.id, t.name, t.status, t.error]),
    [[1, 'small.bin', 'complete', 0], [2, 'other.bin', 'stopped', 0], [3, 'missing.bin', 'failed', 205]]);
  await files.close();
});
