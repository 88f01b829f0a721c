'use strict';
// Builds VeltroKernel and VeltroHelper for the Node.js running this script
// with CMake into <package>/build/ (node-abi<N>/ and lib/), without tests,
// benchmarks or fuzz targets.  Used by the package's install script when no
// prebuilt pair fits the installing host, and by `npm run build`.  A
// development checkout builds both hosts with tools/setup.sh instead.
// Runs unchanged on Node.js 8.17 and later; exits non-zero on failure.
const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const root = path.resolve(__dirname, '..');

// The header directory (include/node) of this host.
function hostIncludeDirectory() {
  const candidates = [path.resolve(process.execPath, '..', '..', 'include', 'node'), '/usr/include/node'];
  for (const dir of candidates) {
    if (fs.existsSync(path.join(dir, 'node_version.h'))) return dir;
  }
  return null;
}

// NAN's folder, wherever npm put it (hoisted beside this package or below it).
function nanDirectory() {
  try {
    return path.dirname(require.resolve('nan/nan.h', { paths: [root] }));
  } catch (e) {
    const local = path.join(root, 'node_modules', 'nan');
    return fs.existsSync(path.join(local, 'nan.h')) ? local : null;
  }
}

function run(command, args) {
  const result = childProcess.spawnSync(command, args, { cwd: root, stdio: 'inherit' });
  if (result.error) throw new Error(command + ': ' + result.error.message);
  if (result.status !== 0) throw new Error(command + ' ' + args.join(' ') + ' failed with exit code ' + result.status);
}

function build() {
  const include = hostIncludeDirectory();
  if (!include) throw new Error('no Node.js headers (node_version.h) for ' + process.execPath);
  const nan = nanDirectory();
  if (!nan) throw new Error('NAN is not installed (npm install nan)');
  const buildDir = path.join(root, 'build');
  run('cmake', ['-S', root, '-B', buildDir, '-DCMAKE_BUILD_TYPE=Release',
    '-DVELTRO_NODE_INCLUDE_DIRS=' + include, '-DVELTRO_NAN_INCLUDE_DIR=' + nan,
    '-DVELTRO_BUILD_TESTS=OFF', '-DVELTRO_BUILD_BENCHMARKS=OFF', '-DVELTRO_BUILD_FUZZERS=OFF']);
  run('cmake', ['--build', buildDir, '-j' + Math.max(1, Math.min(os.cpus().length, 4))]);
}

module.exports = { build };

if (require.main === module) {
  try {
    build();
  } catch (e) {
    process.stderr.write('veltro build: ' + e.message + '\n');
    process.exit(1);
  }
}
