'use strict';
// VeltroHelper's registration: the 163 script functions in their order, and
// every answer that is fixed on this platform.
const fs = require('fs');
const os = require('os');
const path = require('path');
const { test, assert, veltro, root, runScript } = require('./harness');

const helper = veltro.helper;

// The environment for a child whose working directory is elsewhere.
function absoluteBuildDirEnv() {
  const env = Object.assign({}, process.env);
  if (env.VELTRO_BUILD_DIR) env.VELTRO_BUILD_DIR = path.resolve(env.VELTRO_BUILD_DIR);
  return env;
}

const EXPECTED_NAMES = [
  'printEtwLog', 'printAdvancedEtwLog', 'attachShadowWindow', 'drawShadowWindow', 'destroyShadowWindow',
  'setShadowWindowResizable', 'initGDIPlus', 'uninitGDIPlus', 'getMonitorDPIFactor',
  'getDPIAwareSupport', 'getSysDPIFactor', 'setDefaultDPI', 'setWindowPos', 'getWindowLong',
  'setWindowLong', 'modifyStyle', 'modifyStyleEx', 'setWindowFocus', 'showWindow', 'getNextWindow',
  'allowSetForegroundWindow', 'setForegroundWindow', 'isWindowHandle', 'setDllDirectory',
  'findChildWindow', 'bringWindowToTop', 'getKeyState', 'getPeerID', 'getDmideCode',
  'getFileVersion', 'getClipBoardText', 'queryRegValue', 'readRegString', 'writeRegValue',
  'deleteRegValue', 'deleteRegKey', 'createRegKey', 'getCurInternetState', 'startListenLocalNet',
  'stopListenLocalNet', 'shutDownMachine', 'suspendMachine', 'rebootdMachine', 'initClipBoard',
  'attachClipBoard', 'getAppDataLocalLowPath', 'getRoamingAppDataPath', 'getPublicUserDataPath',
  'readINI', 'writeINI', 'notifyBrowserConfigChanged', 'iSColdStartUp', 'refreshIcon',
  'startAutoUpdateWithUI', 'startManualUpdateWithUI', 'startUpdateWithUI', 'initLiveUD',
  'isVeltroOnUserFocus', 'moveSuspenWindow', 'shellExecute', 'isPingHostValid', 'isWin7',
  'copyTextToClipBoard', 'emptyClipBoard', 'endVeltroStartProcess', 'getForegroundProcessName',
  'isFullScreen', 'getLogicalDriveStrings', 'getDriveInfo', 'getDriveType', 'getPartitionSpace',
  'getFreePartitionSpace', 'getSystemTempPath', 'isFilePathValid', 'getDesktopPath',
  'getDocumentPath', 'getInstallChannel', 'isVeltroPrivateUrl', 'parseVeltroPrivateUrl',
  'makeVeltroPrivateUrl', 'parseFileNameFromP2spUrlPath', 'parseUrl', 'parseEd2kUrl',
  'getTaskTypeFromUrl', 'parseMagnetUrl', 'makeUrl', 'getOSVersion', 'getChannelID',
  'isWindowEnable', 'enableWindow', 'setScreenSaveActive', 'getCpuFrequency', 'getCpuProcessors',
  'getTickCount', 'extractIcon', 'compareStr', 'getFreeTime', 'setFileAttributes', 'asynCopyFile',
  'asynMoveFile', 'asynDeleteFile', 'queryFileExists', 'asynPreLoadFile', 'initUpgrade',
  'asyncUpgradeP2spTask', 'asyncUpgradeBtTask', 'asyncUpgradeEmuleTask', 'asyncShellExecuteAndWait',
  'asyncShellExecute', 'getLongPathName', 'getCommonFilesPath', 'getDefaultBrowserPath',
  'openURLByIEorDefault', 'openURLByDefault', 'isOpenPavo', 'IsInFullScreen', 'isDwmCompositionEnabled',
  'isDropShadowEnabled', 'utf8StringEncodeToBinary', 'utf8StringDecodeFromBinary', 'getCursorPos',
  'getDisplayWindowRect', 'getWndHandleFromPoint', 'getParentWnd', 'asyncCalcuteFileMD5',
  'asyncDiskIdleInfo', 'asyncUnZipFile', 'getIEProxy', 'getWindowClassName', 'setProcessEnvironmentVariable',
  'removeProcessEnvironmentVariable', 'asyncFindProcess', 'terminateProcessByName', 'emptyWorkingSet',
  'getNetAdapterInfo', 'getCpuID', 'disableWindowAnimation', 'setBugreportCustomInfo',
  'setBugreportShowMode', 'createShortcut', 'updateDesktopIcon', 'getMediaInfo', 'calculateFileCID',
  'calculateFileGCID', 'calculateFileBCID', 'attachVirtualDisk', 'detachVirtualDisk',
  'getVirtualDiskPhysicalPath', 'getWindowRect', 'isIconic', 'isZoomed', 'moveWindow',
  'isWindowVisible', 'getAppList', 'isSSD', 'getMemoryInfo', 'getHardDiskSpaceList',
  'getCpuList', 'getDriveMediaType', 'IsSparseFile', 'IsSparseDriver', 'System', 'trackEvent',
];

