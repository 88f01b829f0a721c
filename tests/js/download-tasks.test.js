'use strict';
// Download tasks from script against the engine double: creation of the four
// kinds, control commands, progress objects and torrent descriptions.
const { test, assert } = require('./harness');
const { runWithDouble } = require('../engine_double/double_host');

// Starts the service, then runs `steps` (a script body that ends by calling
// finish(value)).
function withService(steps) {
  return 'k.initDownloadSdk("app", "key", "1.0", "peer", "", "ui", function () {});\n' +
    'function finish(value) { report(value); }\n' + steps;
}

function callsOf(run, name) {
  return run.calls.filter((c) => c.split(' ')[0] === name);
}

test('the four task kinds get consecutive ids at once and their engine handles afterwards', async () => {
  const run = runWithDouble({
    script: 'torrent files=2',
    body: withService(`
      const ids = [
        k.createP2spTask("http://127.0.0.1/a.bin", "http://127.0.0.1/", "c=1", "/tmp", "a.bin"),
        k.createBtTask("/tmp/t.torrent", "/tmp", [0]),
        k.createEmuleTask("ed2k://|file|a.bin|10|00112233445566778899AABBCCDDEEFF|/", "/tmp", "a.bin"),
        k.createMagnetTask("magnet:?xt=urn:btih:0011", "/tmp/seeds/m.torrent"),
      ];
      k.startTask(ids[0]);
      k.queryTaskInfo(ids[0], (p) => finish({ ids, status: p.taskStatus, virtualId: p.virtualId }));
    `),
  });
  assert.strictEqual(run.status, 0, run.stderr);
  const ids = run.result.ids;
  assert.deepStrictEqual(ids, [ids[0], ids[0] + 1, ids[0] + 2, ids[0] + 3]);
  assert.strictEqual(run.result.status, 3, 'a started task reports running');
  assert.strictEqual(run.result.virtualId, ids[0]);
  assert.deepStrictEqual(callsOf(run, 'QVCreateP2spTask'),
    ['QVCreateP2spTask exists=0 url=http://127.0.0.1/a.bin ref=http://127.0.0.1/ cookies=c=1 dir=/tmp name=a.bin']);
  assert.deepStrictEqual(callsOf(run, 'QVCreateBtMagnetTask'),
    ['QVCreateBtMagnetTask link=magnet:?xt=urn:btih:0011 dir=/tmp/seeds name=m.torrent']);
  assert.strictEqual(callsOf(run, 'QVCreateEmuleTask').length, 1);
  assert.deepStrictEqual(callsOf(run, 'QVStartTask'), ['QVStartTask 4097']);
});

test('start, stop and delete reach the engine; a deleted or unknown task never does', async () => {
  const run = runWithDouble({
    body: withService(`
      const id = k.createP2spTask("http://127.0.0.1/a", "", "", "/tmp", "a");
      const results = [k.startTask(id), k.stopTask(id), k.deleteTask(id), k.deleteTask(id), k.startTask(id),
        k.startTask(id + 50)];
      k.queryTaskInfo(id, (p) => finish({ results, status: p.taskStatus }));
    `),
  });
  assert.strictEqual(run.status, 0, run.stderr);
  assert.deepStrictEqual(run.result.results, [0, 0, 0, 0, 0, 0]);
  assert.deepStrictEqual(run.calls.slice(-4), ['QVStartTask 4097', 'QVStopTask 4097', 'QVStopTask 4097',
    'QVReleaseTask 4097'], 'the second delete and both later starts never reach the engine');
  assert.strictEqual(run.result.status, 0, 'a deleted task answers a zero object');
  const stop = run.lines.filter((l) => l.func === 'QV_StopTask' && /^\d+ /.test(l.message));
  assert.deepStrictEqual(stop.map((l) => l.message), ['4097 9000']);
});

