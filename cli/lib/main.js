'use strict';
// veltro-dl's entry: parses the command line, takes the data folder and
// runs the command, locally or through the running `veltro-dl run` that
// owns the folder.  Errors are one line on stderr ("veltro-dl: ...") and a
// non-zero exit: 1 for failures, 2 for usage errors, 130 after Ctrl-C.
const fs = require('fs');
const path = require('path');
const { parseArgs, USAGE } = require('./args');
const { DataFolder, defaultDataDir } = require('./data-folder');
const { Session, runTasks, dispatch } = require('./session');
const { CliError } = require('./util');
const output = require('./output');

const ENGINE_SETTINGS_ENV = 'VELTRO_DL_ENGINE_SETTINGS';

function readLinkFile(file) {
  let text;
  try {
    text = file === '-' ? fs.readFileSync(0, 'utf8') : fs.readFileSync(file, 'utf8');
  } catch (e) {
    throw new CliError('cannot read ' + file + ': ' + e.code);
  }
  return text.split(/\r?\n/).map((l) => l.trim()).filter((l) => l && !l.startsWith('#'));
}

// Links as the owning process must see them: file paths made absolute here.
function absoluteLinks(words, options) {
  const all = words.concat(options.input ? readLinkFile(options.input) : []);
  return all.map((w) => (/^[a-z][a-z0-9+.-]*:/i.test(w) ? w : path.resolve(w)));
}

function ids(words) {
  return words.map((w) => {
    if (!/^\d+$/.test(w)) throw new CliError('not a task id: ' + w, 2);
    return Number(w);
  });
}

function limits(words) {
  if (words.length !== 2 || !words.every((w) => /^\d+$/.test(w))) {
    throw new CliError('limit takes two numbers in KiB/s (0 for none): limit <down> <up>', 2);
  }
  return { down: Number(words[0]), up: Number(words[1]) };
}

// The request a short command makes, as { op, args, print(result) }.
function requestFor(command, words, options) {
  switch (command) {
    case 'add':
      return { op: 'add', args: { links: absoluteLinks(words, options), options: addOptions(options) },
        print: output.added };
    case 'list':
      return { op: 'list', args: {}, print: (r) => output.list(r, options.json) };
    case 'info':
      if (words.length !== 1) throw new CliError('info takes one task id', 2);
      return { op: 'info', args: { id: ids(words)[0] }, print: (r) => output.info(r, options.json) };
    case 'start':
      return { op: 'start', args: { ids: ids(words) }, print: output.states };
    case 'stop':
      return { op: 'stop', args: { ids: ids(words) }, print: output.states };
    case 'rm':
      return { op: 'rm', args: { ids: ids(words), deleteFiles: !!options.deleteFiles }, print: output.removed };
    case 'limit':
      return { op: 'limit', args: limits(words), print: output.limit };
    case 'search':
      if (words.length === 0) throw new CliError('search needs a text', 2);
      return { op: 'search', args: { text: words.join(' ') }, print: (r) => output.list(r, options.json) };
    default:
      throw new CliError('unknown command ' + command, 2);
  }
}

function addOptions(options) {
  return { dir: options.dir, name: options.name, files: options.files, connections: options.connections,
    cwd: process.cwd() };
}

async function shortCommand(folder, request) {
  const session = await Session.open(folder, false);
  if (session.remote) return request.print(await session.request(request.op, request.args));
  try {
    return request.print(await dispatch(session.service, request));
  } finally {
    await session.close();
  }
}

// `run`, and `veltro-dl <link>...` (add, then run).
async function run(folder, words, options, stdout) {
  const links = words.length || options.input ? absoluteLinks(words, options) : [];
  const session = await Session.open(folder, true);
  if (session.remote) {
    if (links.length === 0) throw new CliError('veltro-dl is already running on ' + folder.dir + ' (pid ' + session.remotePid + ')');
    stdout.write(output.added(await session.request('add', { links: links, options: addOptions(options) })));
    stdout.write('added to the veltro-dl already running (pid ' + session.remotePid + ')\n');
    return 0;
  }
  try {
    if (links.length) stdout.write(output.added(await session.service.add(links, addOptions(options))));
    const result = await runTasks(session, options, stdout);
    if (result.interrupted) {
      stdout.write('interrupted: progress kept; `veltro-dl run` resumes\n');
      return 130;
    }
    if (result.completed + result.failed === 0) stdout.write('nothing to download\n');
    else stdout.write(result.completed + ' complete, ' + result.failed + ' failed\n');
    return result.failed ? 1 : 0;
  } finally {
    await session.close();
  }
}

async function main(argv, io) {
  const stdout = io.stdout;
  const parsed = parseArgs(argv);
  const options = parsed.options;
  if (options.version) {
    stdout.write(require('../../package.json').version + '\n');
    return 0;
  }
  if (options.help || parsed.command === 'help') {
    stdout.write(USAGE + '\n');
    return 0;
  }
  if (options.engineSettings === undefined && process.env[ENGINE_SETTINGS_ENV]) {
    options.engineSettings = process.env[ENGINE_SETTINGS_ENV];
  }
  if (parsed.command === 'demo') return require('./demo').demo(options, stdout);
  const folder = new DataFolder(options.data || defaultDataDir(process.env));
  if (parsed.command === 'run' || parsed.command === 'get') return run(folder, parsed.args, options, stdout);
  stdout.write(await shortCommand(folder, requestFor(parsed.command, parsed.args, options)));
  return 0;
}

module.exports = { main };
