// Small whole-file helpers of the engine (reads, writes through a temporary
// name, renames that never replace).  Any thread.
#pragma once

#include <string>

namespace veltro_engine {

// QV_OK, or QV_ERR_TORRENT_UNREADABLE when the file cannot be read or is
// larger than `limit` bytes.
int ReadWholeFile(const std::string& path, size_t limit, std::string* contents);
// Writes a new temporary file beside `path` (never an existing one, never
// through a link) and renames it over `path`, so a reader never sees half a
// file.  With `durable` the data is on disk before the rename.  QV_OK or the
// file error.
int WriteFileAtomically(const std::string& path, const std::string& contents, bool durable = true);
// The same for a file that must not replace anything: QV_ERR_FILE_EXISTS
// when `path` exists (it is left as it was).
int WriteNewFileAtomically(const std::string& path, const std::string& contents);
// rename(2) that never replaces `to`: QV_OK, QV_ERR_FILE_EXISTS or the file
// error.  Uses renameat2(RENAME_NOREPLACE), or link and unlink where the
// file system lacks it.
int RenameNoReplace(const std::string& from, const std::string& to);
// Reads a plain file of at most `limit` bytes without following a link or
// blocking on a pipe; false otherwise.
bool ReadRegularFile(const std::string& path, size_t limit, std::string* contents);

}  // namespace veltro_engine