test('a failed creation leaves the id without a handle: later commands end with 2', async () => {
  const run = runWithDouble({
    script: 'status QVCreateP2spTask 9304 times=1',
    body: withService(`
      const id = k.createP2spTask("http://127.0.0.1/a", "", "", "/tmp", "a");
      k.startTask(id);
      k.queryTaskInfo(id, (p) => finish({ id, p }));
    `),
  });
  assert.strictEqual(run.status, 0, run.stderr);
  assert.strictEqual(callsOf(run, 'QVStartTask').length, 0);
  assert.strictEqual(callsOf(run, 'QVGetTaskInfo').length, 0);
  const p = run.result.p;
  assert.strictEqual(p.taskStatus, 0);
  assert.strictEqual(p.fileSize, 0);
  assert.strictEqual(p.cid, undefined);
  const summary = run.lines.find((l) => l.line === 528);
  assert.ok(/^QV_CreateP2spTask nResult:9304 /.test(summary.message), summary.message);
});

test('the progress object carries the engine record, translated', async () => {
  const cid = '00112233445566778899AABBCCDDEEFF00112233';
  const run = runWithDouble({
    script: 'taskinfo status=2 error=9127 size=-1 downloaded=5000000000 speed=2048 valid=4000 resources=7 ' +
      'cid=' + cid + ' origin=100 p2s=20 p2p=3 originspeed=4096 dcdnstatus=-3 dcdnresult=9',
    body: withService(`
      const id = k.createP2spTask("http://127.0.0.1/a", "", "", "/tmp", "a");
      k.queryTaskInfo(id, (p) => finish({ keys: Object.keys(p), p }));
    `),
  });
  assert.strictEqual(run.status, 0, run.stderr);
  const p = run.result.p;
  assert.deepStrictEqual(run.result.keys, ['channelInfo', 'virtualId', 'srcTota', 'srcUsing', 'fileSize',
    'totalTime', 'downloadSize', 'receivedSize', 'taskStatus', 'taskError', 'originalName', 'httpContentType',
    'finalName', 'totalAvailablePeer', 'validDownloadSize', 'cid']);
  assert.deepStrictEqual(p.channelInfo, { originSize: 100, p2pSize: 3, p2sSize: 20, offlineSize: 0, dcdnSize: 0,
    enableDcdn: 2, dcdnResult: 9, dcdnStatus: -3 });
  assert.strictEqual(p.taskStatus, 7);
  assert.strictEqual(p.taskError, 201);
  assert.strictEqual(p.fileSize, 0, 'an unknown size (-1) is reported as 0');
  assert.strictEqual(p.downloadSize, 5000000000, 'sizes beyond 32 bits survive');
  assert.strictEqual(p.receivedSize, 123);
  assert.strictEqual(p.validDownloadSize, 4000);
  assert.strictEqual(p.cid, cid);
  const line = run.lines.find((l) => l.message.startsWith('taskId:'));
  assert.ok(/^taskId:\d+ filesize:0 5000000000====2 KB qis: 7, status:2, errorcode:9127 origin: 4  p2s: 0 p2p:  0$/
    .test(line.message), line.message);
});

test('a torrent query lists every file; a torrent task without files has no fileLists', async () => {
  const hash = 'ABCDEF0123456789ABCDEF0123456789ABCDEF01';
  const run = runWithDouble({
    script: 'torrent files=3; files count=3 status=3 error=9302 downloaded=77 dcdnstatus=-1 gcid=' + hash,
    body: withService(`
      const bt = k.createBtTask("/tmp/t.torrent", "/tmp", [0, 1, 2]);
      const plain = k.createP2spTask("http://127.0.0.1/a", "", "", "/tmp", "a");
      k.queryBtTaskInfo(bt, (p) => k.queryBtTaskInfo(plain + 40, (q) => finish({ p, q })));
    `),
  });
  assert.strictEqual(run.status, 0, run.stderr);
  const files = run.result.p.fileLists;
  assert.strictEqual(files.length, 3);
  assert.deepStrictEqual(files[2], { realIndex: 2, fileStatus: 8, downloadSize: 77, fileSize: 311, enableDcdn: 0,
    errorCode: 3, dcdnStatus: -1, gcid: hash });
  assert.strictEqual(run.result.p.validDownloadSize, undefined, 'torrent queries carry no plain tail');
  assert.strictEqual(run.result.q.fileLists, undefined);
  assert.ok(run.lines.some((l) => l.line === 1004 && l.message.startsWith('GetRealTask failed! m_nTaskID:')));
});

