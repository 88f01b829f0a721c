// The .torrent file a magnet task saves: the info dictionary exactly as
// received (so the file has the link's info hash), with the link's trackers
// (tr=) as announce list and its web seeds (ws=) as url-list, so a torrent
// task made from the file finds the same sources.  It is written without
// ever replacing a file: created under a temporary name with
// O_EXCL|O_NOFOLLOW, flushed, and renamed into place with
// renameat2(RENAME_NOREPLACE).  Pure functions over their arguments and the
// file system; any thread.
#pragma once

#include <libtorrent/add_torrent_params.hpp>
#include <libtorrent/fwd.hpp>

#include <string>

namespace veltro_engine {

// The bencoded torrent file for `torrent`, fetched through the magnet link
// that `magnet` was parsed from.
std::string MagnetTorrentFile(const libtorrent::torrent_info& torrent,
                              const libtorrent::add_torrent_params& magnet);

// Writes `contents` as `folder`/`name` (`name` alone when `folder` is
// empty).  QV_OK; also when that is a plain file holding exactly `contents`
// already (the engine's own earlier copy).  QV_ERR_FILE_EXISTS when another
// file, a link or a folder has the name: it is left as it is.  Otherwise the
// file error; no temporary file is left behind.
int SaveNewTorrentFile(const std::string& folder, const std::string& name, const std::string& contents);

}  // namespace veltro_engine
