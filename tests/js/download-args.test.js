'use strict';
// Argument checks of the download script functions: each bad call writes
// "enter" and exactly its message, returns the neutral value, and queues
// nothing (the engine double sees no call at all).  Texts that name a
// resource are carried whole up to their task database field, and refused
// beyond it.
const fs = require('fs');
const os = require('os');
const path = require('path');
const { test, assert, runScript, removeTree } = require('./harness');
const { runWithDouble, kernelPath } = require('../engine_double/double_host');

// The kernel's diagnostic messages between the markers "CASE <i>" that a
// test body writes before each call (up to "CASE end"), one list per case.
function kernelMessagesByCase(stdout) {
  const messages = [];
  let current = null;
  for (const raw of stdout.split('\n')) {
    const marker = /^CASE (\S+)$/.exec(raw);
    if (marker) {
      current = marker[1] === 'end' ? null : [];
      if (current) messages.push(current);
      continue;
    }
    const diag = /^\d+ \.\.\/src\/veltro_kernel \d+ (\S+) (.*)\r$/.exec(raw);
    if (current && diag) current.push(diag[2]);
  }
  return messages;
}

const fn = 'function () {}';
// [call, expected return, expected messages after "enter"]
const cases = [
  ['startTask()', 0, ['args is error, args length: 0']],
  ['startTask("1")', 0, ['args is not a string!']],
  ['stopTask("1")', 0, ['args is not a string!']],
  ['deleteTask(null)', 0, ['args is not a string!']],
  ['renameP2spTaskFile(1, 2)', 0, ['args is not a string!']],
  ['renameP2spTaskFile(1, "name")', 0, []],
  ['queryTaskInfo(1)', -1, ['args is error, args length: 1']],
  ['queryTaskInfo(1, "f")', -1, ['args is not a string!']],
  ['queryBtTaskInfo("1", ' + fn + ')', -1, ['args is not a number or function!']],
  ['createP2spTask("a", "b", "c", "d", 5)', 0, ['args is not a string!']],
  ['createBtTask("a", "b", "c")', 0, ['args is not a string!']],
  ['createEmuleTask("a", "b")', 0, ['args is error, args length: 2']],
  ['createMagnetTask("a", 1)', 0, ['args is not a string!']],
  ['parserBtFileInfo("a", 1)', 0, ['args is not a function!']],
  ['enableDcdnWithVipCert(1, "0", "c")', 0, ['args is not a number or string!']],
  ['updateDcdnWithVipCert(1, 2, 3)', 0, ['args is not a number or string!']],
  ['disableDcdnWithVipCert(1, "2")', 0, ['args is not a number!']],
  ['setSpeedLimit(1)', 0, ['args is error, args length: 1']],
  ['setSpeedLimit("1", 2)', 0, ['args is not a number!']],
  ['setTaskStrategy(1, "2")', 0, ['args is not a number!']],
  ['setDownloadStrategy("1", 2)', 0, ['args is not a number!']],
  ['setTaskThreadCount(1, true)', 0, ['args is not a number!']],
  ['setCacheSize("64")', 0, ['args is not a number!']],
  ['setUserInfo("a", 1)', 0, ['args is not a string!']],
  ['setTaskExtInfo("1", "x")', 0, ['args is not number or string!']],
  ['setGlobalExtInfo("x", 1)', 0, ['args is not number or string!']],
  ['setTaskExtStat(1, 2, "k", 4)', 0, ['args is not number or string!']],
  ['addHttpHeaderField(1, "a", 2)', 0, ['args is not number or string!']],
  ['clearTaskFile(5)', 0, ['args is not a number!']],
  ['verifyProxy("h", "8080", "", "", 0, ' + fn + ')', -1, ['args is invalid!']],
  ['verifyProxy("h")', -1, ['args is error, args length: 1']],
  ['registerDownloadSDKCrashCallback(1)', 0, ['args is not a function!']],
  ['initDownloadSdk("a", "b", 3, "d", 5, "f", ' + fn + ')', 0,
    ['args 2 isnostring', 'args 4 isnostring', 'args is not a string!']],
  ['initDownloadSdk("a", "b", "c", "d", "e", 6, ' + fn + ')', 0, ['args is not a string!']],
  ['initDownloadSdk("a", "b", "c", "d", "e", "f", "g")', 0, ['args is not a string!']],
  ['initDownloadSdk("a")', 0, ['args is error, args length: 1']],
  ['parserVeltroUrl(7)', undefined, []],
  ['parseVeltroPrivateUrl({})', undefined, []],
  ['getFileNameFromUrl(5)', undefined, []],
];

