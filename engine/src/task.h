// One engine task: its kind, the kernel task id it carries, and the job
// that runs it (a URL job, a torrent or magnet task of the torrent session,
// or an ed2k placeholder).  Owned by the engine core's task table; engine
// thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "qv_veltro_sdk.h"

namespace veltro_engine {

class TorrentTask;
class UrlJob;

enum class TaskKind { kUrl, kTorrentFile, kMagnet, kEd2k };

struct Task {
  Task(TaskKind kind, uint64_t handle);
  ~Task();

  TaskKind kind;
  uint64_t handle;
  int64_t kernelId = 0;                  // 0 until QVSetTaskKernelId

  std::unique_ptr<UrlJob> url;           // URL tasks
  std::unique_ptr<TorrentTask> torrent;  // torrent and magnet tasks
  // ed2k tasks: no network client exists; the status a start leaves.
  uint32_t ed2kStatus = QV_TASK_STATUS_IDLE;
  int32_t ed2kError = 0;
};

}  // namespace veltro_engine
