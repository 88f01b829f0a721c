'use strict';
// VeltroHelper's direct functions: System, isPingHostValid, compareStr,
// getTaskTypeFromUrl and attachClipBoard.  Name lookups use only names that
// resolve without a network (localhost, or a hosts file of our own inside a
// private namespace); names that must fail are looked up only inside a
// network namespace the test creates.
const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { test, assert, veltro, root } = require('./harness');

const helper = veltro.helper;

// Runs `source` in a child of this host with `root`'s module loaded as h,
// inside `prefix` (for example ['unshare', '-n']); returns the JSON it
// printed last, or null when the prefix cannot be used here.
function runIn(prefix, setup, source, env) {
  const script = 'const h = require(' + JSON.stringify(root) + ').helper;' + source;
  const shell = (setup ? setup + ' && ' : '') + 'exec "$0" -e "$1"';
  const result = childProcess.spawnSync(prefix[0], prefix.slice(1).concat(
    ['sh', '-c', shell, process.execPath, script]), {
    encoding: 'utf8', env: Object.assign({}, process.env, buildDirEnv, env || {}), timeout: 30000,
  });
  if (result.error || result.status !== 0) return null;
  const lines = result.stdout.trim().split('\n');
  return JSON.parse(lines[lines.length - 1]);
}

const buildDirEnv = process.env.VELTRO_BUILD_DIR
  ? { VELTRO_BUILD_DIR: path.resolve(process.env.VELTRO_BUILD_DIR) } : {};
const canUnshare = childProcess.spawnSync('unshare', ['-n', '-m', 'true']).status === 0;

test('System returns the command output, up to 20479 bytes', () => {
  assert.strictEqual(helper.System('echo hello'), 'hello\n');
  assert.strictEqual(helper.System('printf "caf\\303\\251"'), 'café');
  const long = helper.System("head -c 30000 /dev/zero | tr '\\0' x");
  assert.strictEqual(long.length, 20479);
  assert.ok(/^x+$/.test(long));
});

test('System answers "" for a command that fails to start and undefined without one', () => {
  assert.strictEqual(helper.System('/nonexistent/veltro-no-such-program 2>/dev/null'), '');
  assert.strictEqual(helper.System(42), undefined);
  assert.strictEqual(helper.System(), undefined);
  assert.strictEqual(helper.System({ toString() { return 'echo no'; } }), undefined);
});

test('isPingHostValid looks up the bare host of a URL', () => {
  const cases = [
    ['localhost', 1],
    ['http://localhost/some/path', 1],
    ['https://localhost/', 1],
    ['ftp://localhost/pub/file', 1],
    ['localhost\\share\\file', 1],
    ['', 0],
  ];
  for (const c of cases) assert.strictEqual(helper.isPingHostValid(c[0]), c[1], c[0]);
});

test('isPingHostValid: names that do not resolve answer 0 (private namespace)', function () {
  if (!canUnshare) { console.log('# skipped: cannot create namespaces here'); return; }
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'veltro-hosts-'));
  const hosts = path.join(dir, 'hosts');
  fs.writeFileSync(hosts, '127.0.0.1 localhost\n192.0.2.7 veltro-peer.test\n');
  const answers = runIn(['unshare', '-n', '-m'], 'mount --bind ' + hosts + ' /etc/hosts',
    'console.log(JSON.stringify([' +
    "h.isPingHostValid('http://veltro-peer.test/file.zip')," +
    "h.isPingHostValid('veltro-peer.test\\\\share')," +
    "h.isPingHostValid('veltro-peer.test:8080/x')," +    // the port is kept
    "h.isPingHostValid('HTTP://veltro-peer.test/x')," +  // upper-case scheme is not stripped
    "h.isPingHostValid('see http://veltro-peer.test/')," +
    "h.isPingHostValid('veltro-missing.test')," +
    'h.isPingHostValid(),' +
    "h.isPingHostValid({ toString() { throw new Error('no'); } })]))");
  fs.unlinkSync(hosts);
  fs.rmdirSync(dir);
  if (answers === null) { console.log('# skipped: namespace setup failed'); return; }
  assert.deepStrictEqual(answers, [1, 1, 0, 0, 0, 0, 0, 0]);
});

test('compareStr compares the second string with the first', () => {
  assert.ok(helper.compareStr('banana', 'apple') < 0);
  assert.ok(helper.compareStr('apple', 'banana') > 0);
  assert.strictEqual(helper.compareStr('same', 'same'), 0);
  assert.strictEqual(helper.compareStr('apple'), 0);
  assert.strictEqual(helper.compareStr('apple', 5), 0);
  assert.strictEqual(helper.compareStr('a', 'b', 'c'), 0);
});

test('compareStr follows the collation of the locale in the environment', () => {
  // A locale compiled into a private directory, so nothing is installed.
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'veltro-locale-'));
  const built = childProcess.spawnSync('localedef', ['-i', 'en_US', '-f', 'UTF-8',
    path.join(dir, 'en_US.UTF-8')], { encoding: 'utf8' });
  try {
    if (built.error || built.status > 1) {
      console.log('# skipped: no locale sources to build en_US.UTF-8');
      return;
    }
    const source = "console.log(JSON.stringify([h.compareStr('B', 'a') < 0, h.compareStr('a', 'B') < 0]))";
    // In byte order "B" sorts before "a"; in English collation after it.
    assert.deepStrictEqual(runIn(['env'], '', source, { LC_ALL: 'C' }), [false, true]);
    assert.deepStrictEqual(runIn(['env'], '', source, { LOCPATH: dir, LC_ALL: 'en_US.UTF-8' }),
      [true, false]);
  } finally {
    childProcess.spawnSync('rm', ['-rf', dir]);
  }
});

test('getTaskTypeFromUrl answers 0 for every URL and undefined for a non-string', () => {
  const urls = ['http://example.test/a.zip', 'magnet:?xt=urn:btih:0123456789abcdef',
    'ed2k://|file|a.bin|10|0123456789ABCDEF0123456789ABCDEF|/', '', 'x'.repeat(5000)];
  for (const url of urls) assert.strictEqual(helper.getTaskTypeFromUrl(url), 0, url.slice(0, 40));
  assert.strictEqual(helper.getTaskTypeFromUrl(), undefined);
  assert.strictEqual(helper.getTaskTypeFromUrl(7), undefined);
});

test('attachClipBoard calls back at once with 1 and a one-address list', () => {
  const calls = [];
  const answer = helper.attachClipBoard(function () {
    calls.push({ self: this, args: Array.prototype.slice.call(arguments) });
  });
  assert.strictEqual(answer, 0);
  assert.strictEqual(calls.length, 1);
  assert.strictEqual(calls[0].self, global);
  assert.strictEqual(calls[0].args.length, 2);
  assert.strictEqual(calls[0].args[0], 1);
  assert.ok(Array.isArray(calls[0].args[1]));
  assert.strictEqual(calls[0].args[1].length, 1);
  assert.ok(/^https?:\/\/\S+$/.test(calls[0].args[1][0]), calls[0].args[1][0]);
  assert.strictEqual(helper.attachClipBoard(), 0);
  assert.strictEqual(helper.attachClipBoard('not a function'), 0);
});
