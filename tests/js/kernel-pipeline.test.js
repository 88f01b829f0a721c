'use strict';
// The pipeline seen from script: a large burst of commands pushed in one
// turn is answered once each, in push order.
const { test, assert, runScript } = require('./harness');

test('100,000 commands pushed in one turn are each answered once, in push order', () => {
  const r = runScript(
    // Touching process.stdout makes the host switch the stdout pipe to
    // non-blocking, as in any script that logs.
    "process.stdout; const k = require('.').kernel; const N = 100000; const seen = []; let bad = 0;" +
    "for (let i = 0; i < N; i++) (function (i) { k.verifyProxy('127.0.0.1', 8080, '', '', 0, function (v) {" +
    "  if (v !== -1) bad++; seen.push(i); }); })(i);" +
    "process.on('exit', function () { let ordered = seen.length === N;" +
    "  for (let i = 0; ordered && i < N; i++) ordered = seen[i] === i;" +
    "  process.stderr.write('answers ' + seen.length + ' ordered ' + ordered + ' bad ' + bad + '\\n'); });",
    { timeout: 120000 });
  assert.strictEqual(r.status, 0, r.stderr);
  // The result goes to stderr: a line written at exit to the stdout pipe the
  // 200,000 diagnostic lines filled could be left unwritten by the host.
  assert.ok(/answers 100000 ordered true bad 0\n/.test(r.stderr), r.stderr);
  assert.strictEqual(r.lines.filter((l) => l.func === 'AsyncProxyVerifyCallBack').length, 100000,
    'no diagnostic line is lost on a full pipe');
});
