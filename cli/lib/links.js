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

// What the kernel and the engine take whole, in UTF-8 bytes.  The kernel
// refuses longer texts ("<what> longer than <N> bytes is refused", no task);
// veltro-dl refuses them first, with the same words, before anything is
// stored.
const MAX_URL_BYTES = 4095; // URLs and ed2k links
const MAX_PATH_BYTES = 255; // save folders and torrent files
// The kernel takes file names up to 255 bytes, but the engine shortens a name
// over 235 bytes (so that "<name>.vdpart.state" fits in 255), and veltro-dl
// must know the name the file gets.
const MAX_NAME_BYTES = 235;
// The kernel decodes private links of up to this many bytes.
const MAX_PRIVATE_LINK_BYTES = 2082;

function refusal(what, limit) {
  return what + ' longer than ' + limit + ' bytes is refused';
}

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
  if (utf8Length(link) > MAX_URL_BYTES) throw unsupported(link, refusal('url', MAX_URL_BYTES));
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
  if (utf8Length(link) > MAX_URL_BYTES) throw unsupported(link, refusal('ed2k link', MAX_URL_BYTES));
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

// What the engine turns into "_" in a file name: folder separators, C0 and
// C1 controls, DEL, bidirectional marks and overrides, and halves of
// surrogate pairs (bytes that are not UTF-8).
const UNWANTED_SOURCE = '[/\\x00-\\x1f\\x7f-\\x9f\\u061c\\u200e\\u200f\\u202a-\\u202e\\u2066-\\u2069]' +
  '|[\\ud800-\\udbff](?![\\udc00-\\udfff])|(?<![\\ud800-\\udbff])[\\udc00-\\udfff]';
const UNWANTED = new RegExp(UNWANTED_SOURCE);
const UNWANTED_ALL = new RegExp(UNWANTED_SOURCE, 'g');

// `text` cut to at most `bytes` UTF-8 bytes, never inside a character.
function cutToBytes(text, bytes) {
  let cut = text;
  while (utf8Length(cut) > bytes) cut = Array.from(cut).slice(0, -1).join('');
  return cut;
}

// A name from a link or a torrent made safe as a single file name, as the
// engine makes it: unwanted characters become "_", "." and ".." are no
// name, and a name over MAX_NAME_BYTES keeps its extension (up to 32 bytes)
// and loses the end of its stem.  The result is a name the engine keeps as
// it is.
function safeName(name) {
  const clean = String(name || '').replace(UNWANTED_ALL, '_').trim();
  if (clean === '.' || clean === '..') return '';
  if (utf8Length(clean) <= MAX_NAME_BYTES) return clean;
  const dot = clean.lastIndexOf('.');
  const extension = dot > 0 && utf8Length(clean.slice(dot)) <= 32 ? clean.slice(dot) : '';
  const stem = clean.slice(0, clean.length - extension.length);
  return cutToBytes(stem, MAX_NAME_BYTES - utf8Length(extension)) + extension;
}

// Checks a name the user gave with --name: it must reach the disk as given.
function checkName(name) {
  if (!name || name === '.' || name === '..' || UNWANTED.test(name)) {
    throw new CliError('not a usable file name: ' + JSON.stringify(name));
  }
  if (utf8Length(name) > MAX_NAME_BYTES) {
    throw new CliError(refusal('file name', MAX_NAME_BYTES) + ' (the engine keeps 20 bytes for the partial file\'s suffix)');
  }
  return name;
}

function parseLink(text) {
  const link = String(text).trim();
  if (!link) throw unsupported(JSON.stringify(text), 'empty');
  const lower = link.toLowerCase();
  if (lower.startsWith('magnet:?')) return parseMagnet(link);
  if (lower.startsWith('ed2k://')) return parseEd2k(link);
  if (lower.startsWith('veltro://')) {
    if (utf8Length(link) > MAX_PRIVATE_LINK_BYTES) throw unsupported(link, refusal('private link', MAX_PRIVATE_LINK_BYTES));
    return { kind: 'veltro', link: link };
  }
  if (/^[a-z][a-z0-9+.-]*:\/\//i.test(link)) return parseUrl(link);
  if (/\.torrent$/i.test(link) || fs.existsSync(link)) return parseTorrentFile(link);
  throw unsupported(link);
}

module.exports = { parseLink, parseUrl, safeName, checkName, refusal, MAX_PATH_BYTES };
