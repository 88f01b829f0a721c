'use strict';
// A veltro-dl process's hold on a data folder: the control socket, the two
// add-ons, the open task database and the task service.  openSession either
// opens all of it (this process now owns the folder) or reports that a
// running `veltro-dl run` owns it and answers requests.  runTasks is the
// body of `run`: engine start, speed limits, the runner with its display,
// Ctrl-C handling.  Loop thread only; a session lives until close().
const native = require('./native');
const control = require('./control');
const engine = require('./engine');
const { TaskStore } = require('./store');
const { TaskService } = require('./service');
const { Runner } = require('./runner');
const { chooseDisplay } = require('./display');
const { CliError } = require('./util');

// Carries out a request ({ op, args }) on this process's task service: a
// command's own, or one another process sent while this one runs.
function dispatch(service, message) {
  const a = message.args || {};
  switch (message.op) {
    case 'ping': return { pid: process.pid };
    case 'add': return service.add(a.links, a.options);
    case 'list': return service.list();
    case 'info': return service.info(a.id);
    case 'start': return service.start(a.ids);
    case 'stop': return service.stop(a.ids);
    case 'rm': return service.rm(a.ids, a.deleteFiles);
    case 'limit': return service.limit(a.down, a.up);
    case 'search': return service.search(a.text);
    default: throw new CliError('unknown request ' + message.op, 2);
  }
}

class Session {
  // serve: true for `run`, which answers other commands; false for a short
  // command, which tells them to wait.
  static async open(folder, serve) {
    folder.create();
    const session = new Session(folder);
    const handler = serve
      ? (message) => Promise.resolve().then(() => dispatch(session.service, message))
        .then((result) => ({ ok: true, result: result }),
          (e) => ({ ok: false, message: e.message, code: e.code || 1 }))
      : control.busyHandler;
    const held = await control.acquire(folder.socket, handler);
    if (held.remote) {
      session.remote = true;
      session.remotePid = held.pid;
      return session;
    }
    session.server = held.server;
    try {
      session.kernel = native.load(folder.dir).kernel;
      session.store = new TaskStore(session.kernel, folder.database);
      session.service = new TaskService(session.kernel, session.store, folder);
      await session.store.open();
    } catch (e) {
      session.server.close();
      throw e;
    }
    return session;
  }

  constructor(folder) {
    this.folder = folder;
    this.remote = false;
  }

  // Sends a request to the process that owns the folder.
  async request(op, args) {
    const reply = await control.send(this.folder.socket, { op: op, args: args });
    if (reply === null) throw new Error('the running veltro-dl did not answer');
    if (!reply.ok) {
      const error = new Error(reply.message);
      error.code = reply.code;
      throw error;
    }
    return reply.result;
  }

  async close() {
    if (this.store) await this.store.close();
    if (this.server) this.server.close();
  }
}

// Downloads every queued and unfinished task; resolves with the runner's
// result ({ completed, failed, interrupted }).
async function runTasks(session, options, stream) {
  const display = chooseDisplay(stream, options);
  const runner = new Runner({ kernel: session.kernel, store: session.store, folder: session.folder,
    display: display, jobs: options.jobs });
  await engine.startEngine(session.kernel, session.folder, options.engineSettings, () => runner.crashed());
  engine.applyLimit(session.kernel, session.folder.settings().limit);
  session.service.runner = runner;
  const onSignal = () => runner.interrupt();
  process.on('SIGINT', onSignal);
  process.on('SIGTERM', onSignal);
  const result = await runner.run();
  process.removeListener('SIGINT', onSignal);
  process.removeListener('SIGTERM', onSignal);
  session.service.runner = null;
  display.end();
  return result;
}

module.exports = { Session, runTasks, dispatch };
