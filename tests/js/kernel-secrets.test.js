'use strict';
// No secret reaches a diagnostic line: a child uses every kind of secret the
// script side hands the kernel (URL passwords, also inside a private link;
// cookies; Authorization, Cookie and Proxy-Authorization headers; proxy
// credentials; category passwords), with the real engine against a local
// server, and its whole diagnostic output is searched for them.  The lines
// that carried them are still there, with "***" in their place.  Text with
// CR or LF cannot forge a line.
const fs = require('fs');
const os = require('os');
const path = require('path');
const { test, assert, runScript } = require('./harness');

const secrets = {
  url: 'UrlPassSecret',
  referrer: 'RefPassSecret',
  cookieOne: 'CookieSecretOne',
  cookieTwo: 'CookieSecretTwo',
  authorization: 'AuthTokenSecret',
  headerCookie: 'HeaderCookieSecret',
  proxyAuthorization: 'ProxyAuthSecret',
  proxyPassword: 'ProxyUserPassSecret',
  privateLink: 'PrivateLinkSecret',
  fileNameUrl: 'FileNameUrlSecret',
  storedCookie: 'StoredCookieSecret',
  categoryPassword: 'CategoryPassSecret',
  categoryPasswordV2: 'CategoryPass2Secret',
  accountPassword: 'AccountPassSecret',
  statementPassword: 'StatementPassSecret',
};

function hex(text) {
  return Buffer.from(text).toString('hex').toUpperCase();
}

function childSource(dir) {
  const s = secrets;
  const privateTarget = 'AA' + 'http://link:' + s.privateLink + '@127.0.0.1:PORT/two.bin' + 'ZZ';
  return `
const http = require('http');
const k = require('.').kernel;
const body = Buffer.alloc(4096, 1);
const server = http.createServer((req, res) => { res.setHeader('Content-Length', body.length); res.end(body); });
k.initDataBase(${JSON.stringify(path.join(dir, 'tasks.db'))}, () => {
  k.insertTaskBase({ taskId: 1, taskName: 'one', url: 'http://user:${s.url}@127.0.0.1/one' });
  k.insertP2spTask(1, 0, 0, 0, 1, 'sid=${s.storedCookie}', 'http://127.0.0.1/one');
  k.createCategory(5, 0, 0, 'private', 'kept apart', 'owner', '${hex(s.accountPassword)}');
  k.setCategoryPassword(5, '${s.categoryPassword}', '${hex(s.categoryPasswordV2)}', () => {});
  k.setCategoryAccountPassword(5, '${hex(s.accountPassword)}');
  k.saveTaskBaseInfo(5, 51, 4, '${s.statementPassword}');
  k.saveTaskBaseInfo(5, 51, 5, '${hex(s.statementPassword)}');
});
k.verifyProxy('127.0.0.1', 8080, 'proxyUser', '${s.proxyPassword}', 0, () => {});
k.getFileNameFromUrl('http://u:${s.fileNameUrl}@127.0.0.1/name.bin');
server.listen(0, '127.0.0.1', () => {
  const port = server.address().port;
  k.initDownloadSdk('app', 'key', '1.0', 'peer', ${JSON.stringify(path.join(dir, 'work'))}, 'ui', () => {
    const id = k.createP2spTask('http://user:${s.url}@127.0.0.1:' + port + '/one.bin',
      'http://ref:${s.referrer}@127.0.0.1/page', 'sid=${s.cookieOne}; other=${s.cookieTwo}',
      ${JSON.stringify(dir)}, 'one\\r\\n1 ../src/veltro_kernel 1 Forged line\\r\\n.bin');
    k.addHttpHeaderField(id, 'Authorization', 'Bearer ${s.authorization}');
    k.addHttpHeaderField(id, 'Cookie', 'c=${s.headerCookie}');
    k.addHttpHeaderField(id, 'Proxy-Authorization', 'Basic ${s.proxyAuthorization}');
    k.startTask(id);
    const link = 'veltro://' + Buffer.from(${JSON.stringify(privateTarget)}.replace('PORT', port)).toString('base64');
    const linked = k.createP2spTask(link, '', '', ${JSON.stringify(dir)}, 'two.bin');
    k.startTask(linked);
    let done = 0;
    for (const task of [id, linked]) {
      (function poll() {
        k.queryTaskInfo(task, (info) => {
          if (info.taskStatus === 8 || info.taskStatus === 7) {
            if (++done === 2) { k.uninitDataBase(() => process.exit(0)); }
          } else {
            setTimeout(poll, 20);
          }
        });
      })();
    }
  });
});`;
}

test('no secret reaches a diagnostic line, and the lines that carried one keep their place with "***"', () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'veltro-secrets-'));
  const env = Object.assign({}, process.env);
  delete env.VELTRO_DIAGNOSTICS;
  const r = runScript(childSource(dir), { env: env, timeout: 40000 });
  assert.strictEqual(r.status, 0, 'exit ' + r.status + ' ' + r.signal + '\n' + r.stderr);
  for (const name of Object.keys(secrets)) {
    for (const form of [secrets[name], hex(secrets[name])]) {
      const at = r.stdout.indexOf(form);
      assert.strictEqual(at, -1, name + ' leaked: ' + r.stdout.slice(Math.max(0, at - 200), at + 50));
    }
  }

  // The lines that carried the secrets, each still there with its source,
  // line number and function.
  const expected = [
    { source: '../../inc/QVDLInc/QVDLInterface', line: 243, func: 'QV_CreateP2spTask',
      has: 'http://link:***@127.0.0.1:' },
    { source: '../src/AsyncDownloadInterface/download_command_process', line: 528, func: 'DoExecute',
      has: 'm_strUrl:http://user:***@127.0.0.1:' },
    { source: '../src/AsyncDownloadInterface/download_command_process', line: 528, func: 'DoExecute',
      has: 'm_strRefUrl:http://ref:***@127.0.0.1/page, m_strCookies:sid=***; other=***,' },
    { source: '../src/veltro_kernel', func: 'GetFileNameFromUrl', has: 'http://u:***@127.0.0.1/name.bin name.bin' },
    { source: '../src/Storage/storage_manager', func: 'SetTaskBaseInfo', has: 'statement: 51; value: ***' },
  ];
  for (const want of expected) {
    const found = r.lines.find((l) => l.source === want.source && l.func === want.func &&
      (want.line === undefined || l.line === want.line) && l.message.indexOf(want.has) >= 0);
    assert.ok(found, 'no line ' + JSON.stringify(want) + '\n' +
      r.lines.filter((l) => l.func === want.func).map((l) => l.message).join('\n').slice(0, 2000));
  }

  // The file name with CR LF in it stayed inside its own line.
  assert.ok(!r.lines.some((l) => l.func === 'Forged'), 'a forged line');
  assert.ok(r.lines.some((l) => l.line === 528 &&
    l.message.indexOf('m_strName:one\\r\\n1 ../src/veltro_kernel 1 Forged line\\r\\n.bin') >= 0));
  for (const raw of r.stdout.split('\n')) {
    if (raw.indexOf('Forged') >= 0) assert.ok(/^\d+ \S+ \d+ \S+ /.test(raw), 'a line not of the facility: ' + raw);
  }
});
