#include "torrent_loader.h"

#include <libtorrent/bdecode.hpp>
#include <libtorrent/torrent_info.hpp>

#include <exception>

#include "file_io.h"
#include "qv_veltro_sdk.h"
#include "torrent_paths.h"

namespace lt = libtorrent;

namespace veltro_engine {

int ParseTorrent(const char* bytes, size_t length, std::shared_ptr<const lt::torrent_info>* info) {
  if (length > kMaxTorrentFileBytes) return QV_ERR_TORRENT_INVALID;
  lt::error_code error;
  int errorPosition = 0;
  const lt::bdecode_node root =
      lt::bdecode(lt::span<const char>(bytes, static_cast<std::ptrdiff_t>(length)), error,
                  &errorPosition, kMaxTorrentDepth, kMaxTorrentTokens);
  if (error || root.type() != lt::bdecode_node::dict_t) return QV_ERR_TORRENT_INVALID;
  // Names and the file count are checked on the raw dictionary, before
  // libtorrent builds (and quietly repairs) its file list.
  if (CheckTorrentNames(root.dict_find_dict("info"), kMaxTorrentFiles) != QV_OK) {
    return QV_ERR_TORRENT_INVALID;
  }
  std::shared_ptr<lt::torrent_info> parsed;
  try {
    parsed = std::make_shared<lt::torrent_info>(root, error);
  } catch (const std::exception&) {
    // The error_code form reports through `error`; an allocation failure on
    // a huge description is still only a refused torrent.
    return QV_ERR_TORRENT_INVALID;
  }
  if (error || parsed->num_files() > kMaxTorrentFiles) return QV_ERR_TORRENT_INVALID;
  *info = std::move(parsed);
  return QV_OK;
}

int LoadTorrentFile(const std::string& path, std::shared_ptr<const lt::torrent_info>* info) {
  std::string contents;
  const int status = ReadWholeFile(path, kMaxTorrentFileBytes, &contents);
  if (status != QV_OK) return status;
  return ParseTorrent(contents.data(), contents.size(), info);
}

}  // namespace veltro_engine
