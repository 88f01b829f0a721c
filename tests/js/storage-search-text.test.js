'use strict';
// searchTask and filterTask with texts that look like SQL or LIKE syntax, in
// this host: a quote, the wildcards "%" and "_", and the escape character
// itself match only names that hold them, and a quote given as the escape
// character gives an empty result and a diagnostic line, never an SQLite
// error.  The calls run in a child so that its diagnostic lines can be read.
const fs = require('fs');
const path = require('path');
const { test, assert, runScript } = require('./harness');
const { tempDir } = require('./storage-support');

const names = ["x' OR 1=1 --", '50% off', '500 off', 'a_b', 'aXb', 'back\\slash', 'slash/name',
  "f.x' OR 1=1 --", 'f.%', 'f._', 'f./', 'f.a'];

// [function, arguments before the callback (search texts already escaped
// as the script escapes them), expected task ids]
const cases = [
  ['searchTask', [1, "x' OR 1=1 --", -1, ''], [1, 8]],
  ['searchTask', [1, '0/%', -1, '/'], [2]],
  ['searchTask', [1, '0%', -1, ''], [2, 3]],
  ['searchTask', [1, 'a/_b', -1, '/'], [4]],
  ['searchTask', [1, 'a_b', -1, ''], [4, 5]],
  ['searchTask', [1, '//', -1, '/'], [7, 11]],
  ['searchTask', [1, '\\\\', -1, '\\'], [6]],
  ['searchTask', [1, "'", -1, "'"], []],
  ['searchTask', [3, 'x', -1, "'"], []],
  ['filterTask', [1, '', "x' OR 1=1 --"], [8]],
  ['filterTask', [1, '', '%'], [9]],
  ['filterTask', [1, '', '_|/'], [10, 11]],
  ['filterTask', [2, 'f', '/'], [11]],
  ['filterTask', [2, "x'", ''], []],
];

test('quotes, wildcards and escape characters are text; a quote as escape character finds nothing', () => {
  const dir = tempDir('search');
  const source = "const k = require('.').kernel;" +
    'const names = ' + JSON.stringify(names) + '; const cases = ' + JSON.stringify(cases) + ';' +
    'k.initDataBase(' + JSON.stringify(path.join(dir, 'tasks.db')) + ', function () {' +
    '  names.forEach(function (name, i) {' +
    '    k.insertTaskBase({ taskId: i + 1, taskType: 1, taskStatus: 8, categoryId: -1, taskName: name });' +
    '  });' +
    '  let next = 0;' +
    '  (function run() {' +
    '    if (next === cases.length) return;' +
    '    const c = cases[next++];' +
    '    k[c[0]].apply(k, c[1].concat([function (ids) {' +
    "      console.log('RESULT ' + JSON.stringify(ids.slice().sort(function (a, b) { return a - b; })));" +
    '      run();' +
    '    }]));' +
    '  })();' +
    '});';
  const r = runScript(source, { timeout: 30000 });
  for (const file of fs.readdirSync(dir)) fs.unlinkSync(path.join(dir, file));
  fs.rmdirSync(dir);
  assert.strictEqual(r.status, 0, r.stderr);
  const results = r.stdout.split('\n').filter((l) => l.startsWith('RESULT ')).map((l) => JSON.parse(l.slice(7)));
  assert.strictEqual(results.length, cases.length, r.stdout.slice(-2000));
  cases.forEach((c, i) => assert.deepStrictEqual(results[i], c[2], c[0] + ' ' + JSON.stringify(c[1])));

  const refusals = r.lines.filter((l) => l.message.indexOf("escape character ' cannot be written") === 0);
  assert.strictEqual(refusals.length, 2, JSON.stringify(refusals));
  assert.strictEqual(refusals[0].source, '../src/Storage/storage_manager');
  assert.deepStrictEqual(r.lines.filter((l) => l.source === '../src/Storage/storage_manager' &&
    /sqlerror|fail/.test(l.message)), []);
});
