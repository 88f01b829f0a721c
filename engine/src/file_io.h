// Small whole-file helpers of the engine, and torrent file loading.  Any
// thread.
#pragma once

#include <memory>
#include <string>

namespace libtorrent {
class torrent_info;
}

namespace veltro_engine {

// QV_OK, or QV_ERR_TORRENT_UNREADABLE when the file cannot be read or is
// larger than `limit` bytes.
int ReadWholeFile(const std::string& path, size_t limit, std::string* contents);
// Writes `path` + ".tmp" and renames it over `path`, so a reader never sees
// half a file.  QV_OK or the file error.
int WriteFileAtomically(const std::string& path, const std::string& contents);
// Reads and parses a torrent file: QV_OK, QV_ERR_TORRENT_UNREADABLE or
// QV_ERR_TORRENT_INVALID.
int LoadTorrentFile(const std::string& path, std::shared_ptr<const libtorrent::torrent_info>* info);

}  // namespace veltro_engine
