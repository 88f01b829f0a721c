// QVGetTorrentInfo: a torrent file's title, info hash and file list for the
// kernel's torrent description and file selection.  Any thread.
#include "torrent_description.h"

#include <libtorrent/torrent_info.hpp>

#include <algorithm>
#include <cstring>
#include <string>

#include "text/utf8_prefix.h"
#include "torrent_loader.h"

namespace lt = libtorrent;

namespace veltro_engine {

namespace {

// Capacity must be at least 1, since the limit passed is capacity - 1 and that leaves room for the
// NUL. A character that would cross the limit is dropped whole: with capacity 4 and text "abé" (4
// bytes), the limit is 3, so "é" would straddle it and only "ab" plus the NUL is written.
void CopyText(char* out, size_t capacity, const std::string& text) {
  // Cut at a whole UTF-8 character so the field stays valid text.
  const size_t length = qv::text::utf8_prefix_length(text.data(), text.size(), capacity - 1);
  std::memcpy(out, text.data(), length);
  out[length] = '\0';
}

}  // namespace

// A file's position in this vector is the engine's file index. Its element is libtorrent's own
// index, which counts the padding files.
std::vector<lt::file_index_t> VisibleFiles(const lt::torrent_info& info) {
  std::vector<lt::file_index_t> visible;
  const lt::file_storage& files = info.files();
  for (const lt::file_index_t file : files.file_range()) {
    if (!files.pad_file_at(file)) visible.push_back(file);
  }
  return visible;
}

// Header fields are filled before the capacity check. A caller with too small a buffer, even a
// capacity of 0, still learns fileCount and can retry with enough entries.
int DescribeTorrent(const lt::torrent_info& torrent, TAG_TORRENT_INFO* info, uint32_t entryCapacity) {
  const lt::file_storage& files = torrent.files();
  const std::vector<lt::file_index_t> visible = VisibleFiles(torrent);
  const uint32_t count = static_cast<uint32_t>(visible.size());
  info->fileCount = count;
  // A single-file torrent names its file directly, without a folder.
  info->isSingleFile =
      count == 1 && files.file_path(visible[0]).find('/') == std::string::npos ? 1 : 0;
  CopyText(info->title, sizeof info->title, torrent.name());
  // Preferring v1 keeps the reported hash the same one the resume store names its files by. A
  // v2-only torrent reports whatever get_best returns.
  const lt::sha1_hash hash = torrent.info_hashes().has_v1() ? torrent.info_hashes().v1
                                                            : torrent.info_hashes().get_best();
  std::memcpy(info->infoHash, hash.data(), sizeof info->infoHash);
  if (count > entryCapacity) return QV_ERR_BUFFER_TOO_SMALL;

  for (uint32_t i = 0; i < count; ++i) {
    TAG_TORRENT_FILE_ENTRY& entry = info->entries[i];
    const lt::file_index_t file = visible[i];
    // Both indexes are the visible position, not libtorrent's index. With libtorrent files 0, pad
    // 1 and 2, entry 1 describes file 2.
    entry.fileIndex = i;
    entry.realIndex = i;
    CopyText(entry.fileName, sizeof entry.fileName, std::string(files.file_name(file)));
    CopyText(entry.filePath, sizeof entry.filePath, files.file_path(file));
    entry.fileSize = static_cast<uint64_t>(files.file_size(file));
  }
  return QV_OK;
}

}  // namespace veltro_engine

extern "C" QV_API int QVGetTorrentInfo(const char* path, uint32_t length, TAG_TORRENT_INFO* info,
                                       uint32_t entryCapacity) {
  if (path == nullptr || info == nullptr) return QV_ERR_INVALID_PARAM;
  // A null entry array is accepted only with capacity 0. Then the call returns
  // QV_ERR_BUFFER_TOO_SMALL, or QV_OK for a torrent with no visible files.
  if (entryCapacity > 0 && info->entries == nullptr) return QV_ERR_INVALID_PARAM;
  std::shared_ptr<const lt::torrent_info> torrent;
  // The path is taken as exactly `length` bytes and need not be NUL-terminated.
  const int status = veltro_engine::LoadTorrentFile(std::string(path, length), &torrent);
  if (status != QV_OK) return status;
  return veltro_engine::DescribeTorrent(*torrent, info, entryCapacity);
}
