'use strict';
// Reads what the user gives `veltro-dl add`: HTTP(S) and FTP(S) URLs,
// magnet links, ed2k file links, private veltro:// links and .torrent files.
// parseLink only looks at the text (and, for a torrent, at whether the file
// exists); what needs the kernel (decoding a private link, describing a
// torrent) is done by the task service.  Every field comes from the user and
// is checked here; nothing is trusted for length or shape.  Loop thread only.
const fs = require('fs');
const path = require('path');
const url = require('url');
const { CliError, utf8Length } = require('./util');

// The kernel keeps at most 255 bytes of a URL, a save folder, a file name or
// a torrent path; longer text would be cut, so it is refused here.
const MAX_FIELD_BYTES = 255;

const URL_SCHEMES = ['http:', 'https:', 'ftp:', 'ftps:'];

function unsupported(link, why) {
  return new CliError('not a link veltro-dl can download: ' + link + (why ? ' (' + why + ')' : ''));
}

// "http://host/a b" style URLs: scheme, host and length checked.
function parseUrl(link) {
  let parsed;
  try {
    parsed = new url.URL(link);
  } catch (e) {
    throw unsupported(link, 'unparsable URL');
  }
  if (URL_SCHEMES.indexOf(parsed.protocol) < 0) throw unsupported(link, 'scheme ' + parsed.protocol);
  if (!parsed.hostname) throw unsupported(link, 'no host');
  if (/[\s\x00-\x1f\x7f]/.test(link)) throw unsupported(link, 'white space or control characters');
  if (utf8Length(link) > MAX_FIELD_BYTES) throw unsupported(link, 'longer than ' + MAX_FIELD_BYTES + ' bytes');
  return { kind: 'url', link: link, url: link };
}

const BASE32 = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ234567';

// 32 base32 characters (a v1 info hash) -> 40 hex digits, or null.
function base32ToHex(text) {
  let bits = '';
  for (const c of text.toUpperCase()) {
    const v = BASE32.indexOf(c);
    if (v < 0) return null;
    bits += v.toString(2).padStart(5, '0');
  }
  let hex = '';
  for (let i = 0; i + 4 <= bits.length; i += 4) hex += parseInt(bits.substr(i, 4), 2).toString(16);
  return hex.toUpperCase();
}

// magnet:?xt=urn:btih:<40 hex or 32 base32>&dn=...&tr=...
function parseMagnet(link) {
  const query = link.slice('magnet:?'.length);
  let infoId = null;
  let name = '';
  for (const part of query.split('&')) {
    const eq = part.indexOf('=');
    if (eq < 0) continue;
    const key = part.slice(0, eq);
    let value;
    try {
      value = decodeURIComponent(part.slice(eq + 1).replace(/\+/g, ' '));
    } catch (e) {
      throw unsupported(link, 'bad percent encoding');
    }
    if (key === 'xt' && /^urn:btih:/i.test(value) && infoId === null) {
      const hash = value.slice('urn:btih:'.length);
      if (/^[0-9a-fA-F]{40}$/.test(hash)) infoId = hash.toUpperCase();
      else if (/^[A-Za-z2-7]{32}$/.test(hash)) infoId = base32ToHex(hash);
    } else if (key === 'dn' && !name) {
      name = value;
    }
  }
  if (!infoId) throw unsupported(link, 'magnet link without a BitTorrent info hash');
  return { kind: 'magnet', link: link, infoId: infoId, name: safeName(name) };
}

// ed2k://|file|<name>|<size>|<32 hex digits>|/
function parseEd2k(link) {
  const m = /^ed2k:\/\/\|file\|([^|]+)\|(\d+)\|([0-9a-fA-F]{32})\|/i.exec(link);
  if (!m) throw unsupported(link, 'not an ed2k file link');
  if (utf8Length(link) > MAX_FIELD_BYTES) throw unsupported(link, 'longer than ' + MAX_FIELD_BYTES + ' bytes');
  let name;
  try {
    name = decodeURIComponent(m[1]);
  } catch (e) {
    name = m[1];
  }
  return { kind: 'ed2k', link: link, name: safeName(name), size: Number(m[2]), fileHash: m[3].toUpperCase() };
}

function parseTorrentFile(link) {
  const file = path.resolve(link);
  let stat;
  try {
    stat = fs.statSync(file);
  } catch (e) {
    throw new CliError('no such torrent file: ' + link);
  }
  if (!stat.isFile()) throw new CliError('not a torrent file: ' + link);
  return { kind: 'torrent', link: file, path: file };
}

// A name from a link or a torrent made safe as a single file name: no folder
// separators, no control characters, not "." or "..", at most 255 bytes.
function safeName(name) {
  let clean = String(name || '').replace(/[\/\x00-\x1f\x7f]/g, '_').trim();
  if (clean === '.' || clean === '..') clean = '';
  while (utf8Length(clean) > MAX_FIELD_BYTES) clean = clean.slice(0, -1);
  return clean;
}

// Checks a name the user gave with --name.
function checkName(name) {
  if (!name || name === '.' || name === '..' || /[\/\x00]/.test(name)) {
    throw new CliError('not a usable file name: ' + JSON.stringify(name));
  }
  if (utf8Length(name) > MAX_FIELD_BYTES) throw new CliError('file name longer than ' + MAX_FIELD_BYTES + ' bytes');
  return name;
}

function parseLink(text) {
  const link = String(text).trim();
  if (!link) throw unsupported(JSON.stringify(text), 'empty');
  const lower = link.toLowerCase();
  if (lower.startsWith('magnet:?')) return parseMagnet(link);
  if (lower.startsWith('ed2k://')) return parseEd2k(link);
  if (lower.startsWith('veltro://')) {
    if (utf8Length(link) > 2048) throw unsupported(link, 'too long');
    return { kind: 'veltro', link: link };
  }
  if (/^[a-z][a-z0-9+.-]*:\/\//i.test(link)) return parseUrl(link);
  if (/\.torrent$/i.test(link) || fs.existsSync(link)) return parseTorrentFile(link);
  throw unsupported(link);
}

module.exports = { parseLink, parseUrl, safeName, checkName, MAX_FIELD_BYTES };
