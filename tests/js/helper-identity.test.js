'use strict';
// getPeerID: the MAC text of the last IPv4 interface followed by "007V".
// The interface lists are made by the test in network namespaces of its
// own, so the expected addresses are known and nothing touches the real
// network.
const childProcess = require('child_process');
const path = require('path');
const { test, assert, veltro, root, parseDiagnostics } = require('./harness');

const canUnshare = childProcess.spawnSync('unshare', ['-n', 'true']).status === 0;
const buildDirEnv = process.env.VELTRO_BUILD_DIR
  ? { VELTRO_BUILD_DIR: path.resolve(process.env.VELTRO_BUILD_DIR) } : {};

// Runs getPeerID in a fresh network namespace prepared by `setup` and
// returns { peerId, stdout } or null when the namespace cannot be made.
function peerIdInNamespace(setup) {
  const script = 'const id = require(' + JSON.stringify(root) + ').helper.getPeerID();' +
    'console.log("PEER " + id);';
  const shell = (setup ? setup + ' && ' : '') + 'exec "$0" -e "$1"';
  const result = childProcess.spawnSync('unshare',
    ['-n', 'sh', '-c', shell, process.execPath, script],
    { encoding: 'utf8', env: Object.assign({}, process.env, buildDirEnv), timeout: 30000 });
  if (result.error || result.status !== 0) return null;
  const m = /^PEER (\S*)$/m.exec(result.stdout);
  return m ? { peerId: m[1], stdout: result.stdout } : null;
}

const VETH = 'ip link set lo up && ' +
  'ip link add v0 address 02:00:00:00:00:0a type veth peer name v1 address 02:00:00:00:00:0b && ' +
  'ip addr add 192.0.2.1/24 dev v0 && ip link set v0 up && ip link set v1 up';

test('getPeerID on this machine is a MAC text and "007V"', () => {
  assert.ok(/^([0-9A-F]{12})?007V$/.test(veltro.helper.getPeerID()));
});

test('getPeerID follows the last interface of the kernel list', function () {
  if (!canUnshare) { console.log('# skipped: cannot create network namespaces here'); return; }
  const cases = [
    ['', '007V'],                              // no interface with an address
    ['ip link set lo up', '000000000000007V'], // loopback only
    [VETH, '02000000000A007V'],                // lo, then v0: the last one counts
  ];
  for (const c of cases) {
    const result = peerIdInNamespace(c[0]);
    assert.ok(result, 'namespace with: ' + c[0]);
    assert.strictEqual(result.peerId, c[1], c[0]);
  }
});

test('getPeerID writes its peer id as a diagnostic line and the adapter as plain lines', function () {
  if (!canUnshare) { console.log('# skipped: cannot create network namespaces here'); return; }
  const result = peerIdInNamespace(VETH);
  assert.ok(result);
  const lines = parseDiagnostics(result.stdout);
  assert.deepStrictEqual(lines.map((l) => [l.source, l.line, l.func, l.message]),
    [['../src/veltro_helper', 1278, 'GetPeerID', '02000000000A007V']]);
  assert.ok(result.stdout.indexOf('interface num = 2\n\ndevice name: v0\ndevice mac: 02000000000A\n') >= 0,
    result.stdout);
});
