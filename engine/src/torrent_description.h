// The torrent description record of QVGetTorrentInfo (TAG_TORRENT_INFO),
// built from a parsed torrent.  Pure; any thread.
#pragma once

#include <libtorrent/file_storage.hpp>
#include <libtorrent/fwd.hpp>

#include <cstdint>
#include <vector>

#include "qv_veltro_sdk.h"

namespace veltro_engine {

// The non-padding files of `info`, in order: the files the engine's file
// indexes count (aligned torrents hold padding files between real ones).
std::vector<libtorrent::file_index_t> VisibleFiles(const libtorrent::torrent_info& info);

// Fills title, info hash, file count and the single-file flag of `record`,
// and, when the torrent's files fit in `entryCapacity`, one entry per file
// in record->entries (QV_OK); otherwise QV_ERR_BUFFER_TOO_SMALL.  Texts are
// cut at a whole UTF-8 character and always NUL-terminated.
int DescribeTorrent(const libtorrent::torrent_info& torrent, TAG_TORRENT_INFO* record,
                    uint32_t entryCapacity);

}  // namespace veltro_engine
