// One torrent or magnet task's libtorrent state: how to add it, its handle
// once added, the wanted files, and the progress snapshot that per-file
// queries are answered from.  Owned by its Task; engine thread only.
#pragma once

#include <libtorrent/add_torrent_params.hpp>
#include <libtorrent/torrent_handle.hpp>
#include <libtorrent/torrent_info.hpp>
#include <libtorrent/torrent_status.hpp>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace veltro_engine {

// The torrent's state and every file's progress, taken together in one
// round trip to libtorrent, so a query of each of n files costs O(n) in all
// rather than O(n) each.
struct TorrentProgress {
  bool taken = false;
  std::chrono::steady_clock::time_point when;
  libtorrent::torrent_status status;
  std::vector<int64_t> fileBytes;  // per libtorrent file, whole pieces only
};

class TorrentTask {
 public:
  bool isMagnet = false;
  libtorrent::add_torrent_params params;            // save path, torrent or magnet
  std::shared_ptr<const libtorrent::torrent_info> info;  // null for a magnet until fetched
  // The torrent's real files in order, without the padding files that
  // aligned torrents hold: the engine's file indexes count these.
  std::vector<libtorrent::file_index_t> visibleFiles;
  std::vector<libtorrent::download_priority_t> priorities;  // one per libtorrent file
  libtorrent::torrent_handle handle;                // valid once started
  bool stopped = false;
  bool metadataSaved = false;                       // magnet: torrent file written
  // save_resume_data requests whose answer alert has not arrived yet.
  int pendingResumeSaves = 0;
  int32_t errorCode = 0;
  std::string torrentDirectory;                     // magnet: where the torrent file goes
  std::string torrentName;
  TorrentProgress progress;
};

}  // namespace veltro_engine
