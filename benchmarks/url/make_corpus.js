'use strict';
// Writes a deterministic corpus of realistic download URLs, one a line
// (UTF-8): mostly https and http, some ftp; hosts, ports, user information,
// nested directories, percent-escaped and non-ASCII names, queries (some
// carrying a further URL) and fragments.  The same seed always gives the
// same file.  Runs on Node 8 and later.
//
//   node make_corpus.js <output file> [count=100000]

const fs = require('fs');

const output = process.argv[2];
const count = Number(process.argv[3] || 100000);
if (!output) {
  console.error('usage: node make_corpus.js <output file> [count]');
  process.exit(2);
}

// mulberry32: small, fast and the same everywhere.
let state = 0x5eed1234;
function random() {
  state = (state + 0x6d2b79f5) | 0;
  let t = Math.imul(state ^ (state >>> 15), 1 | state);
  t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
  return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
}
const pick = (list) => list[Math.floor(random() * list.length)];
const chance = (p) => random() < p;

const words = ['download', 'files', 'pub', 'release', 'mirror', 'dist', 'static', 'media', 'video',
  'music', 'software', 'linux', 'images', 'archive', 'v2', 'latest', 'stable', 'data', 'docs',
  'assets', 'cdn', 'content', 'user', 'share', 'packages', 'x86_64', 'amd64', 'updates'];
const tlds = ['com', 'org', 'net', 'io', 'cn', 'de', 'co.uk', 'jp', 'edu'];
const extensions = ['zip', 'exe', 'mp4', 'iso', 'tar.gz', 'pdf', 'mkv', 'msi', 'dmg', 'apk', 'rar', 'mp3'];
const names = ['setup', 'installer', 'report 2023', 'holiday video', 'ubuntu-22.04-desktop',
  'firmware_v1.2.3', 'readme', '\u4e2d\u6587\u6587\u4ef6', '\u65e5\u672c\u8a9e', 'caf\u00e9 menu',
  'data-export', 'season 1 episode 2', 'backup (copy)', 'resume#final'];

function host() {
  if (chance(0.05)) {
    return [1, 2, 3, 4].map(() => Math.floor(random() * 254) + 1).join('.');
  }
  const parts = [];
  if (chance(0.6)) parts.push(pick(['www', 'dl', 'cdn', 'mirror', 'files', 'download']));
  parts.push(pick(words) + (chance(0.3) ? Math.floor(random() * 100) : ''));
  parts.push(pick(tlds));
  return parts.join('.');
}

function fileName() {
  let name = pick(names);
  if (chance(0.3)) name += '-' + Math.floor(random() * 10000);
  name += '.' + pick(extensions);
  // Browsers and servers mostly escape spaces and non-ASCII; some names
  // arrive with raw non-ASCII characters.
  if (chance(0.8)) return encodeURIComponent(name);
  if (chance(0.75)) return encodeURI(name).replace(/#/g, '%23');
  return name.replace(/ /g, '%20').replace(/#/g, '%23');
}

function makeUrl() {
  const scheme = chance(0.6) ? 'https' : chance(0.75) ? 'http' : 'ftp';
  let url = scheme + '://';
  if (chance(0.03)) url += 'user' + Math.floor(random() * 100) + ':p%40ss' + Math.floor(random() * 100) + '@';
  url += host();
  if (chance(0.08)) url += ':' + pick([8080, 8443, 2121, 81, 3128]);
  const depth = Math.floor(random() * 4);
  for (let i = 0; i < depth; ++i) url += '/' + pick(words);
  url += chance(0.1) ? '/' : '/' + fileName();
  if (chance(0.35)) {
    const params = [];
    const n = 1 + Math.floor(random() * 3);
    for (let i = 0; i < n; ++i) params.push(pick(['id', 'token', 'v', 'lang', 'dl', 'ref']) + '=' + Math.floor(random() * 1e6));
    if (chance(0.1)) params.push('url=' + encodeURIComponent('https://' + host() + '/' + fileName()));
    url += '?' + params.join('&');
  }
  if (chance(0.05)) url += '#' + pick(['top', 'download', 'section-2']);
  return url;
}

const lines = [];
for (let i = 0; i < count; ++i) lines.push(makeUrl());
fs.writeFileSync(output, lines.join('\n') + '\n');
