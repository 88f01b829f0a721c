// Downloads one URL through the engine into a directory and prints the
// seconds it took from QVStartTask to the complete status (polled every
// 5 ms, as a script polling progress would see it).  Exit status 1 when the
// task does not complete.
//   engine_download_bench URL DIRECTORY FILE_NAME
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "qv_veltro_sdk.h"

namespace {
QV_STRING Str(const std::string& s) { return QV_STRING{s.c_str(), static_cast<uint32_t>(s.size()), 0}; }
}

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s URL DIRECTORY FILE_NAME\n", argv[0]);
    return 2;
  }
  const std::string url = argv[1], directory = argv[2], name = argv[3];
  TAG_QV_DOWNLOAD_LIB_INIT_PARAM init{};
  if (QVInit(&init) != QV_OK) return 1;
  TAG_QV_P2SP_TASK_PARAM param{};
  param.url = Str(url);
  param.directory = Str(directory);
  param.fileName = Str(name);
  uint64_t task = 0;
  if (QVCreateP2spTask(&param, &task) != QV_OK) return 1;
  const auto started = std::chrono::steady_clock::now();
  QVStartTask(task);
  TAG_QV_TASK_INFO_EX info{};
  for (;;) {
    info = TAG_QV_TASK_INFO_EX{};
    info.size = sizeof info;
    QVGetTaskInfo(task, &info);
    if (info.status == QV_TASK_STATUS_COMPLETE || info.status == QV_TASK_STATUS_FAILED) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  QVReleaseTask(task);
  QVUnInit();
  if (info.status != QV_TASK_STATUS_COMPLETE) {
    std::fprintf(stderr, "failed: error %d\n", info.errorCode);
    return 1;
  }
  std::printf("%.6f\n", seconds);
  return 0;
}
