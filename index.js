'use strict';
// Loads the VeltroKernel and VeltroHelper add-ons built for the running host
// and exports them with the named constants of constants.js.
// Each host has its own pair (node-abi<N>/), chosen by the module ABI version
// of this process: from $VELTRO_BUILD_DIR when it is set, else from build/
// (a development checkout), else from prebuilds/ (the npm package).
const path = require('path');
const fs = require('fs');
const constants = require('./constants');

const abi = process.versions.modules;

function addonDirectory() {
  if (process.env.VELTRO_BUILD_DIR) {
    return path.join(path.resolve(process.env.VELTRO_BUILD_DIR), 'node-abi' + abi);
  }
  const built = path.join(__dirname, 'build', 'node-abi' + abi);
  const prebuilt = path.join(__dirname, 'prebuilds', 'node-abi' + abi);
  if (!fs.existsSync(path.join(built, 'VeltroKernel.node')) &&
      fs.existsSync(path.join(prebuilt, 'VeltroKernel.node'))) {
    return prebuilt;
  }
  return built;
}

const addonDir = addonDirectory();

function load(name) {
  const file = path.join(addonDir, name + '.node');
  if (!fs.existsSync(file)) {
    throw new Error('Veltro: no ' + name + ' build for this Node.js (' + process.version +
      ', module ABI ' + abi + ') in ' + addonDir + '. Build it with tools/setup.sh, ' +
      'which builds for Node.js 8.17 and for the Node.js on your PATH.');
  }
  return require(file);
}

module.exports = Object.assign({
  kernel: load('VeltroKernel'),
  helper: load('VeltroHelper'),
}, constants);
