'use strict';
// veltro-dl on a full disk: the save folder is a 1 MiB tmpfs mounted in a
// mount namespace of the run's own (unshare -m), so nothing outside the
// run sees it.  Skipped, with its reason, where no namespace can be made.
const fs = require('fs');
const path = require('path');
const childProcess = require('child_process');
const { test, assert } = require('./harness');
const cli = require('./cli-support');
const { serveFiles, patternBytes, sha256 } = require('../../cli/lib/loopback-server');

// The unshare arguments that make a mount namespace here (one that may
// mount a tmpfs), or null.
function mountNamespace() {
  const target = cli.tempDir('probe-');
  try {
    for (const args of [['-m'], ['-r', '-m']]) {
      const probe = childProcess.spawnSync('unshare', args.concat(['mount', '-t', 'tmpfs', '-o', 'size=1m',
        'veltro-probe', target]));
      if (probe.status === 0) return args;
    }
    return null;
  } finally {
    fs.rmdirSync(target);
  }
}

// `veltro-dl --data <data> run` with `dir` covered by a 1 MiB tmpfs.
function runOnFullDisk(args, data, dir) {
  const script = 'mount -t tmpfs -o size=1m veltro-full "$0" && exec "$@"';
  const child = childProcess.spawn('unshare', args.concat(['sh', '-c', script, dir,
    process.execPath, cli.program, '--data', data, 'run']), {
    env: Object.assign({}, process.env, { VELTRO_DL_ENGINE_SETTINGS: cli.LOOPBACK }),
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let stdout = '';
  let stderr = '';
  child.stdout.on('data', (d) => { stdout += d; });
  child.stderr.on('data', (d) => { stderr += d; });
  return new Promise((resolve) => child.on('close', (status) => {
    resolve({ status: status, stdout: stdout, stderr: stderr, lines: cli.ownLines(stdout) });
  }));
}

test('a full disk fails the task as "disk full", keeps it stored, and a run with room completes it', async () => {
  const args = mountNamespace();
  if (!args) {
    console.log('# skipped: no mount namespace can be made here (unshare -m refused), so no small disk to fill');
    return;
  }
  const body = patternBytes(4 * 1024 * 1024, 31);
  const files = await serveFiles({ '/big.bin': body });
  try {
    const data = cli.tempDir('data-');
    const dir = cli.tempDir('dl-');
    assert.strictEqual((await cli.run(data, ['add', files.url('/big.bin'), '--dir', dir])).status, 0);
    const full = await runOnFullDisk(args, data, dir);
    assert.strictEqual(full.status, 1, full.stdout + full.stderr);
    assert.ok(full.lines.indexOf('[1] big.bin: failed: disk full') >= 0, full.lines.join('\n'));
    const list = await cli.listJson(data);
    assert.deepStrictEqual(list.map((t) => [t.id, t.status]), [[1, 'failed']]);
    // The tmpfs went with the namespace: the folder has room again, and the
    // failed task, started again, completes.
    assert.strictEqual((await cli.run(data, ['start', '1'])).status, 0);
    const r = await cli.run(data, ['run']);
    assert.strictEqual(r.status, 0, r.stdout + r.stderr);
    assert.strictEqual(sha256(fs.readFileSync(path.join(dir, 'big.bin'))), sha256(body));
  } finally {
    await files.close();
  }
});