test('ten queued queries for one task run once; nine answer at once with zero objects', async () => {
  const run = runWithDouble({
    script: 'delay QVStartTask 300; taskinfo status=1 downloaded=42',
    body: withService(`
      const id = k.createP2spTask("http://127.0.0.1/a", "", "", "/tmp", "a");
      k.startTask(id);
      const answers = [];
      for (let i = 0; i < 10; i++) {
        k.queryTaskInfo(id, (p) => {
          answers.push(p.downloadSize);
          if (answers.length === 10) finish(answers);
        });
      }
    `),
  });
  assert.strictEqual(run.status, 0, run.stderr);
  assert.deepStrictEqual(run.result.slice().sort(), [0, 0, 0, 0, 0, 0, 0, 0, 0, 42]);
  assert.strictEqual(run.result[9], 42, 'the refused nine answer before the one that waits for the worker');
  assert.strictEqual(callsOf(run, 'QVGetTaskInfo').length, 1);
});

test('file selection: all files deselected, then requested real indexes selected by file index', async () => {
  const run = runWithDouble({
    script: 'torrent files=4 indexbase=10',
    body: withService(`
      k.createBtTask("/tmp/t.torrent", "/tmp", [1, 3]);
      k.createBtTask("/tmp/u.torrent", "/tmp", []);
      k.queryTaskInfo(1000, () => finish(true));
    `),
  });
  assert.strictEqual(run.status, 0, run.stderr);
  assert.deepStrictEqual(callsOf(run, 'QVBtDeselectSubTask'), ['QVBtDeselectSubTask 4097 0,1,2,3']);
  assert.deepStrictEqual(callsOf(run, 'QVBtSelectSubTask'), ['QVBtSelectSubTask 4097 11,13'],
    'an empty request leaves the second task\'s selection to the engine');
  assert.deepStrictEqual(callsOf(run, 'QVCreateBtTask'), ['QVCreateBtTask path=/tmp/t.torrent dir=/tmp modes=1,5',
    'QVCreateBtTask path=/tmp/u.torrent dir=/tmp modes=1,5']);
});

test('a magnet target without "/" is refused before the engine; a bad private link passes unchanged', async () => {
  const run = runWithDouble({
    body: withService(`
      k.createMagnetTask("magnet:?xt=urn:btih:00", "bare.torrent");
      k.createP2spTask("veltro://not-decodable", "", "", "/tmp", "a");
      k.createP2spTask("veltro://ok/http://127.0.0.1/b.iso", "", "", "/tmp", "b");
      k.queryTaskInfo(1000, () => finish(true));
    `),
  });
  assert.strictEqual(run.status, 0, run.stderr);
  assert.strictEqual(callsOf(run, 'QVCreateBtMagnetTask').length, 0);
  assert.ok(run.lines.some((l) => l.message === 'path_invalid bare.torrent'));
  assert.ok(run.lines.some((l) => l.line === 662 && l.message.startsWith('QV_CreateMagnetTask nResult:2 ')));
  assert.deepStrictEqual(callsOf(run, 'QVCreateP2spTask').map((c) => c.split(' ')[2]),
    ['url=veltro://not-decodable', 'url=http://127.0.0.1/b.iso']);
});

