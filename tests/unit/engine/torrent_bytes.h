// Hand-made torrent files for the tests of hostile names and sizes: the
// info dictionary is written directly (libtorrent's torrent builder would
// refuse or repair the names these tests need), with piece hashes of zeros.
// Header-only; test thread.
#pragma once

#include <libtorrent/bencode.hpp>
#include <libtorrent/entry.hpp>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace engine_test {

struct RawFile {
  std::vector<std::string> path;  // elements as written into the torrent
  int64_t length;
};

constexpr int kRawPieceLength = 16384;

// A multi-file torrent's whole dictionary: "info" with name, piece length,
// zero piece hashes for the total length, and one "files" entry per file.
inline libtorrent::entry RawTorrent(const std::string& name, const std::vector<RawFile>& files) {
  libtorrent::entry torrent(libtorrent::entry::dictionary_t);
  libtorrent::entry& info = torrent["info"];
  info["name"] = name;
  info["piece length"] = kRawPieceLength;
  libtorrent::entry::list_type list;
  int64_t total = 0;
  for (const RawFile& file : files) {
    libtorrent::entry item(libtorrent::entry::dictionary_t);
    item["length"] = file.length;
    libtorrent::entry::list_type path(file.path.begin(), file.path.end());
    item["path"] = path;
    list.push_back(item);
    total += file.length;
  }
  info["files"] = list;
  const int64_t pieces = (total + kRawPieceLength - 1) / kRawPieceLength;
  info["pieces"] = std::string(static_cast<size_t>(pieces) * 20, '\0');
  return torrent;
}

inline std::string Bencode(const libtorrent::entry& torrent) {
  std::string bytes;
  libtorrent::bencode(std::back_inserter(bytes), torrent);
  return bytes;
}

}  // namespace engine_test
