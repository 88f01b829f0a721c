'use strict';
// Service start, the immediate engine calls, the task id generator and the
// proxy check, from script.
const fs = require('fs');
const os = require('os');
const path = require('path');
const { test, assert, runScript, removeTree } = require('./harness');
const { runWithDouble, kernelPath } = require('../engine_double/double_host');

test('initDownloadSdk hands the engine its arguments, cut at whole UTF-8 characters', async () => {
  const peer = 'é'.repeat(40);       // 80 bytes; the field keeps 63
  const version = 'v'.repeat(300);   // the field keeps 255
  const run = runWithDouble({
    body: `k.initDownloadSdk("name", "key", "2.1", ${JSON.stringify(peer)}, "", ${JSON.stringify(version)},
      (r) => report(r));`,
  });
  assert.strictEqual(run.status, 0, run.stderr);
  assert.strictEqual(run.result, 0);
  assert.deepStrictEqual(run.calls, [
    'QVInit name=name key=key version=2.1 peer=' + 'é'.repeat(31) + ' config= data= options=9,3 settings= empty=1',
    'QVSetMiUiVersion ' + 'v'.repeat(255),
  ]);
});

test('initDownloadSdk hands an eighth string argument to the engine whole as its settings', async () => {
  const settings = 'dht=0; lsd=0;listen_interfaces=127.0.0.1:0;ca_bundle=/tmp/' + '\u00e9'.repeat(1500);
  const run = runWithDouble({
    body: `const settings = ${JSON.stringify(settings)};
      const start = (extra, next) => k.initDownloadSdk.apply(k, ["a", "b", "c", "d", "", "v", next].concat(extra));
      start([settings], () => start([42], () => start([], () => start([null, "x"], () => report(0)))));`,
  });
  assert.strictEqual(run.status, 0, run.stderr);
  const seen = run.calls.filter((c) => c.startsWith('QVInit ')).map((c) => / settings=([\s\S]*) empty=1$/.exec(c)[1]);
  assert.deepStrictEqual(seen, [settings, '', '', ''], 'a non-string or missing eighth argument gives no settings');
});

test('initDownloadSdk makes its working directory without a shell, whatever the name holds', async () => {
  const base = fs.mkdtempSync(path.join(os.tmpdir(), 'veltro-workdir-'));
  const marker = path.join(base, 'ran');
  const names = ['plain/nested/deeper', 'quote"' + '; touch ' + marker + '; "', '$(touch ' + marker + ')',
    '`touch ' + marker + '`', 'space and \'single\''];
  try {
    for (const name of names) {
      const dir = path.join(base, name);
      const run = runWithDouble({
        body: `k.initDownloadSdk("a", "b", "c", "d", ${JSON.stringify(dir)}, "v", (r) => report(r));`,
      });
      assert.strictEqual(run.result, 0, name);
      assert.ok(fs.statSync(dir).isDirectory(), 'made: ' + name);
      assert.ok(run.calls[0].indexOf('config=' + dir + ' data=' + dir + ' ') > 0, run.calls[0]);
    }
    assert.ok(!fs.existsSync(marker), 'no command in a directory name ran');
  } finally {
    removeTree(base);
  }
});

test('createTaskId: consecutive upper parts, 26 random low bits, exact numbers', async () => {
  const run = runWithDouble({
    body: 'report([k.createTaskId(), k.createTaskId(), k.createTaskId()]);',
  });
  const ids = run.result;
  const upper = ids.map((id) => Math.floor(id / Math.pow(2, 26)));
  assert.deepStrictEqual(upper, [1, 2, 3]);
  for (const id of ids) assert.ok(Number.isSafeInteger(id), String(id));
});

