'use strict';
// Small helpers shared by veltro-dl's modules: the error type that carries
// an exit code, folder creation and removal that work on Node.js 8.17, and
// the size, speed and time formats of the progress display.  Loop thread
// only; nothing here keeps state.

// An error veltro-dl reports as one line on stderr, exiting with `code`.
class CliError extends Error {
  constructor(message, code) {
    super(message);
    this.code = code === undefined ? 1 : code;
  }
}

const fs = require('fs');
const path = require('path');

// mkdir -p with the given mode for the folders it creates.
function makeDirectory(dir, mode) {
  if (fs.existsSync(dir)) return;
  makeDirectory(path.dirname(dir), mode);
  try {
    fs.mkdirSync(dir, mode);
  } catch (e) {
    if (e.code !== 'EEXIST') throw e;
  }
}

// rm -rf of a folder veltro-dl made itself (temporary folders only).
function removeTree(target) {
  let stat;
  try { stat = fs.lstatSync(target); } catch (e) { return; }
  if (stat.isDirectory()) {
    for (const entry of fs.readdirSync(target)) removeTree(path.join(target, entry));
    fs.rmdirSync(target);
  } else {
    fs.unlinkSync(target);
  }
}

const UNITS = ['B', 'KiB', 'MiB', 'GiB', 'TiB'];

// 1536 -> "1.5 KiB"; unknown (negative) sizes -> "?".
function formatBytes(bytes) {
  if (typeof bytes !== 'number' || !(bytes >= 0)) return '?';
  let value = bytes;
  let unit = 0;
  while (value >= 1024 && unit < UNITS.length - 1) {
    value /= 1024;
    unit++;
  }
  return (unit === 0 ? String(value) : value.toFixed(1)) + ' ' + UNITS[unit];
}

function formatSpeed(bytesPerSecond) {
  return formatBytes(Math.round(bytesPerSecond)) + '/s';
}

// Seconds -> "42s", "3m05s", "2h07m"; unknown -> "--".
function formatDuration(seconds) {
  if (typeof seconds !== 'number' || !(seconds >= 0) || !isFinite(seconds)) return '--';
  const s = Math.round(seconds);
  if (s < 60) return s + 's';
  if (s < 3600) return Math.floor(s / 60) + 'm' + String(s % 60).padStart(2, '0') + 's';
  return Math.floor(s / 3600) + 'h' + String(Math.floor((s % 3600) / 60)).padStart(2, '0') + 'm';
}

function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

// Byte length of a string in UTF-8 (the kernel's fixed buffers count bytes).
function utf8Length(text) {
  return Buffer.byteLength(text, 'utf8');
}

module.exports = { CliError, makeDirectory, removeTree, formatBytes, formatSpeed, formatDuration, sleep, utf8Length };
