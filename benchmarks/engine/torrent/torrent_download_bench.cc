// One torrent download through the engine, timed the way a user sees it:
// from the program's start (engine start, task creation, tracker announce,
// connection) until the task reports complete.  Prints the seconds.  The
// engine listens on 127.0.0.1 only, with DHT, local discovery, UPnP and
// NAT-PMP off (the init record's settings string).
//   torrent_download_bench <torrent> <folder>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "qv_veltro_sdk.h"

namespace {

QV_STRING Str(const std::string& s) { return QV_STRING{s.c_str(), static_cast<uint32_t>(s.size()), 0}; }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: torrent_download_bench <torrent> <folder>\n");
    return 2;
  }
  const auto begin = std::chrono::steady_clock::now();
  const std::string torrent = argv[1], folder = argv[2], work = folder + "/.engine";
  const std::string settings = "listen_interfaces=127.0.0.1:0;dht=0;lsd=0;upnp=0;natpmp=0";
  TAG_QV_DOWNLOAD_LIB_INIT_PARAM init{};
  init.settings = Str(settings);
  init.configDirectory = Str(work);
  if (QVInit(&init) != QV_OK) return 1;
  TAG_QV_BT_TASK_PARAM param{};
  param.createMode = 1;
  param.seedingMode = 5;
  param.torrentPath = Str(torrent);
  param.directory = Str(folder);
  uint64_t task = 0;
  if (QVCreateBtTask(&param, &task) != QV_OK || QVStartTask(task) != QV_OK) return 1;
  // VELTRO_BENCH_VERBOSE=1: a progress line a second on standard error.
  const bool verbose = std::getenv("VELTRO_BENCH_VERBOSE") != nullptr;
  auto nextReport = begin;
  TAG_QV_TASK_INFO_EX info{};
  for (;;) {
    info = TAG_QV_TASK_INFO_EX{};
    info.size = sizeof info;
    QVGetTaskInfo(task, &info);
    if (info.status == QV_TASK_STATUS_COMPLETE || info.status == QV_TASK_STATUS_FAILED) break;
    if (verbose && std::chrono::steady_clock::now() >= nextReport) {
      nextReport += std::chrono::seconds(1);
      std::fprintf(stderr, "status %u peers %d bytes %llu speed %llu\n", info.status, info.resourceCount,
                   static_cast<unsigned long long>(info.downloadedBytes),
                   static_cast<unsigned long long>(info.downloadSpeed));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  if (info.status != QV_TASK_STATUS_COMPLETE) {
    std::fprintf(stderr, "task failed: %d\n", info.errorCode);
    return 1;
  }
  std::printf("%.3f\n", seconds);
  std::fflush(stdout);
  QVStopTask(task);
  QVReleaseTask(task);
  QVUnInit();
  return 0;
}
