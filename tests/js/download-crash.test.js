'use strict';
// The engine's fatal status, end to end from script: one crash notification,
// later commands wait, and a new service start brings the service back.
const { test, assert } = require('./harness');
const { runWithDouble } = require('../engine_double/double_host');

test('a fatal engine status notifies once with 0; commands wait; initDownloadSdk restarts the service', async () => {
  const run = runWithDouble({
    script: 'status QVStartTask 26001 times=1; taskinfo downloaded=9',
    body: `
      const events = [];
      k.registerDownloadSDKCrashCallback(function () {
        events.push('crash ' + Array.prototype.slice.call(arguments).join(','));
        k.queryTaskInfo(id, (p) => events.push('waiting query answered ' + p.downloadSize));
        setTimeout(() => {
          events.push('before restart');
          k.initDownloadSdk("app", "key", "1.0", "peer", "", "ui", (r) => {
            events.push('restarted ' + r);
            k.startTask(id);
            k.queryTaskInfo(id, (p) => {
              events.push('query ' + p.taskStatus + ' ' + p.downloadSize);
              setTimeout(() => report(events), 200);
            });
          });
        }, 300);
      });
      k.initDownloadSdk("app", "key", "1.0", "peer", "", "ui", (r) => events.push('init ' + r));
      const id = k.createP2spTask("http://127.0.0.1/a", "", "", "/tmp", "a");
      k.startTask(id);
    `,
  });
  assert.strictEqual(run.status, 0, run.stderr);
  // The discarded query and the restart answer through different lists, so
  // either may come first.
  const events = run.result;
  assert.deepStrictEqual(events.slice(0, 3), ['init 0', 'crash 0', 'before restart']);
  assert.deepStrictEqual(events.slice(3, 5).sort(), ['restarted 0', 'waiting query answered 0']);
  assert.deepStrictEqual(events.slice(5), ['query 3 9']);
  assert.deepStrictEqual(run.calls.filter((c) => !c.startsWith('QVSetMiUiVersion')).map((c) => c.split(' ')[0]), [
    'QVInit', 'QVCreateP2spTask', 'QVSetTaskKernelId', 'QVStartTask', 'QVInit', 'QVStartTask', 'QVGetTaskInfo',
  ], 'the shutdown queued by the crash and the waiting query are discarded by the restart, never run');
  const crashEnters = run.lines.filter((l) => l.func === 'DownloadSDKCrashCallbackFunction' && l.message === 'enter');
  assert.strictEqual(crashEnters.length, 1);
});

test('without a restart a script whose worker stopped still ends on its own', async () => {
  const run = runWithDouble({
    script: 'status QVStartTask 26001',
    body: `
      k.registerDownloadSDKCrashCallback((flag) => report(flag));
      k.initDownloadSdk("app", "key", "1.0", "peer", "", "ui", () => {});
      const id = k.createP2spTask("http://127.0.0.1/a", "", "", "/tmp", "a");
      k.startTask(id);
      k.stopTask(id);
    `,
    timeout: 10000,
  });
  assert.strictEqual(run.status, 0, run.stderr);
  assert.strictEqual(run.result, 0);
  assert.ok(!run.calls.some((c) => c.startsWith('QVStopTask')), 'the stop waits for a worker that never comes');
});
