'use strict';
// One process at a time works on a data folder's task database: it holds
// the folder by listening on control.sock (a Unix socket inside the folder,
// which only its owner can reach).  A running `veltro-dl run` answers the
// other commands' requests there (add, stop, start, rm, limit, list, ...),
// so they act on its live tasks; a short command holding the folder answers
// "busy" and the caller retries.  A socket file left by a killed process
// refuses connections and is replaced.
//
// Messages are one JSON object per line.  Loop thread only; a ControlServer
// lives until close().
const fs = require('fs');
const net = require('net');
const path = require('path');
const { CliError, sleep } = require('./util');

const BUSY_WAIT_MS = 15000;
// A Unix socket address holds at most 107 bytes of path.
const SOCKET_PATH_BYTES = 107;

// Runs `use(address)` with an address that names `socketPath`: the path
// itself when it fits a socket address, else its file name relative to its
// folder, which is made the working directory just while `use` binds or
// connects (both happen before `use` returns) and then restored.
function atSocket(socketPath, use) {
  if (Buffer.byteLength(socketPath) <= SOCKET_PATH_BYTES) return use(socketPath);
  const previous = process.cwd();
  process.chdir(path.dirname(socketPath));
  try {
    return use(path.basename(socketPath));
  } finally {
    process.chdir(previous);
  }
}

function listen(socketPath, onRequest) {
  return new Promise((resolve, reject) => {
    const server = net.createServer((connection) => {
      let buffer = '';
      connection.setEncoding('utf8');
      connection.on('error', () => {});
      connection.on('data', (chunk) => {
        buffer += chunk;
        const end = buffer.indexOf('\n');
        if (end < 0) return;
        let message;
        try {
          message = JSON.parse(buffer.slice(0, end));
        } catch (e) {
          connection.end(JSON.stringify({ ok: false, message: 'bad request', code: 2 }) + '\n');
          return;
        }
        Promise.resolve().then(() => onRequest(message)).then(
          (reply) => connection.end(JSON.stringify(reply) + '\n'),
          (e) => connection.end(JSON.stringify({ ok: false, message: e.message, code: e.code || 1 }) + '\n'));
      });
    });
    // Closing unlinks the socket by the address it was bound to, so a
    // relative address is closed from the same folder.
    const close = server.close.bind(server);
    server.close = (callback) => atSocket(socketPath, () => close(callback));
    server.once('error', reject);
    atSocket(socketPath, (address) => server.listen(address, () => {
      server.removeListener('error', reject);
      try { fs.chmodSync(socketPath, 0o600); } catch (e) { /* the folder is private anyway */ }
      resolve(server);
    }));
  });
}

// Sends one request; resolves with the reply, or null when nobody listens.
function send(socketPath, message) {
  return new Promise((resolve) => {
    const connection = atSocket(socketPath, (address) => net.connect(address));
    let buffer = '';
    connection.setEncoding('utf8');
    connection.on('connect', () => connection.write(JSON.stringify(message) + '\n'));
    connection.on('data', (chunk) => { buffer += chunk; });
    connection.on('error', () => resolve(null));
    connection.on('close', () => {
      const line = buffer.split('\n')[0];
      try {
        resolve(line ? JSON.parse(line) : null);
      } catch (e) {
        resolve(null);
      }
    });
  });
}

// Takes the data folder for this process.  Resolves with { server } when
// this process now holds it (onRequest answers other commands), or with
// { remote: true } when a running `veltro-dl run` holds it and answers.
async function acquire(socketPath, onRequest) {
  const deadline = Date.now() + BUSY_WAIT_MS;
  let replaced = 0;
  for (;;) {
    try {
      return { server: await listen(socketPath, onRequest) };
    } catch (e) {
      if (e.code !== 'EADDRINUSE') throw new CliError('cannot use the data folder: ' + e.message);
    }
    const reply = await send(socketPath, { op: 'ping' });
    if (reply === null) {
      // A socket file nobody answers on is left by a killed process; one
      // that keeps coming back means something else is wrong.
      if (++replaced > 20) throw new CliError('cannot use the data folder: ' + socketPath + ' cannot be replaced');
      try { fs.unlinkSync(socketPath); } catch (e) { /* another process replaced it first */ }
      continue;
    }
    if (!reply.busy) return { remote: true, pid: reply.result && reply.result.pid };
    if (Date.now() > deadline) throw new CliError('the task list is busy (another veltro-dl is using it)');
    await sleep(100);
  }
}

// What a short command answers while it holds the folder.
function busyHandler() {
  return { busy: true };
}

module.exports = { acquire, send, busyHandler };