test('torrent descriptions: 40 files take two engine calls, one file one call', async () => {
  const run = runWithDouble({
    script: 'torrent files=40 indexbase=5 infohash=00AB00CD00EF0011223344556677889900AABBCC',
    body: withService(`
      k.parserBtFileInfo("/tmp/many.torrent", (result, d) => finish({ result, d }));
    `),
  });
  assert.strictEqual(run.status, 0, run.stderr);
  assert.deepStrictEqual(callsOf(run, 'QVGetTorrentInfo'),
    ['QVGetTorrentInfo /tmp/many.torrent 1', 'QVGetTorrentInfo /tmp/many.torrent 40']);
  const d = run.result.d;
  assert.strictEqual(run.result.result, 0);
  assert.strictEqual(d.fileLists.length, 40);
  assert.deepStrictEqual(d.fileLists[39], { realIndex: 39, fileIndex: 44, fileSize: 40960, fileOffset: 0,
    fileName: 'file39.bin', filePath: 'dir/file39.bin' });
  assert.strictEqual(d.isSingleBtTask, false);
  assert.deepStrictEqual(d.trackerUrls, []);
  assert.strictEqual(d.infoId, '00AB00CD00EF0011223344556677889900AABBCC', 'zero bytes inside the hash are kept');
  assert.strictEqual(d.title, 'file0', 'no torrent name: the first file name without its extension');

  const single = runWithDouble({
    script: 'torrent files=1 title=Holiday firstname=a.b.c',
    body: withService('k.parserBtFileInfo("/tmp/one.torrent", (result, d) => finish(d));'),
  });
  assert.strictEqual(callsOf(single, 'QVGetTorrentInfo').length, 1);
  assert.strictEqual(single.result.title, 'Holiday');
  assert.strictEqual(single.result.isSingleBtTask, true);
  assert.strictEqual(single.result.infoId, '');
});

test('a torrent title from a first file with two dots drops only the last part', async () => {
  const run = runWithDouble({
    script: 'torrent files=2 firstname=movie.part1.mkv',
    body: withService('k.parserBtFileInfo("/tmp/t.torrent", (result, d) => finish(d.title));'),
  });
  assert.strictEqual(run.result, 'movie.part1');
});

test('a torrent the engine cannot read answers its status and an empty object', async () => {
  const run = runWithDouble({
    script: 'status QVGetTorrentInfo 9305',
    body: withService('k.parserBtFileInfo("/tmp/t.torrent", (result, d) => finish({ result, d }));'),
  });
  assert.deepStrictEqual(run.result, { result: 9305, d: {} });
});

test('acceleration and settings commands reach the engine with the documented arguments', async () => {
  const run = runWithDouble({
    body: withService(`
      const id = k.createP2spTask("http://127.0.0.1/a", "", "", "/tmp", "a");
      k.enableDcdnWithVipCert(id, -3, "CERT");
      k.updateDcdnWithVipCert(id, 2, "CERT2");
      k.disableDcdnWithVipCert(id, -1);
      k.setSpeedLimit(-1, 100);
      k.setUserInfo("user-7", "ignored");
      k.setCacheSize(64);
      k.clearTaskFile("/tmp/a");
      k.queryTaskInfo(id, () => finish(true));
    `),
  });
  assert.strictEqual(run.status, 0, run.stderr);
  assert.deepStrictEqual(run.calls.filter((c) => /^(QVSet|QVRemove|QVClear)/.test(c) &&
    !/^QVSet(MiUiVersion|TaskKernelId) /.test(c)), [
    'QVSetAccelerateToken 4097 0 kind=1 token=CERT task=4097',
    'QVSetAccelerateToken 4097 2 kind=1 token=CERT2 task=4097',
    'QVRemoveAccelerateToken 4097 0',
    'QVSetSpeedLimit -1 102400',
    'QVSetUserId user-7',
    'QVClearTaskFile /tmp/a',
  ]);
});

