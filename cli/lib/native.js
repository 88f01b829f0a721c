'use strict';
// Loads VeltroKernel and VeltroHelper for veltro-dl and wraps the kernel's
// callback functions in promises.  The diagnostics of both modules go to
// veltro.log in the data folder (VELTRO_DIAGNOSTICS, read when a module
// loads), so nothing native writes over the progress display; a
// VELTRO_DIAGNOSTICS already set by the user is kept.  Loop thread only; the
// modules are loaded once per process and live as long as it.
const path = require('path');

let loaded = null;

function load(dataDir) {
  if (loaded) return loaded;
  if (!process.env.VELTRO_DIAGNOSTICS) process.env.VELTRO_DIAGNOSTICS = path.join(dataDir, 'veltro.log');
  loaded = require('../..');
  return loaded;
}

// kernel[name](...args, callback) as a promise of the callback's arguments.
function callAll(kernel, name, args) {
  return new Promise((resolve) => {
    kernel[name].apply(kernel, args.concat([function () { resolve(Array.prototype.slice.call(arguments)); }]));
  });
}

// The callback's first argument.
function call(kernel, name) {
  return callAll(kernel, name, Array.prototype.slice.call(arguments, 2)).then((values) => values[0]);
}

module.exports = { load, call, callAll };
