// Small whole-file helpers of the engine.  Any thread.
#pragma once

#include <string>

namespace veltro_engine {

// QV_OK, or QV_ERR_TORRENT_UNREADABLE when the file cannot be read or is
// larger than `limit` bytes.
int ReadWholeFile(const std::string& path, size_t limit, std::string* contents);
// Writes `path` + ".tmp" and renames it over `path`, so a reader never sees
// half a file.  QV_OK or the file error.
int WriteFileAtomically(const std::string& path, const std::string& contents);

}  // namespace veltro_engine
