/*
 * Whole-file reads and writes for the engine. ReadWholeFile reads through stdio, while
 * ReadRegularFile uses a raw descriptor that refuses links, pipes and non-regular files. Both stop
 * as soon as the data passes the byte limit. Every write goes through WriteTemporary, which
 * creates a fresh sibling file, fills it and optionally syncs it. WriteFileAtomically then renames
 * that file over the target, while WriteNewFileAtomically moves it only when no file exists there,
 * through RenameNoReplace. Once the temporary exists, any later failure unlinks it, so no stray
 * file is left beside the target.
 */
#include "file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "qv_veltro_sdk.h"
#include "transfer_errors.h"

namespace veltro_engine {

// Reads in 64 KiB chunks and stops as soon as the text grows past limit, so it holds at most limit
// plus one chunk. For example, with a 100 KiB limit, a 1 MiB file stops at 128 KiB and returns the
// error. On failure, contents may still hold the bytes already read.
int ReadWholeFile(const std::string& path, size_t limit, std::string* contents) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return QV_ERR_TORRENT_UNREADABLE;
  contents->clear();
  char buffer[64 * 1024];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    contents->append(buffer, n);
    if (contents->size() > limit) break;
  }
  // A file of exactly limit bytes passes. A read error counts as failure even when some bytes
  // arrived.
  const bool failed = std::ferror(file) != 0 || contents->size() > limit;
  std::fclose(file);
  return failed ? QV_ERR_TORRENT_UNREADABLE : QV_OK;
}

namespace {

// Writes `contents` to a new temporary file beside `path` (a fresh name made
// with mkostemp, so no planted file or link is ever opened) and flushes it.
// On success *temporary names it.
int WriteTemporary(const std::string& path, const std::string& contents, bool durable,
                   std::string* temporary) {
  // mkostemp replaces the six X's with a unique suffix and creates the file exclusively. It needs
  // a writable buffer, hence &name[0].
  std::string name = path + ".XXXXXX";
  const int fd = ::mkostemp(&name[0], O_CLOEXEC);
  if (fd < 0) return ErrorForFileErrno(errno);
  ::fchmod(fd, 0644);
  size_t written = 0;
  int error = 0;
  // write may take fewer bytes than asked, so the loop resumes at the next unwritten byte and
  // retries on EINTR.
  while (written < contents.size()) {
    const ssize_t n = ::write(fd, contents.data() + written, contents.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = errno;
      break;
    }
    written += static_cast<size_t>(n);
  }
  // Syncs only when durable and nothing failed, so the data is on disk before the caller renames
  // it.
  if (error == 0 && durable && ::fdatasync(fd) != 0) error = errno;
  // close always runs, but its errno is kept only when no earlier step failed, so the first error
  // wins.
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) {
    ::unlink(name.c_str());
    return ErrorForFileErrno(error);
  }
  *temporary = name;
  return QV_OK;
}

}  // namespace

// rename replaces an existing path in one step, so a reader sees either the old file or the new
// one. On failure the temporary is removed.
int WriteFileAtomically(const std::string& path, const std::string& contents, bool durable) {
  std::string temporary;
  const int status = WriteTemporary(path, contents, durable, &temporary);
  if (status != QV_OK) return status;
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return ErrorForFileErrno(error);
  }
  return QV_OK;
}

// Always durable. When RenameNoReplace refuses, the temporary is unlinked, so a QV_ERR_FILE_EXISTS
// return leaves nothing new on disk.
int WriteNewFileAtomically(const std::string& path, const std::string& contents) {
  std::string temporary;
  const int status = WriteTemporary(path, contents, true, &temporary);
  if (status != QV_OK) return status;
  const int renamed = RenameNoReplace(temporary, path);
  if (renamed != QV_OK) ::unlink(temporary.c_str());
  return renamed;
}

int RenameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return QV_OK;
  int error = errno;
  if (error == EINVAL || error == ENOSYS) {
    // A file system without RENAME_NOREPLACE: a hard link also refuses an
    // existing name, then the old name goes.
    if (::link(from.c_str(), to.c_str()) == 0) {
      ::unlink(from.c_str());
      return QV_OK;
    }
    // The errno of link replaces the one from renameat2, so an EEXIST from link also maps to
    // QV_ERR_FILE_EXISTS.
    error = errno;
  }
  return error == EEXIST ? QV_ERR_FILE_EXISTS : ErrorForFileErrno(error);
}

bool ReadRegularFile(const std::string& path, size_t limit, std::string* contents) {
  // O_NOFOLLOW fails on a symlink in the last path component. O_NONBLOCK keeps open from waiting
  // on a FIFO that has no writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info;
  // The fstat size refuses an oversized file before any read. The check inside the loop catches a
  // file that grows while it is read.
  bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<uint64_t>(info.st_size) <= limit;
  contents->clear();
  char buffer[16 * 1024];
  while (ok) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // n == 0 is end of file and success. A negative n other than EINTR is failure.
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    contents->append(buffer, static_cast<size_t>(n));
    ok = contents->size() <= limit;
  }
  ::close(fd);
  return ok;
}

}  // namespace veltro_engine