test('each created task learns its kernel id, even when an earlier creation never reached the engine', async () => {
  const run = runWithDouble({
    script: 'torrent files=2; status QVCreateEmuleTask 9304 times=1',
    body: withService(`
      const ids = [
        k.createMagnetTask("magnet:?xt=urn:btih:00", "bare.torrent"),        // refused before the engine
        k.createEmuleTask("ed2k://|file|a|1|00112233445566778899AABBCCDDEEFF|/", "/tmp", "a"),  // fails
        k.createP2spTask("http://127.0.0.1/a", "", "", "/tmp", "a"),
        k.createBtTask("/tmp/t.torrent", "/tmp", [1]),
        k.createEmuleTask("ed2k://|file|b|1|00112233445566778899AABBCCDDEEFF|/", "/tmp", "b"),
        k.createMagnetTask("magnet:?xt=urn:btih:01", "/tmp/m.torrent"),
      ];
      k.queryTaskInfo(ids[2], () => finish(ids));
    `),
  });
  assert.strictEqual(run.status, 0, run.stderr);
  const ids = run.result;
  const named = run.calls.filter((c) => /^(QVCreate|QVSetTaskKernelId)/.test(c)).map((c) => c.split(' ').slice(0, 3)
    .join(' ').replace(/ (exists|path|link)=.*$/, ''));
  assert.deepStrictEqual(named, [
    'QVCreateEmuleTask',
    'QVCreateP2spTask', 'QVSetTaskKernelId 4097 ' + ids[2],
    'QVCreateBtTask', 'QVSetTaskKernelId 4098 ' + ids[3],
    'QVCreateEmuleTask', 'QVSetTaskKernelId 4099 ' + ids[4],
    'QVCreateBtMagnetTask', 'QVSetTaskKernelId 4100 ' + ids[5],
  ]);
});

test('creations still waiting when the service starts again are dropped; later ids still reach their tasks', async () => {
  const run = runWithDouble({
    script: 'delay QVInit 300',
    body: `
      k.initDownloadSdk("a", "b", "c", "d", "", "v", () => {});
      const dropped = [k.createP2spTask("http://127.0.0.1/x", "", "", "/tmp", "x"),
        k.createBtTask("/tmp/t.torrent", "/tmp", [])];
      k.initDownloadSdk("a", "b", "c", "d", "", "v", () => {});
      const kept = k.createP2spTask("http://127.0.0.1/y", "", "", "/tmp", "y");
      k.queryTaskInfo(kept, (p) => report({ dropped, kept, status: p.taskStatus }));
    `,
  });
  assert.strictEqual(run.status, 0, run.stderr);
  const r = run.result;
  assert.strictEqual(r.kept, r.dropped[1] + 1);
  const calls = run.calls.filter((c) => /^(QVCreate|QVSetTaskKernelId)/.test(c));
  assert.strictEqual(calls.length, 2, calls.join('\n'));
  assert.ok(/^QVCreateP2spTask exists=\d url=http:\/\/127\.0\.0\.1\/y /.test(calls[0]), calls[0]);
  assert.strictEqual(calls[1], 'QVSetTaskKernelId 4097 ' + r.kept);
});

test('a torrent task whose file selection fails is released in the engine as well', async () => {
  const run = runWithDouble({
    script: 'torrent files=2; status QVBtSelectSubTask 9307 times=1',
    body: withService(`
      const id = k.createBtTask("/tmp/t.torrent", "/tmp", [1]);
      k.startTask(id);
      k.queryTaskInfo(id, (p) => finish(p.taskStatus));
    `),
  });
  assert.strictEqual(run.status, 0, run.stderr);
  assert.deepStrictEqual(run.calls.filter((c) => /^(QVBtSelectSubTask|QVReleaseTask|QVSetTaskKernelId|QVStartTask)/
    .test(c)), ['QVBtSelectSubTask 4097 1', 'QVReleaseTask 4097']);
  assert.ok(run.lines.some((l) => l.line === 612 && l.message.startsWith('QV_CreateBTTask nResult:9307 ')));
});

test('setTaskThreadCount reaches the engine for a known task; an unknown task never does', async () => {
  const run = runWithDouble({
    body: withService(`
      const id = k.createP2spTask("http://127.0.0.1/a", "", "", "/tmp", "a");
      const returned = [k.setTaskThreadCount(id, 16), k.setTaskThreadCount(id, 0), k.setTaskThreadCount(id, -1),
        k.setTaskThreadCount(id + 100, 4)];
      k.queryTaskInfo(id, () => finish(returned));
    `),
  });
  assert.strictEqual(run.status, 0, run.stderr);
  assert.deepStrictEqual(run.result, [0, 0, 0, 0]);
  assert.deepStrictEqual(callsOf(run, 'QVSetTaskConnectionCount'), ['QVSetTaskConnectionCount 4097 16',
    'QVSetTaskConnectionCount 4097 0', 'QVSetTaskConnectionCount 4097 4294967295']);
});
