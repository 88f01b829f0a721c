'use strict';
// VeltroHelper's window and display-scale functions against a private Xvfb
// server (1200x800 at 120 dpi), the file's fixture: started before the
// first test on a display number Xvfb picks itself, and stopped after the
// last whatever their outcome.  Results are checked with Xlib through
// helper_x11_probe (tests/unit/helper), not with the module's own answers.
const childProcess = require('child_process');
const path = require('path');
const { test, before, after, assert, veltro, root } = require('./harness');

const helper = veltro.helper;
const buildDir = process.env.VELTRO_BUILD_DIR
  ? path.resolve(process.env.VELTRO_BUILD_DIR) : path.join(root, 'build');
const probePath = path.join(buildDir, 'bin', 'helper_x11_probe');

let server = null;
// Only for a process that ends without reaching the fixture's teardown.
process.on('exit', () => { if (server) server.kill('SIGKILL'); });

function startXvfb() {
  return new Promise((resolve, reject) => {
    const child = childProcess.spawn('Xvfb', ['-displayfd', '1', '-screen', '0', '1200x800x24',
      '-dpi', '120', '-nolisten', 'tcp', '-noreset'], { stdio: ['ignore', 'pipe', 'ignore'] });
    let text = '';
    child.on('error', reject);
    child.on('exit', (code) => reject(new Error('Xvfb ended with ' + code)));
    child.stdout.on('data', (chunk) => {
      text += chunk;
      if (text.indexOf('\n') < 0) return;
      // Nothing of the server may keep this process alive once the tests end.
      child.stdout.destroy();
      child.unref();
      resolve({ child, display: ':' + text.trim() });
    });
  });
}

// Stops the server and waits until it has exited.
function stopXvfb() {
  if (server === null) return Promise.resolve();
  const child = server;
  if (child.exitCode !== null || child.signalCode !== null) {
    server = null;
    return Promise.reject(new Error('Xvfb ended during the tests: ' + (child.exitCode || child.signalCode)));
  }
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => {
      child.kill('SIGKILL');
      reject(new Error('Xvfb did not stop within 10 s of SIGTERM'));
    }, 10000);
    child.on('exit', () => {
      clearTimeout(timer);
      server = null;
      resolve();
    });
    child.kill('SIGTERM');
  });
}

before(async () => {
  const started = await startXvfb();
  server = started.child;
  process.env.DISPLAY = started.display;
});

after(stopXvfb);

function probe(args) {
  const result = childProcess.spawnSync(probePath, args.map(String), { encoding: 'utf8' });
  if (result.status !== 0) throw new Error('probe ' + args.join(' ') + ' failed: ' + result.status);
  return result.stdout.trim();
}

function createWindow(x, y, width, height, mapped) {
  return Number(probe(['create', x, y, width, height, mapped ? 1 : 0]));
}

function info(window) { return JSON.parse(probe(['info', window])); }
function stack() { return JSON.parse(probe(['stack'])); }

test('display size and scale factor come from the screen', () => {
  assert.deepStrictEqual(helper.getDisplayWindowRect(), { width: 1200, height: 800 });
  assert.strictEqual(helper.getMonitorDPIFactor(), 1.25);
  assert.strictEqual(helper.getSysDPIFactor(), 1.25);
  assert.strictEqual(helper.getDPIAwareSupport(), true);
  for (const ignored of [[0], [-5], ['abc'], [], [{ valueOf() { throw new Error('x'); } }]]) {
    assert.strictEqual(helper.setDefaultDPI.apply(null, ignored), undefined);
    assert.strictEqual(helper.getMonitorDPIFactor(), 1.25, 'after setDefaultDPI(' + ignored + ')');
  }
  helper.setDefaultDPI(120);
  assert.strictEqual(helper.getMonitorDPIFactor(), 1);
  assert.strictEqual(helper.getSysDPIFactor(), 1);
  helper.setDefaultDPI(96);
  assert.strictEqual(helper.getMonitorDPIFactor(), 1.25);
});

