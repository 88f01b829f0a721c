'use strict';
// Comparison 4: a 1 GiB download killed with SIGKILL once half its bytes are
// written (the process's own count of bytes handed to write/pwrite, read from
// /proc/<pid>/io, the same measure for every tool), then resumed in a new
// process and completed:
//   Veltro  — 8 connections (setTaskThreadCount), the task created again for
//             the same URL, folder and name in a new client process;
//   aria2c  — -x8 -s8 -k1M, resumed with -c;
//   curl    — resumed with -C -.
// The figure is the bytes fetched twice: what nginx served for the whole
// story (its access log, once every connection has closed) minus the file
// size.  The finished file must match the source's SHA-256.  Runs on the
// orchestrator's loop thread.
const path = require('path');
const processes = require('./processes');
const { launchVeltro, launchCurl, launchAria2c } = require('./downloaders');
const { alternate, checkAndRemove } = require('./rounds');
const { median, seconds, mib, line } = require('./report');
const { GiB } = require('./workspace');

const CONNECTIONS = 8;

// One story: launch(false) until half is written, SIGKILL, launch(true) to the end.
async function story(ctx, source, label, launch) {
  const uri = `/data/${source.name}`;
  const dir = ctx.ws.downloadDir(label);
  const url = ctx.server.base + uri;
  const mark = ctx.server.mark();
  const first = launch({ url, dir, name: source.name, bytes: source.size, resume: false });
  const reached = await processes.whenWritten(first.run, source.size / 2);
  const writtenAtKill = processes.writtenBytes(first.run.pid);
  first.run.kill('SIGKILL');
  await first.run.done;
  if (!reached) {
    await first.finish();   // throws when the first process failed on its own
    throw new Error(`${label} finished before half of the file was written, so it could not be killed there`);
  }
  const second = await launch({ url, dir, name: source.name, bytes: source.size, resume: true }).finish();
  await checkAndRemove(dir, [{ file: path.join(dir, source.name), source }]);
  const served = await ctx.server.servedSince(mark, uri);
  return { twice: served.bytes - source.size, requests: served.requests, writtenAtKill, resumeSeconds: second.seconds };
}

const resume = {
  id: 'kill-resume-1g',
  title: 'SIGKILL at half of 1 GiB, then resumed in a new process: bytes fetched twice (served − file size)',
  files: (scale) => [{ name: 'resume-1g.bin', size: GiB / scale }],
  downloadBytes: (scale) => GiB / scale,
  async run(ctx, [source]) {
    const sides = [
      { who: `Veltro, ${CONNECTIONS} connections`, launch: (o) => launchVeltro(ctx,
        { tasks: [{ url: o.url, dir: o.dir, name: o.name }], connections: CONNECTIONS, bytes: o.bytes }) },
      { who: `aria2c -x${CONNECTIONS} -s${CONNECTIONS} -k1M, -c`, launch: (o) => launchAria2c(ctx,
        Object.assign({ switches: [`-x${CONNECTIONS}`, `-s${CONNECTIONS}`, '-k1M'] }, o)) },
      { who: 'curl, -C -', launch: (o) => launchCurl(ctx,
        { url: o.url, file: path.join(o.dir, o.name), bytes: o.bytes, resume: o.resume }) },
    ];
    const samples = await alternate(ctx.rounds, sides.map((side) => ({
      once: () => story(ctx, source, side.who.split(/[ ,]/)[0], side.launch),
    })));
    const figures = sides.map((side, i) => {
      const twice = samples[i].map((s) => s.twice);
      const figure = { who: side.who, samples: samples[i], medianBytesTwice: median(twice),
        medianResumeSeconds: median(samples[i].map((s) => s.resumeSeconds)) };
      line(side.who, `${mib(figure.medianBytesTwice).padStart(12)} fetched twice` +
        `   resumed part ${seconds(figure.medianResumeSeconds)}   rounds: ${twice.map((b) => mib(b)).join(', ')}`);
      return figure;
    });
    // Bytes fetched twice, Veltro's over each reference's (lower is better).
    const ratios = {};
    for (const f of figures.slice(1)) ratios[f.who.split(/[ ,]/)[0]] = figures[0].medianBytesTwice / f.medianBytesTwice;
    line('ratio (twice, Veltro ÷ ref.)', Object.keys(ratios).map((k) => `${k} ${ratios[k].toFixed(2)}×`).join(', ') +
      '   (lower is better)');
    line('killed at', `≥ ${mib(source.size / 2)} written (median ${mib(median(samples[0].map((s) => s.writtenAtKill)))}` +
      ' for Veltro); every result\'s SHA-256 right');
    return { figures, ratios };
  },
};

module.exports = { resume };
