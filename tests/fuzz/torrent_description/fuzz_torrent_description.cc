// ParseTorrent and DescribeTorrent on any bytes: no crash, leak or undefined
// behaviour; an accepted torrent is described in full once the buffer is
// big enough, every text field is NUL-terminated, and no described path is
// absolute or climbs out of the save folder.
#include <libtorrent/torrent_info.hpp>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "qv_veltro_sdk.h"
#include "torrent_description.h"
#include "torrent_loader.h"

namespace {

bool Terminated(const char* field, size_t size) { return std::memchr(field, '\0', size) != nullptr; }

bool LeavesTheFolder(const std::string& path) {
  if (path.empty() || path[0] == '/') return !path.empty();
  size_t begin = 0;
  for (;;) {
    const size_t slash = path.find('/', begin);
    if (path.compare(begin, slash == std::string::npos ? std::string::npos : slash - begin, "..") == 0) return true;
    if (slash == std::string::npos) return false;
    begin = slash + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::shared_ptr<const libtorrent::torrent_info> torrent;
  if (veltro_engine::ParseTorrent(reinterpret_cast<const char*>(data), size, &torrent) != QV_OK) return 0;
  if (!torrent) std::abort();

  TAG_TORRENT_INFO record{};
  const int first = veltro_engine::DescribeTorrent(*torrent, &record, 0);
  if (first != (record.fileCount > 0 ? QV_ERR_BUFFER_TOO_SMALL : QV_OK)) std::abort();
  if (record.fileCount > static_cast<uint32_t>(veltro_engine::kMaxTorrentFiles)) std::abort();
  std::vector<TAG_TORRENT_FILE_ENTRY> entries(record.fileCount);
  record.entries = entries.data();
  record.entryCapacity = record.fileCount;
  if (veltro_engine::DescribeTorrent(*torrent, &record, record.fileCount) != QV_OK) std::abort();
  if (!Terminated(record.title, sizeof record.title)) std::abort();
  for (const TAG_TORRENT_FILE_ENTRY& entry : entries) {
    if (!Terminated(entry.fileName, sizeof entry.fileName)) std::abort();
    if (!Terminated(entry.filePath, sizeof entry.filePath)) std::abort();
    if (LeavesTheFolder(entry.filePath)) std::abort();
  }
  return 0;
}