test('every rejected call writes its message, returns its neutral value and queues nothing', async () => {
  const body = 'const returned = [];\n' + cases.map((c, i) =>
    `process.stdout.write("CASE ${i}\\n"); returned.push(k.${c[0]});`).join('\n') +
    '\nprocess.stdout.write("CASE end\\n"); report(returned.map((v) => v === undefined ? "undefined" : v));';
  const run = runWithDouble({ body });
  assert.strictEqual(run.status, 0, run.stderr);
  assert.deepStrictEqual(run.calls, [], 'no engine call');

  const messages = kernelMessagesByCase(run.stdout);
  cases.forEach((c, i) => {
    const expectedReturn = c[1] === undefined ? 'undefined' : c[1];
    assert.strictEqual(run.result[i], expectedReturn, 'return of ' + c[0]);
    const got = messages[i];
    assert.strictEqual(got[0], 'enter', 'enter of ' + c[0]);
    assert.deepStrictEqual(got.slice(1), c[2], 'messages of ' + c[0]);
  });
});

test('the task-creating functions return 0 when they refuse the codec package', async () => {
  const run = runWithDouble({
    body: 'report(k.createP2spTask("http://dl.veltro.app/codec/veltro-codec-pack.exe?x", "", "", "/tmp", "c"));',
  });
  assert.strictEqual(run.result, 0);
  assert.ok(run.lines.some((l) => l.message === 'fuck task!'));
  assert.deepStrictEqual(run.calls, []);
});

// Texts of `bytes` bytes.
const url = (bytes) => 'http://127.0.0.1/' + 'u'.repeat(bytes - 17);
const dir = (bytes) => '/' + 'd'.repeat(bytes - 1);
const word = (bytes, c) => (c || 'n').repeat(bytes);

// [call, what the engine is given whole, or the message of the refusal]
const limitCases = [
  [`createP2spTask("${url(4095)}", "", "", "/tmp", "a")`, 'url=' + url(4095) + ' '],
  [`createP2spTask("${url(4096)}", "", "", "/tmp", "a")`, 'url longer than 4095 bytes is refused'],
  [`createP2spTask("${url(4094)}\u20ac", "", "", "/tmp", "a")`, 'url longer than 4095 bytes is refused'],
  [`createP2spTask("http://127.0.0.1/r", "${url(4095)}", "", "/tmp", "a")`, 'ref=' + url(4095) + ' '],
  [`createP2spTask("http://127.0.0.1/r", "${url(4096)}", "", "/tmp", "a")`, 'referrer longer than 4095 bytes is refused'],
  [`createP2spTask("http://127.0.0.1/c", "", "${word(8191, 'c')}", "/tmp", "a")`, 'cookies=' + word(8191, 'c') + ' '],
  [`createP2spTask("http://127.0.0.1/c", "", "${word(8192, 'c')}", "/tmp", "a")`, 'cookies longer than 8191 bytes is refused'],
  [`createP2spTask("http://127.0.0.1/d", "", "", "${dir(255)}", "a")`, 'dir=' + dir(255) + ' '],
  [`createP2spTask("http://127.0.0.1/d", "", "", "${dir(256)}", "a")`, 'save path longer than 255 bytes is refused'],
  [`createP2spTask("http://127.0.0.1/n", "", "", "/tmp", "${word(255)}")`, 'name=' + word(255)],
  [`createP2spTask("http://127.0.0.1/n", "", "", "/tmp", "${word(256)}")`, 'file name longer than 255 bytes is refused'],
  [`createBtTask("${dir(255)}", "/tmp", [])`, 'path=' + dir(255) + ' '],
  [`createBtTask("${dir(256)}", "/tmp", [])`, 'torrent path longer than 255 bytes is refused'],
  [`createBtTask("/tmp/t.torrent", "${dir(256)}", [])`, 'save path longer than 255 bytes is refused'],
  [`createEmuleTask("ed2k://${word(4088, 'e')}", "/tmp", "a")`, 'link=ed2k://' + word(4088, 'e') + ' '],
  [`createEmuleTask("ed2k://${word(4089, 'e')}", "/tmp", "a")`, 'ed2k link longer than 4095 bytes is refused'],
  [`createEmuleTask("ed2k://x", "${dir(256)}", "a")`, 'save path longer than 255 bytes is refused'],
  [`createEmuleTask("ed2k://x", "/tmp", "${word(256)}")`, 'file name longer than 255 bytes is refused'],
  [`clearTaskFile("${dir(511)}")`, 'QVClearTaskFile ' + dir(511)],
  [`clearTaskFile("${dir(512)}")`, 'path longer than 511 bytes is refused'],
  [`parserBtFileInfo("${dir(256)}", () => {})`, 'torrent path longer than 255 bytes is refused'],
  [`isSingleBtTask("${dir(256)}")`, 'torrent path longer than 255 bytes is refused'],
];

