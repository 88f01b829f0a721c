// The torrent benchmark's seeder, on libtorrent with default settings except
// networking: 127.0.0.1 only, no DHT, local discovery, UPnP or NAT-PMP, and
// several connections per address allowed (the engine and aria2c both come
// from 127.0.0.1).
//
//   torrent_seeder make <file> <torrent> <tracker URL>
//       writes a v1 torrent of <file> announcing to <tracker URL>
//   torrent_seeder seed <torrent> <folder> tcp|utp
//       seeds it from <folder> (the file is trusted, not checked): "tcp"
//       accepts and makes TCP connections only, "utp" uTP as well (both on,
//       as libtorrent's defaults have it).  Prints its port, then runs until
//       its standard input closes; each line read makes it announce again.
// Single-threaded besides libtorrent's own threads.
#include <unistd.h>

#include <libtorrent/bencode.hpp>
#include <libtorrent/create_torrent.hpp>
#include <libtorrent/session.hpp>
#include <libtorrent/session_params.hpp>
#include <libtorrent/torrent_info.hpp>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace lt = libtorrent;

namespace {

int Make(const std::string& file, const std::string& torrentPath, const std::string& tracker) {
  lt::file_storage storage;
  lt::add_files(storage, file);
  lt::create_torrent creator(storage, 0, lt::create_torrent::v1_only);
  creator.add_tracker(tracker);
  const std::string folder = file.substr(0, file.rfind('/'));
  lt::set_piece_hashes(creator, folder.empty() ? "." : folder);
  std::vector<char> bytes;
  lt::bencode(std::back_inserter(bytes), creator.generate());
  std::ofstream(torrentPath, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  std::printf("piece size %d, %d pieces\n", creator.piece_length(), creator.num_pieces());
  return 0;
}

int Seed(const std::string& torrentPath, const std::string& folder, const std::string& mode) {
  lt::settings_pack pack;
  pack.set_str(lt::settings_pack::listen_interfaces, "127.0.0.1:0");
  pack.set_bool(lt::settings_pack::enable_dht, false);
  pack.set_bool(lt::settings_pack::enable_lsd, false);
  pack.set_bool(lt::settings_pack::enable_upnp, false);
  pack.set_bool(lt::settings_pack::enable_natpmp, false);
  pack.set_bool(lt::settings_pack::allow_multiple_connections_per_ip, true);
  const bool utp = mode == "utp";
  pack.set_bool(lt::settings_pack::enable_incoming_utp, utp);
  pack.set_bool(lt::settings_pack::enable_outgoing_utp, utp);
  lt::session session{lt::session_params(pack)};
  lt::add_torrent_params params;
  params.ti = std::make_shared<lt::torrent_info>(torrentPath);
  params.save_path = folder;
  params.flags |= lt::torrent_flags::seed_mode;
  params.flags &= ~(lt::torrent_flags::auto_managed | lt::torrent_flags::paused);
  lt::torrent_handle torrent = session.add_torrent(params);
  while (session.listen_port() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::printf("%d\n", session.listen_port());
  std::fflush(stdout);
  char buffer[64];
  ssize_t n;
  while ((n = ::read(0, buffer, sizeof buffer)) > 0) {
    if (std::memchr(buffer, '\n', static_cast<size_t>(n)) != nullptr) torrent.force_reannounce();
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "make") == 0) return Make(argv[2], argv[3], argv[4]);
  if (argc == 5 && std::strcmp(argv[1], "seed") == 0) return Seed(argv[2], argv[3], argv[4]);
  std::fprintf(stderr, "usage: torrent_seeder make <file> <torrent> <tracker URL>\n"
                       "       torrent_seeder seed <torrent> <folder> tcp|utp\n");
  return 2;
}
