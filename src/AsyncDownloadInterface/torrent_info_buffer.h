// TorrentInfoBuffer: a torrent description record (TAG_TORRENT_INFO) together
// with the file-entry array it points to, and the helpers that read one from
// the engine and turn it into what the kernel needs.
//
// A buffer is owned by whoever made it (a download command, or a script
// function on the loop thread) and is used by one thread at a time.  The
// record's entry pointer stays valid as long as the buffer lives and is not
// reserved again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "qv_veltro_sdk.h"

class TorrentInfoBuffer {
 public:
  TorrentInfoBuffer();
  TorrentInfoBuffer(const TorrentInfoBuffer&) = delete;
  TorrentInfoBuffer& operator=(const TorrentInfoBuffer&) = delete;

  // Zeroes the record and gives it room for `capacity` zeroed entries.
  void Reset(uint32_t capacity);

  // Gives room for `capacity` zeroed entries, keeping the rest of the record.
  void Reserve(uint32_t capacity);

  TAG_TORRENT_INFO* Record() { return &m_record; }
  const TAG_TORRENT_INFO& record() const { return m_record; }

  const TAG_TORRENT_FILE_ENTRY* Entries() const { return m_entries.data(); }

 private:
  TAG_TORRENT_INFO m_record;
  std::vector<TAG_TORRENT_FILE_ENTRY> m_entries;
};

// The entries of `record` the engine filled: its file count, but never more
// than the record's buffer holds.
uint32_t FilledEntryCount(const TAG_TORRENT_INFO& record);

// Describes the torrent at `path`: one call with room for one entry, and a
// second with room for every file when the engine answers that they do not
// fit.  Returns 0 on success, otherwise the engine's status.
int ReadTorrentDescription(const std::string& path, TorrentInfoBuffer* buffer);

// Replaces each requested real index by the file index of the entry that
// holds it, in one forward pass: requests are expected in the entries'
// ascending order; a request that matches no entry at its turn stays as it is.
void TranslateRealIndexes(const TAG_TORRENT_FILE_ENTRY* entries, uint32_t entryCount,
                          std::vector<uint32_t>* requests);

// The torrent's title: its name, or when it has none, the first file's name
// without its extension (the part from the last "." on; a name whose only
// "." leads it is kept whole).
std::string TorrentTitle(const TAG_TORRENT_INFO& record);

// The info hash as 40 upper-case hex digits; empty when the engine left it
// all zero.
std::string TorrentInfoId(const TAG_TORRENT_INFO& record);

// The single-file answer for a torrent record: false exactly when the engine
// described more than one file, so an unreadable torrent counts as single.
bool IsSingleFileTorrent(const TAG_TORRENT_INFO& record);