test('setWindowPos moves, resizes, maps and unmaps as its flags say, and answers false', () => {
  // From a window at (10, 20) 100x80: flags, then the geometry and mapping seen.
  const cases = [
    [0x0, { x: 50, y: 60, width: 200, height: 150, mapped: false }],
    [0x1, { x: 50, y: 60, width: 100, height: 80, mapped: false }],
    [0x2, { x: 10, y: 20, width: 200, height: 150, mapped: false }],
    [0x3, { x: 10, y: 20, width: 100, height: 80, mapped: false }],
    [0x43, { x: 10, y: 20, width: 100, height: 80, mapped: true }],
    [0xC0, { x: 50, y: 60, width: 200, height: 150, mapped: true }],
  ];
  for (const c of cases) {
    const w = createWindow(10, 20, 100, 80, false);
    assert.strictEqual(helper.setWindowPos(w, 0, 50, 60, 200, 150, c[0]), false);
    assert.deepStrictEqual(info(w), c[1], 'flags 0x' + c[0].toString(16));
  }
  const mapped = createWindow(10, 20, 100, 80, true);
  helper.setWindowPos(mapped, 0, 0, 0, 0, 0, 0x83);
  assert.strictEqual(info(mapped).mapped, false, 'flag 0x80 unmaps');
});

test('setWindowPos with wrong arguments does nothing', () => {
  const w = createWindow(10, 20, 100, 80, false);
  const before = info(w);
  assert.strictEqual(helper.setWindowPos(w, 0, 50, 60, 200, 150), false);
  assert.strictEqual(helper.setWindowPos(w, 0, 50, 60, 200, 150, 0x40, 0), false);
  assert.strictEqual(helper.setWindowPos(w, 0, '50', 60, 200, 150, 0x40), false);
  assert.deepStrictEqual(info(w), before);
});

test('setWindowPos restacks a window directly above the insert-after window', () => {
  const a = createWindow(0, 0, 50, 50, true);
  const b = createWindow(0, 0, 50, 50, true);
  const c = createWindow(0, 0, 50, 50, true);
  let order = stack();
  assert.ok(order.indexOf(a) < order.indexOf(b) && order.indexOf(b) < order.indexOf(c));
  assert.strictEqual(helper.setWindowPos(a, c, 0, 0, 0, 0, 0x3), false);
  order = stack();
  assert.strictEqual(order.indexOf(a), order.indexOf(c) + 1, JSON.stringify(order));
  assert.strictEqual(helper.bringWindowToTop(b), true);
  assert.strictEqual(stack().pop(), b);
});

test('showWindow maps (5), unmaps (0) and asks for maximizing (3), always answering false', async () => {
  const w = createWindow(5, 5, 60, 60, false);
  assert.strictEqual(helper.showWindow(w, 5), false);
  assert.strictEqual(info(w).mapped, true);
  assert.strictEqual(helper.showWindow(w, 0), false);
  assert.strictEqual(info(w).mapped, false);
  assert.strictEqual(helper.showWindow(w, 9), false);
  assert.strictEqual(helper.showWindow(w), false);
  assert.strictEqual(helper.showWindow(w, '5'), false);
  assert.strictEqual(info(w).mapped, false);

  // Watch the root window for the maximize request.
  const watcher = childProcess.spawn(probePath, ['watch', '10'], { stdio: ['ignore', 'pipe', 'ignore'] });
  let output = '';
  const ended = new Promise((resolve) => watcher.on('exit', resolve));
  await new Promise((resolve) => watcher.stdout.on('data', (chunk) => {
    output += chunk;
    if (output.indexOf('ready\n') >= 0) resolve();
  }));
  assert.strictEqual(helper.showWindow(w, 3), false);
  await ended;
  const message = JSON.parse(output.split('\n')[1]);
  assert.deepStrictEqual(message, {
    window: w, type: '_NET_WM_STATE', format: 32,
    data: [1, '_NET_WM_STATE_MAXIMIZED_HORZ', '_NET_WM_STATE_MAXIMIZED_VERT', 0, 0],
  });
});

