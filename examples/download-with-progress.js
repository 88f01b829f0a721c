'use strict';
// A URL download with progress, stopped halfway and resumed.  Serves a
// generated file on 127.0.0.1 (at a limited rate, so there is time to
// stop), downloads it through VeltroKernel, prints progress with a speed
// computed from two queries, stops the task, starts it again and checks the
// finished file.  Run: node examples/download-with-progress.js
const fs = require('fs');
const os = require('os');
const path = require('path');
const { kernel, TaskStatus } = require('..');
const { serveFiles, patternBytes, sha256 } = require('../cli/lib/loopback-server');

const query = (id) => new Promise((resolve) => kernel.queryTaskInfo(id, resolve));
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function main() {
  const body = patternBytes(4 * 1024 * 1024, 42);
  const server = await serveFiles({ '/file.bin': body }, { rate: 256 * 1024 });
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'veltro-example-'));

  // Start the service once per process; the callback says whether it started.
  const started = await new Promise((resolve) => kernel.initDownloadSdk('example', 'example', '1.0',
    'EXAMPLE0000000V', path.join(dir, 'engine'), '1.0', resolve, 'listen_interfaces=127.0.0.1:0;dht=0'));
  if (started !== 0) throw new Error('engine did not start: ' + started);

  // The id is valid in this process only: never store it.
  const id = kernel.createP2spTask(server.url('/file.bin'), '', '', dir, 'file.bin');
  kernel.setTaskThreadCount(id, 4);
  kernel.startTask(id);

  let last = null;
  let stopped = false;
  for (;;) {
    const p = await query(id);
    const now = Date.now();
    const speed = last ? (p.downloadSize - last.bytes) * 1000 / (now - last.time) : 0;
    last = { bytes: p.downloadSize, time: now };
    const percent = p.fileSize > 0 ? Math.floor(p.downloadSize * 100 / p.fileSize) : 0;
    console.log('status ' + p.taskStatus + ', ' + percent + '%, ' + Math.round(speed / 1024) + ' KiB/s');
    if (p.taskStatus === TaskStatus.Complete) break;
    if (p.taskStatus === TaskStatus.Failed) throw new Error('failed with taskError ' + p.taskError);
    if (!stopped && percent >= 30) {
      kernel.stopTask(id); // the partial file stays
      stopped = true;
      console.log('stopped at ' + percent + '%');
      await sleep(500);
      kernel.startTask(id); // resumes from the partial file
      console.log('started again');
    }
    await sleep(250);
  }
  kernel.deleteTask(id);
  const same = sha256(fs.readFileSync(path.join(dir, 'file.bin'))) === sha256(body);
  console.log(same ? 'complete, file verified' : 'complete, but the file differs');
  await server.close();
  process.exit(same ? 0 : 1);
}

main().catch((e) => { console.error(e); process.exit(1); });
