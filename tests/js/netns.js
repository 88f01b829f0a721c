'use strict';
// Re-runs the calling test file inside a new network namespace that has
// only its own loopback interface (unshare -n, as root), so torrent
// sessions, whatever their settings, reach nothing beyond this machine.
// Returns true when the caller should go on (already inside, or no
// namespace can be made); otherwise it has run the file and exits with
// its status.
const childProcess = require('child_process');

function enterPrivateNetwork(file) {
  if (process.env.VELTRO_PRIVATE_NETWORK) return true;
  const probe = childProcess.spawnSync('unshare', ['-n', 'true']);
  if (probe.status !== 0) return true;
  const r = childProcess.spawnSync('unshare', ['-n', 'sh', '-c', 'ip link set lo up && exec "$0" "$@"',
    process.execPath, file], {
    stdio: 'inherit', env: Object.assign({}, process.env, { VELTRO_PRIVATE_NETWORK: '1' }),
  });
  process.exit(r.status === null ? 1 : r.status);
  return false;
}

module.exports = { enterPrivateNetwork };
