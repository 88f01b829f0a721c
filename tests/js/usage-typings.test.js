'use strict';
// index.d.ts against the real modules and constants: every script function
// declared once, in registration order; every constant with the value
// index.js exports; and a usage file compiled with `tsc --strict`.
const fs = require('fs');
const path = require('path');
const childProcess = require('child_process');
const { test, assert, root, veltro } = require('./harness');

const typings = fs.readFileSync(path.join(root, 'index.d.ts'), 'utf8');

// Member names of `export interface <name> { ... }`, overloads counted once.
function members(name) {
  const start = typings.indexOf('export interface ' + name + ' {');
  assert.ok(start >= 0, 'no interface ' + name);
  const body = typings.slice(start, typings.indexOf('\n}\n', start));
  const names = [];
  for (const line of body.split('\n').slice(1)) {
    const m = /^ {2}(\w+)[(:]/.exec(line);
    if (m && names[names.length - 1] !== m[1]) names.push(m[1]);
  }
  return names;
}

test('VeltroKernel and VeltroHelper declare every function once, in registration order', () => {
  assert.deepStrictEqual(members('VeltroKernel'), Object.keys(veltro.kernel));
  assert.deepStrictEqual(members('VeltroHelper'), Object.keys(veltro.helper));
  assert.strictEqual(Object.keys(veltro.kernel).length, 92);
  assert.strictEqual(Object.keys(veltro.helper).length, 163);
});

test('every declared constant has the value index.js exports', () => {
  const blocks = typings.split('export declare const ').slice(1);
  const declared = {};
  for (const block of blocks) {
    const name = /^(\w+)/.exec(block)[1];
    if (name === 'kernel' || name === 'helper') continue;
    const single = /^\w+: (-?\d+);/.exec(block);
    if (single) {
      declared[name] = Number(single[1]);
      continue;
    }
    declared[name] = {};
    const body = block.slice(0, block.indexOf('\n};'));
    const re = /readonly (\w+): (-?\d+);/g;
    let m;
    while ((m = re.exec(body)) !== null) declared[name][m[1]] = Number(m[2]);
  }
  const exported = {};
  for (const key of Object.keys(veltro)) if (key !== 'kernel' && key !== 'helper') exported[key] = veltro[key];
  assert.deepStrictEqual(JSON.parse(JSON.stringify(declared)), JSON.parse(JSON.stringify(exported)));
});

test('a usage file compiles with tsc --strict against index.d.ts', () => {
  // TypeScript needs a current Node.js: the machine's, whichever host runs this file.
  const tsc = path.join(root, 'node_modules', 'typescript', 'bin', 'tsc');
  const r = childProcess.spawnSync('node', [tsc, '-p', path.join(root, 'tests', 'types', 'tsconfig.json')],
    { encoding: 'utf8' });
  assert.strictEqual(r.status, 0, (r.stdout || '') + (r.stderr || '') + (r.error ? r.error.message : ''));
});
