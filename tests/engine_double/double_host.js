'use strict';
// Runs a piece of script against the engine double in a child process of the
// current host.  The child loads VeltroKernel with the double swapped in for
// the engine (LD_LIBRARY_PATH wins over the add-on's run path), so each run
// starts with a fresh engine, task map and pipelines.
//
// runWithDouble({ script, body }) -> { status, result, calls, lines, stdout }
//   script: engine double directives (see engine_double.h)
//   body:   script source run in the child with `k` bound to the kernel
//           module and `report(value)` to hand a JSON value back
//   result: the value given to report() (undefined if never called)
//   calls:  the engine calls the double logged, one string each
//   lines:  the child's parsed diagnostic lines
const fs = require('fs');
const os = require('os');
const path = require('path');
const { runScript, root } = require('../js/harness');

const buildDir = process.env.VELTRO_BUILD_DIR
  ? path.resolve(process.env.VELTRO_BUILD_DIR) : path.join(root, 'build');
const kernelPath = path.join(buildDir, 'node-abi' + process.versions.modules, 'VeltroKernel.node');
const doubleDir = path.join(buildDir, 'engine-double');

let runCount = 0;

function runWithDouble(options) {
  const logFile = path.join(os.tmpdir(), 'veltro-double-' + process.pid + '-' + (runCount++) + '.log');
  const env = Object.assign({}, process.env, {
    LD_LIBRARY_PATH: doubleDir,
    VELTRO_ENGINE_DOUBLE_SCRIPT: options.script || '',
    VELTRO_ENGINE_DOUBLE_LOG: logFile,
  });
  const prelude = 'const k = require(' + JSON.stringify(kernelPath) + ');\n' +
    'function report(value) { process.stdout.write("\\nRESULT " + JSON.stringify(value) + "\\n"); }\n';
  const child = runScript(prelude + options.body, { env: env, timeout: options.timeout || 30000 });
  let calls = [];
  if (fs.existsSync(logFile)) {
    calls = fs.readFileSync(logFile, 'utf8').split('\n').filter((l) => l.length > 0);
    fs.unlinkSync(logFile);
  }
  const match = /\nRESULT (.*)\n/.exec(child.stdout);
  return {
    status: child.status,
    stderr: child.stderr,
    stdout: child.stdout,
    lines: child.lines,
    calls: calls,
    result: match ? JSON.parse(match[1]) : undefined,
  };
}

module.exports = { runWithDouble, kernelPath, doubleDir, buildDir };
