'use strict';
// veltro-dl's command line: `veltro-dl [command] [options] [arguments]`.
// parseArgs turns argv into { command, args, options } or throws a CliError
// with exit code 2.  Options may come anywhere, as "--name value" or
// "--name=value"; "--" ends them.  Pure; no I/O.
const { CliError } = require('./util');

const COMMANDS = ['add', 'list', 'info', 'start', 'stop', 'rm', 'limit', 'search', 'run', 'demo', 'help'];

// Option name -> [key, takes a value].
const OPTIONS = {
  '--data': ['data', true],
  '--dir': ['dir', true],
  '-d': ['dir', true],
  '--name': ['name', true],
  '-o': ['name', true],
  '--files': ['files', true],
  '--connections': ['connections', true],
  '-i': ['input', true],
  '--input-file': ['input', true],
  '-j': ['jobs', true],
  '--jobs': ['jobs', true],
  '--engine-settings': ['engineSettings', true],
  '--json': ['json', false],
  '--plain': ['plain', false],
  '--delete-files': ['deleteFiles', false],
  '--keep': ['keep', false],
  '-h': ['help', false],
  '--help': ['help', false],
  '--version': ['version', false],
};

const USAGE = [
  'usage: veltro-dl <link>...                 add the links and download everything queued',
  '       veltro-dl add <link>... [--dir D] [--name N] [--files 1,3] [--connections N] [-i FILE]',
  '       veltro-dl run [-j N]                download queued and unfinished tasks (default 5 at once)',
  '       veltro-dl list [--json]             veltro-dl info <id> [--json]',
  '       veltro-dl start <id>...             veltro-dl stop <id>...',
  '       veltro-dl rm <id>... [--delete-files]',
  '       veltro-dl limit <down> <up>         speed limits in KiB/s, 0 for none',
  '       veltro-dl search <text>             veltro-dl demo',
  'links: http(s):// and ftp(s):// URLs, magnet links, .torrent files, ed2k:// file links, veltro:// links',
  'options: --data DIR (default $XDG_DATA_HOME/veltro), --json (one JSON object per line),',
  '         --engine-settings "key=value;..." (engine settings, see docs/API.md)',
].join('\n');

function positiveInteger(text, name, max) {
  if (!/^\d+$/.test(String(text)) || Number(text) < 1 || (max && Number(text) > max)) {
    throw new CliError(name + ' takes a whole number from 1' + (max ? ' to ' + max : ''), 2);
  }
  return Number(text);
}

function parseArgs(argv) {
  const options = {};
  const words = [];
  let onlyWords = false;
  for (let i = 0; i < argv.length; i++) {
    const arg = argv[i];
    if (onlyWords || arg === '-' || !arg.startsWith('-')) {
      words.push(arg);
      continue;
    }
    if (arg === '--') {
      onlyWords = true;
      continue;
    }
    const eq = arg.indexOf('=');
    const name = arg.startsWith('--') && eq > 0 ? arg.slice(0, eq) : arg;
    const spec = OPTIONS[name];
    if (!spec) throw new CliError('unknown option ' + name + '\n' + USAGE, 2);
    if (!spec[1]) {
      options[spec[0]] = true;
    } else if (name !== arg) {
      options[spec[0]] = arg.slice(eq + 1);
    } else {
      if (i + 1 >= argv.length) throw new CliError(name + ' needs a value', 2);
      options[spec[0]] = argv[++i];
    }
  }
  if (options.connections !== undefined) options.connections = positiveInteger(options.connections, '--connections', 16);
  if (options.jobs !== undefined) options.jobs = positiveInteger(options.jobs, '-j', 100);
  let command = words.length && COMMANDS.indexOf(words[0]) >= 0 ? words.shift() : null;
  if (!command) command = words.length || options.input ? 'get' : 'help';
  return { command: command, args: words, options: options };
}

module.exports = { parseArgs, USAGE };
