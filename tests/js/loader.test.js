'use strict';
// index.js: loads the pair built for this host, and says how to build when
// there is none.
const fs = require('fs');
const os = require('os');
const path = require('path');
const { test, assert, runScript } = require('./harness');

test('require(".") gives the kernel and the helper of this host', () => {
  const r = runScript("const v = require('.'); console.log('kinds ' + Object.keys(v).slice(0, 2).join(',') + ' ' +" +
    " typeof v.kernel.initDownloadSdk + ' ' + typeof v.helper.getPeerID + ' ' + v.TaskStatus.Complete);");
  assert.strictEqual(r.status, 0, r.stderr);
  assert.ok(/kinds kernel,helper function function 8\n/.test(r.stdout), r.stdout);
});

test('without a build for this host one clear error says how to build', () => {
  const empty = fs.mkdtempSync(path.join(os.tmpdir(), 'veltro-no-build-'));
  const env = Object.assign({}, process.env, { VELTRO_BUILD_DIR: empty });
  const r = runScript("try { require('.'); console.log('loaded'); } catch (e) { console.log('error: ' + e.message); }",
    { env });
  assert.strictEqual(r.status, 0, r.stderr);
  assert.ok(r.stdout.indexOf('error: Veltro: no VeltroKernel build for this Node.js') === 0, r.stdout);
  assert.ok(r.stdout.indexOf('module ABI ' + process.versions.modules) > 0, r.stdout);
  assert.ok(r.stdout.indexOf('tools/setup.sh') > 0, r.stdout);
});