test('registers exactly the 163 functions, in order, each named as registered', () => {
  assert.strictEqual(EXPECTED_NAMES.length, 163);
  assert.deepStrictEqual(Object.keys(helper), EXPECTED_NAMES);
  for (const name of EXPECTED_NAMES) {
    assert.strictEqual(typeof helper[name], 'function', name);
    assert.strictEqual(helper[name].name, name);
  }
});

const DO_NOTHING = [
  'printEtwLog', 'printAdvancedEtwLog', 'attachShadowWindow', 'drawShadowWindow',
  'destroyShadowWindow', 'setShadowWindowResizable', 'initGDIPlus', 'uninitGDIPlus',
  'getWindowLong', 'setWindowLong', 'modifyStyle', 'modifyStyleEx', 'setWindowFocus',
  'getNextWindow', 'allowSetForegroundWindow', 'setForegroundWindow', 'setDllDirectory',
  'findChildWindow', 'getClipBoardText', 'queryRegValue', 'readRegString', 'writeRegValue',
  'deleteRegValue', 'deleteRegKey', 'createRegKey', 'startListenLocalNet', 'stopListenLocalNet',
  'shutDownMachine', 'suspendMachine', 'rebootdMachine', 'initClipBoard', 'readINI',
  'iSColdStartUp', 'refreshIcon', 'startAutoUpdateWithUI', 'startManualUpdateWithUI',
  'startUpdateWithUI', 'initLiveUD', 'isVeltroOnUserFocus', 'moveSuspenWindow', 'shellExecute',
  'copyTextToClipBoard', 'emptyClipBoard', 'endVeltroStartProcess', 'getForegroundProcessName',
  'isFullScreen', 'getDriveInfo', 'getPartitionSpace', 'getFreePartitionSpace',
  'getSystemTempPath', 'isVeltroPrivateUrl', 'parseVeltroPrivateUrl', 'makeVeltroPrivateUrl',
  'parseFileNameFromP2spUrlPath', 'parseUrl', 'parseEd2kUrl', 'parseMagnetUrl', 'makeUrl',
  'getOSVersion', 'openURLByIEorDefault', 'openURLByDefault', 'isWindowEnable',
  'setScreenSaveActive', 'getTickCount', 'extractIcon', 'getFreeTime', 'getWndHandleFromPoint',
  'getParentWnd', 'getIEProxy', 'disableWindowAnimation', 'setBugreportCustomInfo',
  'setBugreportShowMode', 'getMediaInfo', 'calculateFileCID', 'calculateFileGCID',
  'calculateFileBCID', 'attachVirtualDisk', 'detachVirtualDisk', 'getVirtualDiskPhysicalPath',
  'isIconic', 'isZoomed', 'isWindowVisible', 'getDriveMediaType', 'IsSparseFile',
  'IsSparseDriver', 'trackEvent',
];

// [names, expected answer] for functions whose answer does not depend on
// their arguments.
const FIXED_ANSWERS = [
  [DO_NOTHING, undefined],
  [['notifyBrowserConfigChanged', 'queryFileExists', 'isFilePathValid', 'initUpgrade',
    'setFileAttributes', 'IsInFullScreen', 'isDwmCompositionEnabled', 'isDropShadowEnabled',
    'emptyWorkingSet', 'createShortcut'], false],
  [['isOpenPavo'], true],
  [['isWin7', 'getCurInternetState', 'writeINI', 'getCpuFrequency', 'asynPreLoadFile',
    'asyncShellExecute', 'updateDesktopIcon', 'asyncDiskIdleInfo', 'asyncCalcuteFileMD5',
    'setProcessEnvironmentVariable', 'removeProcessEnvironmentVariable', 'asyncFindProcess',
    'terminateProcessByName', 'getNetAdapterInfo'], 0],
  [['asynDeleteFile'], -1],
  [['getCpuProcessors'], 1],
  [['getDmideCode', 'getAppDataLocalLowPath', 'getRoamingAppDataPath', 'getPublicUserDataPath',
    'getDesktopPath', 'getDocumentPath', 'getInstallChannel', 'getChannelID', 'getLongPathName',
    'getCommonFilesPath', 'getDefaultBrowserPath', 'utf8StringEncodeToBinary',
    'utf8StringDecodeFromBinary', 'getWindowClassName', 'getCpuID'], ''],
  [['getFileVersion'], '1.0.0.1'],
];

