'use strict';
// The package's install script: makes sure the add-on pair for the
// installing host exists.  A prebuilt pair (prebuilds/node-abi<N>/, shipped
// in the package) or an earlier build (build/node-abi<N>/) is used as it is;
// otherwise the pair is built with CMake (build-addons.js), which needs the
// Debian packages listed in the README.  In a development checkout (a .git
// beside package.json) it does nothing: tools/setup.sh builds both hosts.
const fs = require('fs');
const path = require('path');

const root = path.resolve(__dirname, '..');
const abi = process.versions.modules;

function hasPair(dir) {
  return ['VeltroKernel.node', 'VeltroHelper.node'].every((f) => fs.existsSync(path.join(root, dir, 'node-abi' + abi, f)));
}

if (fs.existsSync(path.join(root, '.git'))) {
  process.exit(0);
}
if (hasPair('prebuilds') || hasPair('build')) {
  console.log('veltro: using the prebuilt add-ons for Node.js ' + process.version + ' (module ABI ' + abi + ')');
  process.exit(0);
}
console.log('veltro: no prebuilt add-ons for Node.js ' + process.version + ' (module ABI ' + abi +
  '); building them with CMake');
try {
  require('./build-addons').build();
} catch (e) {
  process.stderr.write('veltro: ' + e.message + '\n');
  process.exit(1);
}
