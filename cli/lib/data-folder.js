'use strict';
// veltro-dl's data folder: where it is ($XDG_DATA_HOME/veltro, by default
// ~/.local/share/veltro, or --data DIR) and what it holds:
//   tasks.db        the task database
//   veltro.log      the add-ons' diagnostic lines
//   settings.json   speed limits and the peer id (the task database has no
//                   table for settings, so they are kept beside it)
//   engine/         the engine's working folder (torrent resume data)
//   torrents/       a copy of every added .torrent and the torrents that
//                   magnet links fetched
//   control.sock    the socket a running `veltro-dl run` answers on
// Loop thread only.  Settings are written to a temporary name and renamed,
// so the file is always whole.
const fs = require('fs');
const os = require('os');
const path = require('path');
const childProcess = require('child_process');
const { makeDirectory } = require('./util');

function defaultDataDir(env) {
  const base = env.XDG_DATA_HOME && path.isAbsolute(env.XDG_DATA_HOME)
    ? env.XDG_DATA_HOME : path.join(env.HOME || os.homedir(), '.local', 'share');
  return path.join(base, 'veltro');
}

class DataFolder {
  constructor(dir) {
    this.dir = path.resolve(dir);
    this.database = path.join(this.dir, 'tasks.db');
    this.log = path.join(this.dir, 'veltro.log');
    this.engine = path.join(this.dir, 'engine');
    this.torrents = path.join(this.dir, 'torrents');
    this.socket = path.join(this.dir, 'control.sock');
    this.settingsFile = path.join(this.dir, 'settings.json');
  }

  // Where the torrent of a torrent or magnet task is kept.
  torrentFile(infoId) {
    return path.join(this.torrents, infoId + '.torrent');
  }

  create() {
    makeDirectory(this.dir, 0o700);
    makeDirectory(this.torrents, 0o700);
  }

  settings() {
    try {
      const value = JSON.parse(fs.readFileSync(this.settingsFile, 'utf8'));
      return value && typeof value === 'object' ? value : {};
    } catch (e) {
      return {};
    }
  }

  saveSettings(settings) {
    const temp = this.settingsFile + '.tmp';
    fs.writeFileSync(temp, JSON.stringify(settings, null, 2) + '\n', { mode: 0o600 });
    fs.renameSync(temp, this.settingsFile);
  }

  // The peer id handed to the engine: the helper's getPeerID (from the
  // network adapter), asked once in a child process, because getPeerID also
  // prints plain lines to standard output that must not reach the display.
  peerId() {
    const settings = this.settings();
    if (typeof settings.peerId === 'string' && settings.peerId) return settings.peerId;
    let id = '';
    const child = childProcess.spawnSync(process.execPath, ['-e',
      "process.stdout.write('\\nPEERID ' + require(" + JSON.stringify(path.resolve(__dirname, '..', '..')) +
      ').helper.getPeerID() + \'\\n\')'], { encoding: 'utf8', env: Object.assign({}, process.env,
      { VELTRO_DIAGNOSTICS: this.log }), timeout: 30000 });
    const m = /\nPEERID (\S+)\n/.exec(child.stdout || '');
    if (m) id = m[1];
    if (!id) id = '000000000000007V';
    settings.peerId = id;
    this.saveSettings(settings);
    return id;
  }
}

module.exports = { DataFolder, defaultDataDir };