test('moveWindow and getWindowRect: the real geometry on the root window', () => {
  const w = createWindow(10, 20, 100, 80, true);
  assert.strictEqual(helper.moveWindow(w, 30, 40, 300, 200, true), undefined);
  assert.deepStrictEqual(info(w), { x: 30, y: 40, width: 300, height: 200, mapped: true });
  assert.deepStrictEqual(helper.getWindowRect(w), { x: 30, y: 40, width: 300, height: 200 });
  // Non-numbers count as 0; any other argument count does nothing.
  helper.moveWindow(w, 'x', 40, 300, 200, 0);
  assert.deepStrictEqual(helper.getWindowRect(w), { x: 0, y: 40, width: 300, height: 200 });
  helper.moveWindow(w, 70, 80, 90, 100);
  helper.moveWindow(w, 70, 80, 90, 100, true, 1);
  assert.deepStrictEqual(helper.getWindowRect(w), { x: 0, y: 40, width: 300, height: 200 });
  assert.strictEqual(helper.getWindowRect(), undefined);
  assert.deepStrictEqual(helper.getWindowRect('x'), { x: 0, y: 0, width: 0, height: 0 });
  assert.deepStrictEqual(helper.getWindowRect(0x7ffffff0), { x: 0, y: 0, width: 0, height: 0 });
});

test('window handle checks, enableWindow, key state and cursor', () => {
  const w = createWindow(0, 0, 10, 10, true);
  assert.strictEqual(helper.isWindowHandle(w), true);
  assert.strictEqual(helper.isWindowHandle(0x7ffffff0), false);
  assert.strictEqual(helper.isWindowHandle(String(w)), false);
  assert.strictEqual(helper.isWindowHandle(w, 1), false);
  assert.strictEqual(helper.bringWindowToTop('x'), false);

  assert.strictEqual(helper.enableWindow(w, true), false);
  assert.strictEqual(helper.enableWindow(w, 'ignored'), false);
  assert.strictEqual(helper.enableWindow(w), undefined);
  assert.strictEqual(helper.enableWindow(0, true), undefined);
  assert.strictEqual(helper.enableWindow(0x7ffffff0, true), undefined);

  for (const key of [1, 4, 65, 0xff0d]) assert.strictEqual(helper.getKeyState(key), 1, 'key ' + key);
  assert.strictEqual(helper.getKeyState(), 0);
  assert.strictEqual(helper.getKeyState('a'), 0);

  probe(['warp', 321, 123]);
  assert.deepStrictEqual(helper.getCursorPos(), { x: 321, y: 123 });
});

test('without a display every function gives its neutral answer', () => {
  const display = process.env.DISPLAY;
  delete process.env.DISPLAY;
  try {
    assert.deepStrictEqual(helper.getWindowRect(1), { x: 0, y: 0, width: 0, height: 0 });
    assert.deepStrictEqual(helper.getDisplayWindowRect(), { width: 0, height: 0 });
    assert.deepStrictEqual(helper.getCursorPos(), { x: 0, y: 0 });
    assert.strictEqual(helper.getMonitorDPIFactor(), 1);
    assert.strictEqual(helper.getSysDPIFactor(), 1);
    assert.strictEqual(helper.getDPIAwareSupport(), true);
    assert.strictEqual(helper.setWindowPos(1, 2, 0, 0, 10, 10, 0x40), false);
    assert.strictEqual(helper.showWindow(1, 3), false);
    assert.strictEqual(helper.isWindowHandle(1), false);
    assert.strictEqual(helper.bringWindowToTop(1), false);
    assert.strictEqual(helper.enableWindow(1, true), undefined);
    assert.strictEqual(helper.moveWindow(1, 0, 0, 10, 10, true), undefined);
    assert.strictEqual(helper.getKeyState(65), 1);
  } finally {
    process.env.DISPLAY = display;
  }
});
