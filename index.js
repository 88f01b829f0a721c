'use strict';
// Loads the VeltroKernel and VeltroHelper add-ons built for the running host.
// Each host has its own pair (build/node-abi<N>/), chosen by the module ABI
// version of this process.
const path = require('path');
const fs = require('fs');

const abi = process.versions.modules;
const buildRoot = process.env.VELTRO_BUILD_DIR
  ? path.resolve(process.env.VELTRO_BUILD_DIR)
  : path.join(__dirname, 'build');
const addonDir = path.join(buildRoot, 'node-abi' + abi);

function load(name) {
  const file = path.join(addonDir, name + '.node');
  if (!fs.existsSync(file)) {
    throw new Error('Veltro: no ' + name + ' build for this Node.js (' + process.version +
      ', module ABI ' + abi + ') in ' + addonDir + '. Build it with tools/setup.sh, ' +
      'which builds for Node.js 8.17 and for the Node.js on your PATH.');
  }
  return require(file);
}

module.exports = {
  kernel: load('VeltroKernel'),
  helper: load('VeltroHelper'),
};
