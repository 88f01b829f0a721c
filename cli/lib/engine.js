'use strict';
// Starts the download service for veltro-dl and creates engine tasks for
// stored tasks.  Kernel task ids live only as long as this process (they
// restart at 1 in every process), so they are never stored: each run
// creates its engine tasks anew and the engine resumes from the partial file
// or the torrent's resume data.  Loop thread only.
const { call } = require('./native');
const { CliError } = require('./util');
const C = require('../../constants');

const VERSION = require('../../package.json').version;

// Starts the engine with its working folder in the data folder.  `settings`
// is the engine's settings string (key=value entries, see docs/API.md).
async function startEngine(kernel, folder, settings, onCrash) {
  kernel.registerDownloadSDKCrashCallback(onCrash);
  const peerId = folder.peerId();
  // The settings string follows the callback, so call() (callback last) does not fit.
  const result = await new Promise((resolve) => kernel.initDownloadSdk('veltro-dl', 'veltro-dl', VERSION, peerId,
    folder.engine, VERSION, resolve, settings || ''));
  if (result !== C.DownloadResult.Ok) throw new CliError('the download engine did not start (status ' + result + ')');
}

// KiB/s limits as stored (0: none) to setSpeedLimit's arguments (-1: none).
function applyLimit(kernel, limit) {
  const down = limit && limit.down > 0 ? limit.down : -1;
  const up = limit && limit.up > 0 ? limit.up : -1;
  kernel.setSpeedLimit(down, up);
}

// Creates and starts the engine task for a stored task; returns the kernel
// task id.  `torrent` is the saved .torrent for torrent and fetched magnet
// tasks; `magnetTarget` is where a magnet task saves the torrent it fetches.
function createEngineTask(kernel, task, torrent, magnetTarget) {
  let id;
  if (task.kind === 'url') {
    id = kernel.createP2spTask(task.url, '', '', task.dir, task.name);
    if (task.connections > 0) kernel.setTaskThreadCount(id, task.connections);
  } else if (task.kind === 'ed2k') {
    id = kernel.createEmuleTask(task.url, task.dir, task.name);
  } else if (torrent) {
    // The kernel matches requested indexes against the torrent's in one
    // ascending pass, so they go in ascending order.
    const files = (task.files || []).slice().sort((a, b) => a - b);
    id = kernel.createBtTask(torrent, task.dir, files);
  } else {
    id = kernel.createMagnetTask(task.url, magnetTarget);
  }
  kernel.startTask(id);
  return id;
}

// Describes a torrent file: { title, infoId, isSingleBtTask, fileLists }.
async function describeTorrent(kernel, file) {
  const answer = await new Promise((resolve) => kernel.parserBtFileInfo(file, function (result, description) {
    resolve({ result: result, description: description });
  }));
  if (answer.result === C.DownloadResult.TorrentUnreadable) throw new CliError('cannot read the torrent file ' + file);
  if (answer.result !== C.DownloadResult.Ok || !answer.description.infoId) {
    throw new CliError('not a torrent file: ' + file);
  }
  return answer.description;
}

// Words for a failed task's taskError.
function errorText(task, error) {
  switch (error) {
    case C.TaskError.DiskFull: return 'disk full';
    case C.TaskError.FileNotFound: return 'the file or its save folder is missing';
    case C.TaskError.TorrentInvalid: return 'not a usable torrent';
    case C.TaskError.ConnectFailed: return 'connection failed';
    case C.TaskError.ResourceNotFound: return 'not found on the server';
    case C.TaskError.FileTooLarge: return 'the file is too large for the file system';
    default:
      if (task.kind === 'ed2k') return 'this engine has no ed2k transfer';
      return 'failed (for example, a file of that name already exists and is kept)';
  }
}

module.exports = { startEngine, applyLimit, createEngineTask, describeTorrent, errorText };
