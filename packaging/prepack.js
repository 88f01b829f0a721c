'use strict';
// Runs before `npm pack`: copies the add-on pairs of every host built in
// build/ (node-abi<N>/) and the shared libraries they load (lib/) into
// prebuilds/, without debug sections, so the package installs without a
// compiler on the hosts it was built for.  Fails when build/ holds no pair.
const childProcess = require('child_process');
const fs = require('fs');
const path = require('path');

const root = path.resolve(__dirname, '..');
const buildDir = process.env.VELTRO_BUILD_DIR ? path.resolve(process.env.VELTRO_BUILD_DIR) : path.join(root, 'build');
const target = path.join(root, 'prebuilds');

function removeTree(dir) {
  if (!fs.existsSync(dir)) return;
  for (const entry of fs.readdirSync(dir)) {
    const file = path.join(dir, entry);
    if (fs.lstatSync(file).isDirectory()) removeTree(file); else fs.unlinkSync(file);
  }
  fs.rmdirSync(dir);
}

// Copies `from` to `to` without debug sections (a plain copy when strip fails).
function copyStripped(from, to) {
  const stripped = childProcess.spawnSync('strip', ['--strip-debug', '-o', to, from]);
  if (stripped.status !== 0) fs.writeFileSync(to, fs.readFileSync(from));
  fs.chmodSync(to, 0o755);
}

const pairs = fs.existsSync(buildDir) ? fs.readdirSync(buildDir).filter((d) => /^node-abi\d+$/.test(d) &&
  fs.existsSync(path.join(buildDir, d, 'VeltroKernel.node')) && fs.existsSync(path.join(buildDir, d, 'VeltroHelper.node'))) : [];
if (pairs.length === 0) {
  process.stderr.write('veltro prepack: no add-on pair in ' + buildDir + '; build first (tools/setup.sh)\n');
  process.exit(1);
}
removeTree(target);
fs.mkdirSync(target);
for (const dir of pairs.concat(['lib'])) {
  fs.mkdirSync(path.join(target, dir));
  for (const file of fs.readdirSync(path.join(buildDir, dir))) {
    if (/\.(node|so)$/.test(file)) copyStripped(path.join(buildDir, dir, file), path.join(target, dir, file));
  }
}
console.log('veltro prepack: prebuilds for ' + pairs.join(', ') + ' and lib/');