// Argument lists that every fixed function gets: none, plain values, a
// callback and values whose conversion would throw.
function argumentLists(callback) {
  const hostile = { toString() { throw new Error('converted'); }, valueOf() { throw new Error('converted'); } };
  return [[], ['/tmp', 'x', callback], [1, 2, 3, 4, 5], [hostile, Symbol('s'), null]];
}

test('fixed answers hold whatever the arguments, and no callback is ever called', async () => {
  let calls = 0;
  const callback = () => { calls++; };
  const covered = new Set();
  for (const entry of FIXED_ANSWERS) {
    for (const name of entry[0]) {
      covered.add(name);
      for (const args of argumentLists(callback)) {
        assert.strictEqual(helper[name].apply(null, args), entry[1], name + ' with ' + args.length + ' arguments');
      }
    }
  }
  // All but the callback takers, getDriveType, the asynchronous stubs,
  // getLogicalDriveStrings and the 20 functions with real behaviour.
  assert.strictEqual(covered.size, 163 - 5 - 1 - 7 - 1 - 20);
  await new Promise((resolve) => setTimeout(resolve, 50));
  assert.strictEqual(calls, 0);
});

test('inventory queries take a callback and never call it', async () => {
  let calls = 0;
  const callback = () => { calls++; };
  for (const name of ['getAppList', 'isSSD', 'getMemoryInfo', 'getHardDiskSpaceList', 'getCpuList']) {
    assert.strictEqual(helper[name](callback), undefined, name);
    assert.strictEqual(helper[name](), undefined, name);
    assert.strictEqual(helper[name]('not a function'), undefined, name);
  }
  await new Promise((resolve) => setTimeout(resolve, 50));
  assert.strictEqual(calls, 0);
});

test('asynchronous file and upgrade operations answer 0, valid or not, and do nothing', async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'veltro-helper-'));
  const source = path.join(dir, 'source.txt');
  const target = path.join(dir, 'target.txt');
  fs.writeFileSync(source, 'keep me');
  let calls = 0;
  const callback = () => { calls++; };
  const cases = [
    ['asynCopyFile', [source, target, callback]],
    ['asynMoveFile', [source, target, callback]],
    ['asyncUnZipFile', [source, target, callback]],
    ['asyncUpgradeP2spTask', [source, target, callback]],
    ['asyncUpgradeBtTask', [source, target, 'x', callback]],
    ['asyncUpgradeEmuleTask', [source, target, 'x', callback]],
    ['asyncShellExecuteAndWait', ['touch', target, '', callback]],
    ['asynCopyFile', [source, target]],
    ['asyncUpgradeBtTask', [1, 2, 3, 4]],
    ['asyncShellExecuteAndWait', []],
  ];
  for (const c of cases) {
    assert.strictEqual(helper[c[0]].apply(null, c[1]), 0, c[0]);
  }
  assert.strictEqual(helper.asynDeleteFile(source, callback), -1);
  await new Promise((resolve) => setTimeout(resolve, 50));
  assert.strictEqual(calls, 0);
  assert.deepStrictEqual(fs.readdirSync(dir), ['source.txt']);
  fs.unlinkSync(source);
  fs.rmdirSync(dir);
});

test('getDriveType answers 0 for a string and nothing otherwise', () => {
  assert.strictEqual(helper.getDriveType('/'), 0);
  assert.strictEqual(helper.getDriveType(5), undefined);
  assert.strictEqual(helper.getDriveType(), undefined);
});

test('getLogicalDriveStrings leaves the file systems in tmp.text of the current directory', () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'veltro-drives-'));
  const result = runScript(
    "const h = require(" + JSON.stringify(root) + ").helper;" +
    "console.log(JSON.stringify({ answer: String(h.getLogicalDriveStrings()) }));",
    { cwd: dir, env: Object.assign(absoluteBuildDirEnv(), { LC_ALL: 'C' }) });
  assert.strictEqual(result.status, 0, result.stderr);
  assert.ok(result.stdout.indexOf('{"answer":"undefined"}') >= 0, result.stdout);
  const listing = fs.readFileSync(path.join(dir, 'tmp.text'), 'utf8');
  assert.ok(/^Filesystem\s+Size\s+Used/.test(listing), listing);
  assert.ok(/\s\/\n/.test(listing), 'lists the root file system: ' + listing);
  fs.unlinkSync(path.join(dir, 'tmp.text'));
  fs.rmdirSync(dir);
});
