// One engine task: what it was created with, where it stands, and the
// transfer or torrent that runs it.  Owned by the engine core's task table;
// engine thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "http_transfer.h"
#include "qv_veltro_sdk.h"
#include "speed_meter.h"

namespace veltro_engine {

class TorrentTask;

enum class TaskKind { kUrl, kTorrentFile, kMagnet, kEd2k };

struct Task {
  Task(TaskKind kind, uint64_t handle);
  ~Task();

  TaskKind kind;
  uint64_t handle;

  // URL and ed2k tasks: the link and the file it is saved as.
  std::string url;
  std::string referrer;
  std::string cookies;
  std::string directory;
  std::string fileName;

  uint32_t status = QV_TASK_STATUS_IDLE;
  int32_t errorCode = 0;
  int64_t fileSize = -1;
  uint64_t downloadedBytes = 0;
  SpeedMeter speed;

  std::unique_ptr<HttpTransfer> transfer;   // while a URL task runs
  bool restartedFromZero = false;           // once per start, see HttpTransfer
  std::unique_ptr<TorrentTask> torrent;     // torrent and magnet tasks

  // Where a URL task's file ends up, and the partial file written until then.
  std::string FinalPath() const;
  std::string PartPath() const;
};

// Suffix of the file a URL task writes before it is complete.
constexpr char kPartialSuffix[] = ".vdpart";

}  // namespace veltro_engine