test('private links, file names and the version come straight from the engine', async () => {
  const run = runWithDouble({
    body: `report({
      parsed: k.parserVeltroUrl("veltro://ok/http://127.0.0.1/a.iso"),
      privateParsed: k.parseVeltroPrivateUrl("veltro://ok/ftp://127.0.0.1/b"),
      undecodable: k.parserVeltroUrl("veltro://broken"),
      notString: k.parserVeltroUrl(7) === undefined && k.parseVeltroPrivateUrl({}) === undefined,
      name: k.getFileNameFromUrl("http://127.0.0.1/dir/file.iso?x=1"),
      privateName: k.getFileNameFromUrl("veltro://ok/http://127.0.0.1/a/b.zip"),
      badPrivateName: k.getFileNameFromUrl("veltro://broken"),
      noName: k.getFileNameFromUrl("http://127.0.0.1/"),
      numberName: k.getFileNameFromUrl(5) === undefined,
      version: k.getDownloadSdkVersion(),
    });`,
  });
  assert.strictEqual(run.status, 0, run.stderr);
  assert.deepStrictEqual(run.result, {
    parsed: 'http://127.0.0.1/a.iso', privateParsed: 'ftp://127.0.0.1/b', undecodable: '', notString: true,
    name: 'file.iso', privateName: 'b.zip', badPrivateName: '', noName: '', numberName: true,
    version: 'engine-double 1.0',
  });
  assert.ok(!run.calls.includes('QVGetFileNameFromUrl veltro://broken'), 'an undecodable link is not guessed from');
  assert.ok(run.lines.some((l) => l.func === 'GetFileNameFromUrl' && l.message === 'http://127.0.0.1/dir/file.iso?x=1 file.iso'));
  assert.ok(!run.lines.some((l) => l.func === 'GetDownloadSdkVersion'), 'the version call writes nothing');
});

test('isSingleBtTask is false exactly for a multi-file torrent', async () => {
  const cases = [
    { script: 'torrent files=3', expect: false },
    { script: 'torrent files=1', expect: true },
    { script: 'status QVGetTorrentInfo 9305', expect: true },
  ];
  for (const c of cases) {
    const run = runWithDouble({ script: c.script, body: 'report(k.isSingleBtTask("/tmp/t.torrent"));' });
    assert.strictEqual(run.result, c.expect, c.script);
    assert.deepStrictEqual(run.calls, ['QVGetTorrentInfo /tmp/t.torrent 0']);
    assert.deepStrictEqual(run.lines, [], 'isSingleBtTask writes no diagnostic line');
  }
  const noArgument = runWithDouble({ script: 'torrent files=3', body: 'report(k.isSingleBtTask());' });
  assert.deepStrictEqual(noArgument.calls, ['QVGetTorrentInfo undefined 0']);
  const throwing = runWithDouble({
    body: 'report(k.isSingleBtTask({ toString() { throw new Error("no"); } }));',
  });
  assert.strictEqual(throwing.status, 0, throwing.stderr);
  assert.strictEqual(throwing.result, true, 'a value whose conversion throws does not throw into the script');
});

test('addHttpHeaderField calls the engine at once, before any queued work', async () => {
  const run = runWithDouble({
    body: 'report(k.addHttpHeaderField(3, "X-Token", "v".repeat(5000)));',
  });
  assert.strictEqual(run.result, 0);
  assert.deepStrictEqual(run.calls, ['AQVDL_AddHttpHeaderField 3 X-Token ' + 'v'.repeat(4095)]);
});

test('verifyProxy answers -1 later, in push order', async () => {
  const run = runWithDouble({
    body: `
      const answers = [];
      const returned = [
        k.verifyProxy("127.0.0.1", 8080, "", "", 0, (r) => answers.push(["first", r])),
        k.verifyProxy("127.0.0.1", 1080, "u", "p", 2, (r) => { answers.push(["second", r]); report({ returned, answers }); }),
      ];
    `,
  });
  assert.deepStrictEqual(run.result, { returned: [0, 0], answers: [['first', -1], ['second', -1]] });
  assert.strictEqual(run.lines.filter((l) => l.func === 'AsyncProxyVerifyCallBack').length, 2);
});

test('the shipped engine creates tasks and reports an ed2k start as failed', async () => {
  const child = runScript(`
    const k = require(${JSON.stringify(kernelPath)});
    k.initDownloadSdk("a", "b", "c", "d", "", "v", (r) => {
      const id = k.createEmuleTask("ed2k://|file|a.bin|10|0123456789ABCDEF0123456789ABCDEF|/", "/tmp", "a");
      k.startTask(id);
      k.queryTaskInfo(id, (p) => {
        console.log("RESULT " + JSON.stringify([r, p.taskStatus, p.taskError, p.fileSize,
          k.getDownloadSdkVersion()]));
        process.exit(0);
      });
    });
  `);
  assert.strictEqual(child.status, 0, child.stderr);
  const line = child.stdout.split('\n').find((l) => l.startsWith('RESULT '));
  assert.deepStrictEqual(JSON.parse(line.slice(7)), [0, 7, 0, 0, '1.0.0']);
});
