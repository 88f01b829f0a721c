// torrent_network_probe <settings string> <seconds>: starts the engine with
// the given init-record settings, runs a torrent task (a one-file torrent it
// makes, without trackers) for <seconds>, then prints every socket of this
// process as "<tcp|udp> <local address>:<port> <remote address>:<port>"
// (IPv4 and IPv6, from /proc/self/net) and stops the engine.
// torrent_network_isolation_test.sh runs it inside a network namespace and
// counts the packets that leave.  Single test thread plus the engine's.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <libtorrent/bencode.hpp>
#include <libtorrent/create_torrent.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "qv_veltro_sdk.h"

namespace lt = libtorrent;

namespace {

QV_STRING Str(const std::string& s) { return QV_STRING{s.c_str(), static_cast<uint32_t>(s.size()), 0}; }

// The socket inodes among this process's open descriptors.
std::set<std::string> SocketInodes() {
  std::set<std::string> inodes;
  DIR* fds = opendir("/proc/self/fd");
  if (fds == nullptr) return inodes;
  while (dirent* entry = readdir(fds)) {
    char target[256];
    const std::string link = std::string("/proc/self/fd/") + entry->d_name;
    const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
    if (n <= 0) continue;
    target[n] = '\0';
    const std::string text(target);
    if (text.rfind("socket:[", 0) == 0) inodes.insert(text.substr(8, text.size() - 9));
  }
  closedir(fds);
  return inodes;
}

// "0100007F:1F90" (IPv4) or 32 hex digits (IPv6), as /proc/net writes them.
std::string Address(const std::string& hex) {
  const size_t colon = hex.find(':');
  const std::string host = hex.substr(0, colon);
  const int port = static_cast<int>(std::strtol(hex.substr(colon + 1).c_str(), nullptr, 16));
  std::string text;
  if (host.size() == 8) {
    const unsigned long value = std::strtoul(host.c_str(), nullptr, 16);
    for (int i = 0; i < 4; ++i) text += (i ? "." : "") + std::to_string((value >> (8 * i)) & 0xff);
  } else {
    text = "[" + host + "]";
  }
  return text + ":" + std::to_string(port);
}

void PrintSockets() {
  const std::set<std::string> inodes = SocketInodes();
  for (const char* table : {"tcp", "tcp6", "udp", "udp6"}) {
    std::ifstream in(std::string("/proc/self/net/") + table);
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
      fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
      if (inodes.count(inode) == 0) continue;
      std::printf("%s %s %s\n", table[0] == 't' ? "tcp" : "udp", Address(local).c_str(), Address(remote).c_str());
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: torrent_network_probe <settings> <seconds>\n");
    return 2;
  }
  char pattern[] = "/tmp/veltro-network-probe-XXXXXX";
  const std::string folder = mkdtemp(pattern);
  std::ofstream(folder + "/content.bin") << std::string(100000, 'v');
  lt::file_storage storage;
  lt::add_files(storage, folder + "/content.bin");
  lt::create_torrent creator(storage, 16384);
  lt::set_piece_hashes(creator, folder);
  std::vector<char> bytes;
  lt::bencode(std::back_inserter(bytes), creator.generate());
  const std::string torrent = folder + "/content.torrent";
  std::ofstream(torrent, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  const std::string download = folder + "/download", work = folder + "/work";
  mkdir(download.c_str(), 0700);

  const std::string settings = argv[1];
  TAG_QV_DOWNLOAD_LIB_INIT_PARAM init{};
  init.settings = Str(settings);
  init.configDirectory = Str(work);
  int status = QVInit(&init);
  TAG_QV_BT_TASK_PARAM param{};
  param.createMode = 1;
  param.seedingMode = 5;
  param.torrentPath = Str(torrent);
  param.directory = Str(download);
  uint64_t task = 0;
  if (status == QV_OK) status = QVCreateBtTask(&param, &task);
  if (status == QV_OK) status = QVStartTask(task);
  if (status != QV_OK) {
    std::fprintf(stderr, "engine refused the task: %d\n", status);
    return 1;
  }
  std::this_thread::sleep_for(std::chrono::seconds(std::atoi(argv[2])));
  PrintSockets();
  std::fflush(stdout);
  QVStopTask(task);
  QVReleaseTask(task);
  QVUnInit();
  std::system(("rm -rf '" + folder + "'").c_str());
  return 0;
}
