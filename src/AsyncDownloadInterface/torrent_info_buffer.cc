/*
 * Holds a torrent description record with its own entry array and fills it from the engine in at
 * most two calls, growing the array when the first call reports too little room. The other helpers
 * read a filled record: they clamp the file count to the buffer, map requested real indexes to
 * engine file indexes, and derive a title, a hex info id and whether the torrent has one file.
 */
#include "torrent_info_buffer.h"

#include <cstring>

#include "kernel/byte_text.h"
#include "qvdl_translate.h"

TorrentInfoBuffer::TorrentInfoBuffer() { Reset(0); }

void TorrentInfoBuffer::Reset(uint32_t capacity) {
  std::memset(&m_record, 0, sizeof(m_record));
  Reserve(capacity);
}

void TorrentInfoBuffer::Reserve(uint32_t capacity) {
  m_entries.assign(capacity, TAG_TORRENT_FILE_ENTRY{});
  m_record.entryCapacity = capacity;
  // A zero capacity gives a null entry pointer, which FilledEntryCount then reads as no entries.
  m_record.entries = capacity == 0 ? nullptr : m_entries.data();
}

uint32_t FilledEntryCount(const TAG_TORRENT_INFO& record) {
  if (record.entries == nullptr) return 0;
  // Clamped because the file count can exceed the array: after a too-small answer, 5 files with
  // capacity 1 gives 1.
  return record.fileCount < record.entryCapacity ? record.fileCount : record.entryCapacity;
}

int ReadTorrentDescription(const std::string& path, TorrentInfoBuffer* buffer) {
  buffer->Reset(1);
  int status = QVGetTorrentInfo(path.c_str(), static_cast<uint32_t>(path.size()),
                                buffer->Record(), 1);
  if (status == kEngineOk) return 0;
  if (status != QV_ERR_BUFFER_TOO_SMALL) return status;
  // Reserve keeps the record's other fields, so the file count from the first call sizes the
  // second: 12 files gives 12 entries.
  uint32_t count = buffer->record().fileCount;
  buffer->Reserve(count);
  status = QVGetTorrentInfo(path.c_str(), static_cast<uint32_t>(path.size()),
                            buffer->Record(), count);
  return status == kEngineOk ? 0 : status;
}

void TranslateRealIndexes(const TAG_TORRENT_FILE_ENTRY* entries, uint32_t entryCount,
                          std::vector<uint32_t>* requests) {
  size_t cursor = 0;
  // Both walk forward once: requests {5, 2} against real indexes 1, 2, 5 match 5 at the third
  // entry, and 2 then finds no later entry and stays 2.
  for (uint32_t i = 0; i < entryCount && cursor < requests->size(); ++i) {
    if ((*requests)[cursor] == entries[i].realIndex) {
      (*requests)[cursor] = entries[i].fileIndex;
      ++cursor;
    }
  }
}

namespace {

std::string FixedText(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

}  // namespace

std::string TorrentTitle(const TAG_TORRENT_INFO& record) {
  std::string title = FixedText(record.title, sizeof(record.title));
  if (!title.empty() || FilledEntryCount(record) == 0) return title;
  std::string name = FixedText(record.entries[0].fileName, sizeof(record.entries[0].fileName));
  size_t dot = name.rfind('.');
  // ".hidden" has its dot at 0 and is kept whole; "a.b.mkv" gives "a.b".
  if (dot == std::string::npos || dot == 0) return name;
  return name.substr(0, dot);
}

std::string TorrentInfoId(const TAG_TORRENT_INFO& record) {
  for (unsigned char byte : record.infoHash) {
    if (byte != 0) return ByteToHexString(record.infoHash, sizeof(record.infoHash));
  }
  return std::string();
}

bool IsSingleFileTorrent(const TAG_TORRENT_INFO& record) {
  // A record the engine could not fill stays zeroed and counts as single.
  return record.fileCount <= 1;
}
