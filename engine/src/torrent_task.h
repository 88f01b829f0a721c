// One torrent or magnet task's libtorrent state: how to add it, its handle
// once added, and the wanted files.  Owned by its Task; engine thread only.
#pragma once

#include <libtorrent/add_torrent_params.hpp>
#include <libtorrent/torrent_handle.hpp>
#include <libtorrent/torrent_info.hpp>

#include <memory>
#include <string>
#include <vector>

namespace veltro_engine {

class TorrentTask {
 public:
  bool isMagnet = false;
  libtorrent::add_torrent_params params;            // save path, torrent or magnet
  std::shared_ptr<const libtorrent::torrent_info> info;  // null for a magnet until fetched
  std::vector<libtorrent::download_priority_t> priorities;  // one per file
  libtorrent::torrent_handle handle;                // valid once started
  bool stopped = false;
  bool metadataSaved = false;                       // magnet: torrent file written
  int32_t errorCode = 0;
  std::string torrentDirectory;                     // magnet: where the torrent file goes
  std::string torrentName;
};

}  // namespace veltro_engine
