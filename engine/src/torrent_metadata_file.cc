/*
 * Turns a torrent whose metadata came through a magnet link back into .torrent bytes, and stores
 * them under a name that is never overwritten. MagnetTorrentFile copies the info section unchanged
 * and adds the link's trackers and web seeds. SaveNewTorrentFile then writes the result, treating
 * an identical existing file as success.
 */
#include "torrent_metadata_file.h"

#include <libtorrent/bencode.hpp>
#include <libtorrent/entry.hpp>
#include <libtorrent/torrent_info.hpp>

#include <iterator>
#include <map>
#include <vector>

#include "file_io.h"
#include "qv_veltro_sdk.h"

namespace lt = libtorrent;

namespace veltro_engine {

namespace {

// The trackers grouped by tier, in tier order; a link's trackers each have
// their own tier unless the parameters say otherwise.
lt::entry AnnounceList(const lt::add_torrent_params& magnet) {
  // The map sorts tiers in ascending order, and trackers sharing a tier keep their link order.
  // Example: trackers A, B, C with tiers {0, 0} give C the tier 2 (its index), so the list is [[A,
  // B], [C]].
  std::map<int, lt::entry::list_type> tiers;
  for (size_t i = 0; i < magnet.trackers.size(); ++i) {
    const int tier = i < magnet.tracker_tiers.size() ? magnet.tracker_tiers[i] : static_cast<int>(i);
    tiers[tier].emplace_back(magnet.trackers[i]);
  }
  lt::entry::list_type list;
  for (auto& tier : tiers) list.emplace_back(std::move(tier.second));
  return lt::entry(std::move(list));
}

}  // namespace

std::string MagnetTorrentFile(const lt::torrent_info& torrent, const lt::add_torrent_params& magnet) {
  lt::entry file(lt::entry::dictionary_t);
  if (!magnet.trackers.empty()) {
    // The first tracker also fills the plain announce key, for readers that ignore announce-list.
    file["announce"] = magnet.trackers.front();
    file["announce-list"] = AnnounceList(magnet);
  }
  if (!magnet.url_seeds.empty()) {
    lt::entry::list_type seeds(magnet.url_seeds.begin(), magnet.url_seeds.end());
    file["url-list"] = lt::entry(std::move(seeds));
  }
  const auto section = torrent.info_section();
  file["info"] = lt::entry(lt::entry::preformatted_type(section.begin(), section.end()));
  std::string bytes;
  lt::bencode(std::back_inserter(bytes), file);
  return bytes;
}

int SaveNewTorrentFile(const std::string& folder, const std::string& name, const std::string& contents) {
  const std::string path = folder.empty() ? name : folder + "/" + name;
  const int status = WriteNewFileAtomically(path, contents);
  // Only a name clash goes on to the comparison below; success and every other write error return
  // as they are.
  if (status != QV_ERR_FILE_EXISTS) return status;
  std::string existing;
  // The existing file counts as success only when it reads back byte for byte equal to `contents`.
  // A failed read or any difference keeps QV_ERR_FILE_EXISTS.
  return ReadRegularFile(path, contents.size(), &existing) && existing == contents ? QV_OK : QV_ERR_FILE_EXISTS;
}

}  // namespace veltro_engine
