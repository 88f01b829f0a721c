'use strict';
// Medians and the printed lines of the engine benchmark: pure functions
// (line() writes to standard output), called on the orchestrator's loop
// thread.

function median(values) {
  const sorted = values.slice().sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
}

const MiB = 1024 * 1024;
const seconds = (s) => `${s.toFixed(3)} s`;
const mib = (bytes) => `${(bytes / MiB).toFixed(1)} MiB`;
const rate = (bytes, s) => `${(bytes / MiB / s).toFixed(0)} MiB/s`;

// One printed line: a label column, then the rest.
function line(label, text) {
  console.log(`   ${label.padEnd(30)} ${text}`);
}

function verdict(ratio, target) {
  if (target === undefined) return '';
  return `   target ≥ ${target.toFixed(2)}×: ${ratio >= target ? 'met' : 'missed'}`;
}

module.exports = { median, seconds, mib, rate, line, verdict };
