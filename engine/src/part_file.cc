#include "part_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "file_io.h"
#include "qv_veltro_sdk.h"
#include "transfer_errors.h"
#include "writeback_worker.h"

namespace veltro_engine {

namespace {
constexpr size_t kStateLimit = 4u << 20;
// Every this many bytes written, the kernel is asked to start writing the
// file out, so the flush before the final rename finds little left to do.
constexpr uint64_t kWritebackStep = 32u << 20;
}

std::string PartPathFor(const std::string& finalPath) { return finalPath + PartFile::kPartSuffix; }
std::string StatePathFor(const std::string& finalPath) { return finalPath + PartFile::kStateSuffix; }

PartFile::PartFile(int fd, const std::string& finalPath, WritebackWorker* writeback)
    : m_fd(fd),
      m_writeback(writeback),
      m_finalPath(finalPath),
      m_stager([this](uint64_t offset, const char* data, size_t length) { return WriteNow(offset, data, length); }) {
  struct stat info;
  if (::fstat(fd, &info) == 0) m_identity = FileIdentity{info.st_dev, info.st_ino};
}

PartFile::~PartFile() {
  if (m_writeback != nullptr) m_writeback->Drain(m_fd);
  ::close(m_fd);
}

int PartFile::Open(const std::string& finalPath, const std::string& url, WritebackWorker* writeback,
                   std::unique_ptr<PartFile>* out) {
  const std::string partPath = PartPathFor(finalPath);
  const int flags = O_RDWR | O_NOFOLLOW | O_CLOEXEC;
  int fd = ::open(partPath.c_str(), flags | O_CREAT | O_EXCL, 0644);
  if (fd >= 0) {
    // Ours from the first byte: the lock cannot be taken by anyone else yet,
    // and the record names the URL before anything is written.
    ::flock(fd, LOCK_EX | LOCK_NB);
    std::unique_ptr<PartFile> part(new PartFile(fd, finalPath, writeback));
    part->m_state.url = url;
    const int saved = part->SaveState(false);
    if (saved != QV_OK) {
      part.reset();
      ::unlink(partPath.c_str());
      return saved;
    }
    *out = std::move(part);
    return QV_OK;
  }
  if (errno != EEXIST) return ErrorForFileErrno(errno);
  // Something has the partial file's name.  It is taken over only when it
  // is a plain file with a single link, nobody writes it, and its state
  // record names this URL; a link is never followed (O_NOFOLLOW gives ELOOP).
  fd = ::open(partPath.c_str(), flags | O_NONBLOCK);
  if (fd < 0) return errno == ENOENT ? ErrorForFileErrno(errno) : QV_ERR_FILE_EXISTS;
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1) {
    ::close(fd);
    return QV_ERR_FILE_EXISTS;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return QV_ERR_FILE_IN_USE;
  }
  std::string text;
  DownloadState state;
  if (!ReadRegularFile(StatePathFor(finalPath), kStateLimit, &text) || !ParseDownloadState(text, &state) ||
      state.url != url) {
    ::close(fd);
    return QV_ERR_FILE_EXISTS;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // Ranges past the file's end were never written (the file was cut short
  // after the record was saved): forget them.
  const uint64_t size = static_cast<uint64_t>(info.st_size);
  RangeMap kept;
  for (const auto& range : state.done.ranges()) {
    if (range.first < size) kept.Add(range.first, range.second < size ? range.second : size);
  }
  state.done = kept;
  std::unique_ptr<PartFile> part(new PartFile(fd, finalPath, writeback));
  part->m_state = std::move(state);
  *out = std::move(part);
  return QV_OK;
}

int PartFile::Write(uint64_t offset, const char* data, size_t length) {
  return m_stager.Add(offset, data, length);
}

int PartFile::Flush() { return m_stager.Flush(); }

int PartFile::WriteNow(uint64_t offset, const char* data, size_t length) {
  size_t written = 0;
  while (written < length) {
    const ssize_t n = ::pwrite(m_fd, data + written, length - written, static_cast<off_t>(offset + written));
    if (n < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      m_state.done.Add(offset, offset + written);
      return ErrorForFileErrno(error);
    }
    written += static_cast<size_t>(n);
  }
  m_state.done.Add(offset, offset + written);
  m_unflushed += written;
  if (m_unflushed >= kWritebackStep) {
    m_unflushed = 0;
    if (m_writeback != nullptr) {
      m_writeback->Request(m_fd);
    } else {
      ::sync_file_range(m_fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    }
  }
  return QV_OK;
}

int PartFile::Reset() {
  m_stager.Discard();
  if (::ftruncate(m_fd, 0) != 0) return ErrorForFileErrno(errno);
  const std::string url = m_state.url;
  m_state = DownloadState();
  m_state.url = url;
  return SaveState(false);
}

bool PartFile::Complete() const {
  return m_state.total >= 0 && m_state.done.Covers(0, static_cast<uint64_t>(m_state.total));
}

int PartFile::SaveState(bool durable) {
  const int flushed = Flush();
  if (flushed != QV_OK) return flushed;
  if (durable && ::fdatasync(m_fd) != 0 && errno != EINVAL) return ErrorForFileErrno(errno);
  const std::string path = StatePathFor(m_finalPath);
  // The record being replaced stays referenced across the rename, so its
  // blocks are freed where the reference goes: on the writeback thread.  An
  // O_PATH descriptor only names the file: whatever has the record's name
  // is neither opened nor read, and a link is not followed.
  const int replaced = m_writeback != nullptr ? ::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC) : -1;
  const int status = WriteFileAtomically(path, FormatDownloadState(m_state), durable);
  if (replaced >= 0) m_writeback->CloseLater(replaced);
  return status;
}

int PartFile::Commit() {
  const int flushed = Flush();
  if (flushed != QV_OK) return flushed;
  if (::fdatasync(m_fd) != 0 && errno != EINVAL) return ErrorForFileErrno(errno);
  const int status = RenameNoReplace(PartPathFor(m_finalPath), m_finalPath);
  if (status != QV_OK) {
    SaveState(true);
    return status;
  }
  ::unlink(StatePathFor(m_finalPath).c_str());
  return QV_OK;
}

int PartFile::Rename(const std::string& finalPath) {
  const int status = RenameNoReplace(PartPathFor(m_finalPath), PartPathFor(finalPath));
  if (status != QV_OK) return status;
  const std::string oldState = StatePathFor(m_finalPath);
  m_finalPath = finalPath;
  ::unlink(oldState.c_str());
  return SaveState(false);
}

bool PartFile::RemoveOwned(const std::string& finalPath, const OwnerCheck& mine) {
  const std::string partPath = PartPathFor(finalPath);
  const std::string statePath = StatePathFor(finalPath);
  std::string text;
  DownloadState record;
  const bool hasRecord = ReadRegularFile(statePath, kStateLimit, &text) && ParseDownloadState(text, &record);
  const int fd = ::open(partPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // No partial file (or a link at its name, which stays): a record left
    // alone goes when it is the caller's.
    if (errno != ENOENT || !hasRecord || !mine(nullptr, &record)) return false;
    return ::unlink(statePath.c_str()) == 0;
  }
  bool removed = false;
  struct stat info;
  // The lock, held until the names are gone, keeps any other task of any
  // process from taking the file over meanwhile.
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 1 &&
      ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    const FileIdentity identity{info.st_dev, info.st_ino};
    if (mine(&identity, hasRecord ? &record : nullptr)) {
      // The partial file first: a record without its file is replaced by
      // the next download, a file without its record would block its name.
      removed = ::unlink(partPath.c_str()) == 0;
      if (removed) ::unlink(statePath.c_str());
    }
  }
  ::close(fd);
  return removed;
}

}  // namespace veltro_engine
