'use strict';
// The timed comparisons of the engine benchmark, each Veltro (whole stack
// from a script: create → complete) beside a reference tool on the same
// nginx, the same files and the same disk:
//   1. 2 GiB uncapped, beside curl -o;
//   2. 256 MiB with every connection capped at 8 MiB/s, default connections
//      beside aria2c -x8 -s8 -k1M, and 16 connections beside -x16 -s16 -k1M;
//   3. 100 tasks of 16 MiB at once beside aria2c -j100, with peak memory.
// Every download is checked against its source's SHA-256, then removed.
// Ratios are speed ratios (reference time / Veltro time: above 1 means
// Veltro is faster).  Runs on the orchestrator's loop thread.
const fs = require('fs');
const path = require('path');
const { launchVeltro, launchCurl, launchAria2c } = require('./downloaders');
const { alternate, checkAndRemove } = require('./rounds');
const { median, seconds, mib, rate, line, verdict } = require('./report');
const { MiB, GiB } = require('./workspace');

// Times one file downloaded by Veltro (with `connections`, or the default)
// and by `reference`; prints and returns the comparison's record.
async function timedPair(ctx, { source, location, connections, reference, target }) {
  const url = `${ctx.server.base}/${location}/${source.name}`;
  const veltro = {
    async once() {
      const dir = ctx.ws.downloadDir('veltro');
      const result = await launchVeltro(ctx, { tasks: [{ url, dir, name: source.name }], connections,
        bytes: source.size }).finish();
      await checkAndRemove(dir, [{ file: path.join(dir, source.name), source }]);
      return result.seconds;
    },
  };
  const other = {
    async once() {
      const dir = ctx.ws.downloadDir(reference.label.split(' ')[0]);
      const result = await reference.launch({ url, dir, name: source.name, bytes: source.size }).finish();
      await checkAndRemove(dir, [{ file: path.join(dir, source.name), source }]);
      return result.seconds;
    },
  };
  const [mine, theirs] = await alternate(ctx.rounds, [veltro, other]);
  const figures = [
    { who: connections ? `Veltro, ${connections} connections` : 'Veltro', samples: mine },
    { who: reference.label, samples: theirs },
  ];
  for (const f of figures) {
    f.medianSeconds = median(f.samples);
    line(f.who, `${seconds(f.medianSeconds).padStart(10)}  ${rate(source.size, f.medianSeconds).padStart(10)}` +
      `   rounds: ${f.samples.map((s) => s.toFixed(2)).join(' ')}`);
  }
  const ratio = figures[1].medianSeconds / figures[0].medianSeconds;
  line('ratio (speed, Veltro ÷ ref.)', `${ratio.toFixed(2)}×${verdict(ratio, target)}`);
  return { figures, ratio, target };
}

const curlReference = (ctx) => ({
  label: 'curl -o',
  launch: ({ url, dir, name, bytes }) => launchCurl(ctx, { url, file: path.join(dir, name), bytes }),
});

const aria2cReference = (ctx, n) => ({
  label: `aria2c -x${n} -s${n} -k1M`,
  launch: ({ url, dir, name, bytes }) =>
    launchAria2c(ctx, { switches: [`-x${n}`, `-s${n}`, '-k1M'], url, dir, name, bytes }),
});

const uncapped = {
  id: 'uncapped-2g',
  title: '2 GiB from 127.0.0.1, uncapped: Veltro from script (create → complete) beside curl -o',
  files: (scale) => [{ name: 'uncapped-2g.bin', size: 2 * GiB / scale }],
  downloadBytes: (scale) => 2 * GiB / scale,
  async run(ctx, [source]) {
    return timedPair(ctx, { source, location: 'data', connections: null, reference: curlReference(ctx), target: 0.95 });
  },
};

const capped = {
  id: 'capped-256m',
  title: '256 MiB, every connection capped at 8 MiB/s: Veltro beside aria2c at the same connection count',
  files: (scale) => [{ name: 'capped-256m.bin', size: 256 * MiB / scale }],
  downloadBytes: (scale) => 256 * MiB / scale,
  async run(ctx, [source]) {
    console.log('   default connections:');
    const byDefault = await timedPair(ctx, { source, location: 'capped', connections: null,
      reference: aria2cReference(ctx, 8), target: 1.0 });
    console.log('   16 connections (setTaskThreadCount(task, 16)):');
    const sixteen = await timedPair(ctx, { source, location: 'capped', connections: 16,
      reference: aria2cReference(ctx, 16), target: 1.0 });
    return { parts: { defaultConnections: byDefault, sixteenConnections: sixteen } };
  },
};

const MANY = 100;

const many = {
  id: 'many-100x16m',
  title: `${MANY} tasks of 16 MiB at once, every SHA-256 checked: Veltro beside aria2c -j${MANY}`,
  files: (scale) => Array.from({ length: MANY }, (_, i) =>
    ({ name: `many-${String(i).padStart(3, '0')}.bin`, size: 16 * MiB / scale })),
  downloadBytes: (scale) => MANY * 16 * MiB / scale,
  async run(ctx, sources) {
    const total = sources.reduce((sum, s) => sum + s.size, 0);
    const url = (s) => `${ctx.server.base}/data/${s.name}`;
    const veltroRss = [], ariaRss = [];
    const veltro = {
      async once() {
        const dir = ctx.ws.downloadDir('veltro');
        const result = await launchVeltro(ctx, { tasks: sources.map((s) => ({ url: url(s), dir, name: s.name })),
          connections: null, bytes: total }).finish();
        veltroRss.push(result.peakRssKiB);
        await checkAndRemove(dir, sources.map((source) => ({ file: path.join(dir, source.name), source })));
        return result.seconds;
      },
    };
    const aria2c = {
      async once() {
        const dir = ctx.ws.downloadDir('aria2c');
        const inputFile = path.join(ctx.ws.dirs.jobs, 'aria2c-many.txt');
        fs.writeFileSync(inputFile, sources.map((s) => `${url(s)}\n  out=${s.name}\n`).join(''));
        const result = await launchAria2c(ctx, { switches: [`-j${MANY}`], dir, inputFile, bytes: total,
          sampleRss: true }).finish();
        ariaRss.push(result.peakRssKiB);
        await checkAndRemove(dir, sources.map((source) => ({ file: path.join(dir, source.name), source })));
        return result.seconds;
      },
    };
    const [mine, theirs] = await alternate(ctx.rounds, [veltro, aria2c]);
    const figures = [
      { who: 'Veltro', samples: mine, peakRssKiB: veltroRss, rssNote: 'VmHWM of the Node process at the end' },
      { who: `aria2c -j${MANY}`, samples: theirs, peakRssKiB: ariaRss, rssNote: 'VmHWM sampled every 20 ms' },
    ];
    for (const f of figures) {
      f.medianSeconds = median(f.samples);
      f.medianPeakRssKiB = median(f.peakRssKiB.filter((k) => k !== null));
      line(f.who, `${seconds(f.medianSeconds).padStart(10)}  ${rate(total, f.medianSeconds).padStart(10)}` +
        `   peak RSS ${mib(f.medianPeakRssKiB * 1024)} (${f.rssNote})`);
    }
    const ratio = figures[1].medianSeconds / figures[0].medianSeconds;
    line('ratio (speed, Veltro ÷ ref.)', `${ratio.toFixed(2)}×`);
    return { figures, ratio };
  },
};

module.exports = { uncapped, capped, many };
