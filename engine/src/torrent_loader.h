// Turning .torrent bytes into libtorrent's torrent description, within the
// bounds a hostile file must not exceed: the file is at most
// kMaxTorrentFileBytes, its bencoding at most kMaxTorrentTokens items and
// kMaxTorrentDepth levels deep, it holds at most kMaxTorrentFiles files, and
// every name in it passes CheckTorrentNames (torrent_paths.h).  The returned
// description is immutable and shared; it lives as long as its last owner.
// Any thread.
#pragma once

#include <libtorrent/fwd.hpp>

#include <cstddef>
#include <memory>
#include <string>

namespace veltro_engine {

constexpr size_t kMaxTorrentFileBytes = 64u << 20;
constexpr int kMaxTorrentTokens = 2000000;
constexpr int kMaxTorrentDepth = 100;
// A desktop torrent with more files than this is refused: each file costs
// the kernel a 784-byte description entry and a per-file detail record on
// every progress query.
constexpr int kMaxTorrentFiles = 100000;

// QV_OK, or QV_ERR_TORRENT_INVALID when `bytes` is not an acceptable torrent.
int ParseTorrent(const char* bytes, size_t length, std::shared_ptr<const libtorrent::torrent_info>* info);

// Reads and parses the torrent file at `path`: QV_OK,
// QV_ERR_TORRENT_UNREADABLE (missing, unreadable or too large) or
// QV_ERR_TORRENT_INVALID.
int LoadTorrentFile(const std::string& path, std::shared_ptr<const libtorrent::torrent_info>* info);

}  // namespace veltro_engine
