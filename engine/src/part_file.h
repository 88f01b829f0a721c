// The partial file of one URL download ("<name>.vdpart") with its state
// record ("<name>.vdpart.state", see download_state.h).  One descriptor that
// every connection of the task writes through at its own offsets (pwrite);
// the record of written ranges grows only after pwrite returned.
//
// A partial file is created with O_CREAT|O_EXCL|O_NOFOLLOW, or taken over
// only when it is a plain file with one link whose state record names the
// same URL; either way it is held with an exclusive lock (flock) while the
// task writes it, so a second task for the same path fails with
// QV_ERR_FILE_IN_USE.  The finished file gets its final name with
// renameat2(RENAME_NOREPLACE): a file of that name is never replaced.
//
// A deleted task removes its partial file and record only when they are
// its own (RemoveOwned): nobody holds the lock, and the caller recognises
// the file by its identity or its record.
//
// Owned by a URL job; engine thread only.  The lock goes with the object.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "download_state.h"
#include "write_stager.h"

namespace veltro_engine {

class WritebackWorker;

// Which file a partial file is (device and inode): a task recognises the
// file it held by these, whatever its name is now.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool operator==(const FileIdentity& other) const { return device == other.device && inode == other.inode; }
};

class PartFile {
 public:
  // Suffixes of the partial file and of its state record.
  static constexpr const char* kPartSuffix = ".vdpart";
  static constexpr const char* kStateSuffix = ".vdpart.state";

  // Opens or creates the partial file of `finalPath` for `url`.  QV_OK,
  // QV_ERR_FILE_EXISTS (a partial file this engine cannot vouch for),
  // QV_ERR_FILE_IN_USE (another task writes it) or a file error.
  // `writeback` (which must outlive the object) starts the writeback of
  // written pages; nullptr to start it on the calling thread.
  static int Open(const std::string& finalPath, const std::string& url, WritebackWorker* writeback,
                  std::unique_ptr<PartFile>* out);
  ~PartFile();
  PartFile(const PartFile&) = delete;
  PartFile& operator=(const PartFile&) = delete;

  // Takes `data` for `offset`: it is written at once or gathered with the
  // bytes that follow it into a larger page-aligned write (see
  // write_stager.h; `set_stage_size` says how much a connection gathers).
  // QV_OK or the file error of a write made now.
  int Write(uint64_t offset, const char* data, size_t length);
  void set_stage_size(size_t bytes) { m_stager.set_stage_size(bytes); }
  // Writes every gathered byte.  QV_OK or the file error.
  int Flush();
  // Empties the file and forgets its ranges and validators (the download
  // starts over).
  int Reset();
  DownloadState& state() { return m_state; }
  uint64_t BytesWritten() const { return m_state.done.Covered(); }
  // The bytes written and those gathered to be written: the download's
  // progress as its user sees it.
  uint64_t BytesTaken() const { return BytesWritten() + m_stager.WaitingBytes(); }
  // Every byte of the file is written (gathered bytes do not count).
  bool Complete() const;

  // Writes the gathered bytes, then the state record through a temporary
  // name and a rename; with `durable` the partial file and the record are
  // flushed to disk first.
  int SaveState(bool durable);
  // Writes the gathered bytes, flushes the file and gives it its final name; QV_ERR_FILE_EXISTS when
  // that name is taken (the partial file and its record stay).  The state
  // record is removed once the file is in place.
  int Commit();
  // Moves the partial file and its record to the names of `finalPath`
  // (never over existing files).
  int Rename(const std::string& finalPath);
  const FileIdentity& identity() const { return m_identity; }

  // Removes the partial file of `finalPath` and then its state record when
  // `mine` says they belong to the caller.  `mine` is asked with the
  // partial file's identity (nullptr when there is no partial file) and the
  // record (nullptr when there is none or it is not well formed).  It is not
  // asked, and nothing is removed, while another task holds the partial
  // file's lock or when its name holds anything but a plain file with one
  // link.  True when something was removed.
  using OwnerCheck = std::function<bool(const FileIdentity* part, const DownloadState* record)>;
  static bool RemoveOwned(const std::string& finalPath, const OwnerCheck& mine);

 private:
  PartFile(int fd, const std::string& finalPath, WritebackWorker* writeback);
  // Writes all of `data` at `offset` now and records the range.
  int WriteNow(uint64_t offset, const char* data, size_t length);

  int m_fd;
  WritebackWorker* m_writeback;
  FileIdentity m_identity;
  std::string m_finalPath;
  uint64_t m_unflushed = 0;  // bytes written since writeback was last started
  DownloadState m_state;
  WriteStager m_stager;
};

// The partial file's and the state record's paths for a final path.
std::string PartPathFor(const std::string& finalPath);
std::string StatePathFor(const std::string& finalPath);

}  // namespace veltro_engine
