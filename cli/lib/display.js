'use strict';
// How `veltro-dl run` shows progress, chosen by where standard output goes:
//   TerminalDisplay  a terminal: one live line per task (name, size, percent,
//                    bar, speed, time left) and a total line, redrawn in
//                    place; finished tasks leave one line above them;
//   PlainDisplay     a pipe or file: one progress line per task every few
//                    seconds and one line when a task ends;
//   JsonDisplay      --json: one JSON object per line.
// Each display writes only to the stream it is given, on the loop thread.
const { formatBytes, formatSpeed, formatDuration } = require('./util');
const { statusName } = require('./store');

function percent(entry) {
  return entry.size > 0 ? Math.min(100, Math.floor(entry.downloaded * 100 / entry.size)) : null;
}

function timeLeft(entry) {
  return entry.size > 0 && entry.speed > 0 ? (entry.size - entry.downloaded) / entry.speed : null;
}

function label(entry) {
  return entry.phase === 'metadata' ? 'fetching torrent of ' + (entry.task.name || 'magnet link') : entry.task.name;
}

function fit(text, width) {
  if (text.length <= width) return text + ' '.repeat(width - text.length);
  return width <= 1 ? text.slice(0, width) : text.slice(0, width - 1) + '\u2026';
}

function totals(entries) {
  let size = 0;
  let downloaded = 0;
  let speed = 0;
  let known = true;
  for (const e of entries) {
    if (e.size > 0) size += e.size; else known = false;
    downloaded += e.downloaded;
    speed += e.speed;
  }
  return { size: known ? size : -1, downloaded: downloaded, speed: speed };
}

class TerminalDisplay {
  constructor(stream) {
    this.stream = stream;
    this.lines = 0; // live lines currently on screen, below the cursor's start
    this.entries = [];
  }

  width() {
    return Math.max(40, (this.stream.columns || 80) - 1);
  }

  line(entry) {
    const width = this.width();
    const pct = percent(entry);
    const right = ' ' + (formatBytes(entry.size > 0 ? entry.size : -1)).padStart(10) +
      (pct === null ? '    ' : String(pct).padStart(4) + '%') + ' ';
    const tail = ' ' + formatSpeed(entry.speed).padStart(12) + ' ' + formatDuration(timeLeft(entry)).padStart(7);
    const barWidth = Math.max(10, Math.min(30, width - 30 - right.length - tail.length));
    const filled = pct === null ? 0 : Math.round(barWidth * pct / 100);
    const bar = '[' + '#'.repeat(filled) + '-'.repeat(barWidth - filled) + ']';
    const nameWidth = Math.max(8, width - right.length - bar.length - tail.length - 6);
    return fit(('[' + entry.task.id + '] ') + label(entry), nameWidth + 6) + right + bar + tail;
  }

  totalLine() {
    const t = totals(this.entries);
    return 'total: ' + this.entries.length + ' running, ' + formatBytes(t.downloaded) + ' of ' +
      formatBytes(t.size) + ', ' + formatSpeed(t.speed);
  }

  // Moves the cursor back over the live lines and rewrites them.
  draw(extra) {
    let out = this.lines > 0 ? '\r\x1b[' + this.lines + 'A' : '\r';
    for (const text of extra || []) out += '\x1b[2K' + text + '\n';
    const live = this.entries.map((e) => this.line(e)).concat([this.totalLine()]);
    for (const text of live) out += '\x1b[2K' + text + '\n';
    // Clear what is left of a taller earlier drawing.
    out += '\x1b[J';
    this.lines = live.length;
    this.stream.write(out);
  }

  started() {}

  update(entries) {
    this.entries = entries;
    this.draw();
  }

  finished(entry, outcome) {
    this.entries = this.entries.filter((e) => e !== entry);
    this.draw(['[' + entry.task.id + '] ' + entry.task.name + ': ' + outcome]);
  }

  end() {
    if (this.lines > 0) this.stream.write('\r\x1b[' + this.lines + 'A\x1b[J');
    this.lines = 0;
  }
}

class PlainDisplay {
  constructor(stream, intervalMs) {
    this.stream = stream;
    this.interval = intervalMs || 3000;
    this.last = 0;
  }

  started(entry) {
    this.stream.write('[' + entry.task.id + '] ' + label(entry) + ': started\n');
  }

  update(entries) {
    const now = Date.now();
    if (now - this.last < this.interval) return;
    this.last = now;
    for (const e of entries) {
      const pct = percent(e);
      this.stream.write('[' + e.task.id + '] ' + label(e) + ': ' + (pct === null ? '?' : pct) + '% ' +
        formatBytes(e.downloaded) + ' of ' + formatBytes(e.size > 0 ? e.size : -1) + ', ' + formatSpeed(e.speed) +
        ', ' + formatDuration(timeLeft(e)) + ' left\n');
    }
  }

  finished(entry, outcome) {
    this.stream.write('[' + entry.task.id + '] ' + entry.task.name + ': ' + outcome + '\n');
  }

  end() {}
}

class JsonDisplay {
  constructor(stream, intervalMs) {
    this.stream = stream;
    this.interval = intervalMs || 1000;
    this.last = 0;
  }

  emit(value) {
    this.stream.write(JSON.stringify(value) + '\n');
  }

  record(entry, event) {
    return { event: event, id: entry.task.id, name: entry.task.name, phase: entry.phase,
      status: statusName(entry.status), size: entry.size > 0 ? entry.size : null, downloaded: entry.downloaded,
      speed: Math.round(entry.speed), eta: timeLeft(entry) === null ? null : Math.round(timeLeft(entry)) };
  }

  started(entry) {
    this.emit(this.record(entry, 'started'));
  }

  update(entries) {
    const now = Date.now();
    if (now - this.last < this.interval) return;
    this.last = now;
    for (const e of entries) this.emit(this.record(e, 'progress'));
  }

  finished(entry, outcome) {
    const value = this.record(entry, 'finished');
    value.outcome = outcome;
    this.emit(value);
  }

  end() {}
}

function chooseDisplay(stream, options) {
  if (options.json) return new JsonDisplay(stream, options.interval);
  if (stream.isTTY && !options.plain) return new TerminalDisplay(stream);
  return new PlainDisplay(stream, options.interval);
}

module.exports = { chooseDisplay, TerminalDisplay, PlainDisplay, JsonDisplay };