test('texts that name a resource go whole up to their database field and are refused beyond, never cut', async () => {
  const body = 'k.initDownloadSdk("a", "b", "c", "d", "", "v", () => {});\nconst returned = [];\n' +
    limitCases.map((c, i) => `process.stdout.write("CASE ${i}\\n"); returned.push(k.${c[0]});`).join('\n') +
    '\nprocess.stdout.write("CASE end\\n");\nk.queryTaskInfo(1, () => report(returned));';
  const run = runWithDouble({ body });
  assert.strictEqual(run.status, 0, run.stderr);
  const messages = kernelMessagesByCase(run.stdout);
  limitCases.forEach((c, i) => {
    const refusal = / is refused$/.test(c[1]);
    const label = 'case ' + i + ' (' + c[0].slice(0, 40) + '...)';
    if (refusal) {
      assert.ok(messages[i].indexOf(c[1]) >= 0, label + ': ' + JSON.stringify(messages[i]));
      assert.strictEqual(run.result[i], c[0].startsWith('isSingleBtTask') ? true : 0, label);
    } else {
      assert.ok(run.calls.some((call) => call.indexOf(c[1]) >= 0), label + ' reaches the engine whole');
      assert.ok(!messages[i].some((m) => / is refused$/.test(m)), label);
    }
  });
  // Only the accepted cases reached the engine: five URL tasks, one torrent,
  // one ed2k task, one clean-up.
  const created = run.calls.filter((call) => /^(QVCreate|QVClearTaskFile|QVGetTorrentInfo)/.test(call));
  assert.strictEqual(created.length, 8, created.map((call) => call.slice(0, 60)).join('\n'));
  assert.ok(!run.stdout.includes('c'.repeat(8192)), 'a refused cookie text is never logged');
});

test('clearTaskFile with a 300-byte path clears that file in the shipped engine, never the one its first 255 bytes name', async () => {
  const base = fs.mkdtempSync(path.join(os.tmpdir(), 'veltro-clear-'));
  try {
    const folder = path.join(base, 'a'.repeat(100));
    fs.mkdirSync(folder);
    const prefix = path.join(folder, 'b'.repeat(255 - folder.length - 1));  // 255 bytes
    const full = prefix + 'c'.repeat(300 - prefix.length);                   // 300 bytes
    const deep = path.join(folder, 'e'.repeat(200), 'f'.repeat(200));       // over 511 bytes
    fs.mkdirSync(path.dirname(deep));
    for (const file of [prefix, full, full + '.vdpart', deep]) fs.writeFileSync(file, 'keep?');
    assert.strictEqual(Buffer.byteLength(prefix), 255);
    assert.ok(Buffer.byteLength(deep) > 511);

    const child = runScript(`
      const k = require(${JSON.stringify(kernelPath)});
      k.initDownloadSdk("a", "b", "c", "d", ${JSON.stringify(path.join(base, 'work'))}, "v", () => {
        k.clearTaskFile(${JSON.stringify(full)});
        k.clearTaskFile(${JSON.stringify(deep)});
        k.queryTaskInfo(1, () => process.exit(0));
      }, "dht=0;lsd=0;upnp=0;natpmp=0;listen_interfaces=127.0.0.1:0");
    `);
    assert.strictEqual(child.status, 0, child.stderr);
    assert.ok(fs.existsSync(prefix), 'the file the first 255 bytes name is untouched');
    assert.ok(!fs.existsSync(full) && !fs.existsSync(full + '.vdpart'), 'the named file and its partial file are cleared');
    assert.ok(fs.existsSync(deep), 'a path longer than any task file path is refused');
    assert.ok(child.lines.some((l) => l.message === 'path longer than 511 bytes is refused'));
  } finally {
    removeTree(base);
  }
});
