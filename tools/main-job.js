'use strict';
// The main job: loads both add-ons in this host and reports what they offer.
// Diagnostic lines of the add-ons go to standard output as well; they end in
// "\r" and are left as they are.
const { kernel, helper } = require('..');

function report(name, mod) {
  const names = Object.keys(mod);
  console.log(name + ': ' + names.length + ' script functions (' +
    names.slice(0, 4).join(', ') + ', …)');
}

console.log('Node.js ' + process.version + ', module ABI ' + process.versions.modules);
report('VeltroKernel', kernel);
report('VeltroHelper', helper);
