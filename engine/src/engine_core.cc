#include "engine_core.h"

#include <cstring>

#include "link_names.h"
#include "torrent_session.h"
#include "torrent_task.h"

namespace veltro_engine {

namespace {

std::string Text(const QV_STRING& s) {
  return s.text == nullptr ? std::string() : std::string(s.text, s.length);
}

}  // namespace

Task::Task(TaskKind k, uint64_t h) : kind(k), handle(h) {}
Task::~Task() = default;

std::string Task::FinalPath() const {
  if (directory.empty()) return fileName;
  if (directory.back() == '/') return directory + fileName;
  return directory + "/" + fileName;
}

std::string Task::PartPath() const { return FinalPath() + kPartialSuffix; }

EngineCore::EngineCore(CURLM* multi, const EngineSettings& settings)
    : m_multi(multi), m_settings(settings) {}

EngineCore::~EngineCore() {
  // Transfers leave the multi handle before it goes; the torrent session
  // saves the torrents' progress and stops before the tasks that point at
  // its torrents.
  for (auto& entry : m_tasks) entry.second->transfer.reset();
  if (m_torrents) m_torrents->SaveResumeDataBeforeClose();
  m_torrents.reset();
  m_tasks.clear();
}

Task* EngineCore::Find(uint64_t handle) {
  auto found = m_tasks.find(handle);
  return found == m_tasks.end() ? nullptr : found->second.get();
}

TorrentSession& EngineCore::Torrents() {
  if (!m_torrents) {
    m_torrents.reset(new TorrentSession(m_settings, [multi = m_multi] { WakeEngine(multi); }));
    m_torrents->SetRateLimits(m_downloadLimit, m_uploadLimit);
  }
  return *m_torrents;
}

int EngineCore::CreateUrlTask(const TAG_QV_P2SP_TASK_PARAM& param, uint64_t handle) {
  std::unique_ptr<Task> task(new Task(TaskKind::kUrl, handle));
  task->url = Text(param.url);  // the kernel decoded a private link already
  if (task->url.empty()) return QV_ERR_INVALID_PARAM;
  task->referrer = Text(param.referrer);
  task->cookies = Text(param.cookies);
  task->directory = Text(param.directory);
  task->fileName = SafeFileName(Text(param.fileName));
  if (task->fileName.empty()) task->fileName = FileNameForUrl(task->url);
  // A partial file left by an earlier run counts as downloaded already.
  FILE* part = std::fopen(task->PartPath().c_str(), "rb");
  if (part != nullptr) {
    if (std::fseek(part, 0, SEEK_END) == 0) {
      const long size = std::ftell(part);
      if (size > 0) task->downloadedBytes = static_cast<uint64_t>(size);
    }
    std::fclose(part);
  }
  m_tasks[handle] = std::move(task);
  return QV_OK;
}

int EngineCore::CreateEd2kTask(const TAG_QV_EMULE_TASK_PARAM& param, uint64_t handle) {
  std::unique_ptr<Task> task(new Task(TaskKind::kEd2k, handle));
  task->url = Text(param.ed2kLink);
  task->directory = Text(param.directory);
  task->fileName = SafeFileName(Text(param.fileName));
  m_tasks[handle] = std::move(task);
  return QV_OK;
}

int EngineCore::CreateTorrentTask(const TAG_QV_BT_TASK_PARAM& param, uint64_t handle) {
  std::unique_ptr<Task> task(new Task(TaskKind::kTorrentFile, handle));
  const int status = Torrents().PrepareFromFile(Text(param.torrentPath), Text(param.directory),
                                                &task->torrent);
  if (status != QV_OK) return status;
  m_tasks[handle] = std::move(task);
  return QV_OK;
}

int EngineCore::CreateMagnetTask(const TAG_QV_MAGNET_TASK_PARAM& param, uint64_t handle) {
  std::unique_ptr<Task> task(new Task(TaskKind::kMagnet, handle));
  const int status = Torrents().PrepareFromMagnet(
      Text(param.magnetLink), Text(param.torrentDirectory), Text(param.torrentName), &task->torrent);
  if (status != QV_OK) return status;
  m_tasks[handle] = std::move(task);
  return QV_OK;
}

int EngineCore::Start(uint64_t handle) {
  Task* task = Find(handle);
  if (task == nullptr) return QV_ERR_INVALID_HANDLE;
  switch (task->kind) {
    case TaskKind::kUrl:
      return StartUrlTask(*task);
    case TaskKind::kEd2k:
      // No ed2k network client exists in this engine: the task exists so the
      // list can hold it, and every start fails with a named reason.
      task->status = QV_TASK_STATUS_FAILED;
      task->errorCode = QV_ERR_UNSUPPORTED_PROTOCOL;
      return QV_OK;
    case TaskKind::kTorrentFile:
    case TaskKind::kMagnet:
      return Torrents().Start(*task->torrent);
  }
  return QV_ERR_INVALID_PARAM;
}

int EngineCore::Stop(uint64_t handle) {
  Task* task = Find(handle);
  if (task == nullptr) return QV_ERR_INVALID_HANDLE;
  switch (task->kind) {
    case TaskKind::kUrl:
      StopUrlTask(*task);
      return QV_OK;
    case TaskKind::kEd2k:
      if (task->status != QV_TASK_STATUS_FAILED) task->status = QV_TASK_STATUS_STOPPED;
      return QV_OK;
    case TaskKind::kTorrentFile:
    case TaskKind::kMagnet:
      return Torrents().Stop(*task->torrent);
  }
  return QV_ERR_INVALID_PARAM;
}

int EngineCore::Release(uint64_t handle) {
  Task* task = Find(handle);
  if (task == nullptr) return QV_ERR_INVALID_HANDLE;
  task->transfer.reset();
  if (task->torrent) Torrents().Remove(*task->torrent);
  m_tasks.erase(handle);
  return QV_OK;
}

int EngineCore::SetFileName(uint64_t handle, const std::string& requested) {
  Task* task = Find(handle);
  if (task == nullptr) return QV_ERR_INVALID_HANDLE;
  if (task->kind != TaskKind::kUrl) return QV_ERR_INVALID_PARAM;
  const std::string name = SafeFileName(requested);
  if (name.empty()) return QV_ERR_INVALID_PARAM;
  const std::string oldFinal = task->FinalPath();
  const std::string oldPart = task->PartPath();
  task->fileName = name;
  // A running transfer keeps its open file; the rename of the path is
  // harmless to it.  Either file present on disk moves with the name.
  if (task->status == QV_TASK_STATUS_COMPLETE) {
    std::rename(oldFinal.c_str(), task->FinalPath().c_str());
  } else {
    std::rename(oldPart.c_str(), task->PartPath().c_str());
  }
  return QV_OK;
}

int EngineCore::GetInfo(uint64_t handle, TAG_QV_TASK_INFO_EX* info) {
  Task* task = Find(handle);
  if (task == nullptr) return QV_ERR_INVALID_HANDLE;
  if (task->torrent) {
    Torrents().FillInfo(*task->torrent, info);
  } else {
    FillUrlInfo(*task, info);
  }
  return QV_OK;
}

int EngineCore::GetFileInfo(uint64_t handle, uint32_t index, TAG_BT_SUBTASK_DETAIL* detail) {
  Task* task = Find(handle);
  if (task == nullptr) return QV_ERR_INVALID_HANDLE;
  if (!task->torrent) return QV_ERR_INDEX_OUT_OF_RANGE;
  return Torrents().FillFileInfo(*task->torrent, index, detail);
}

int EngineCore::SelectFiles(uint64_t handle, const uint32_t* indexes, uint32_t count, bool wanted) {
  Task* task = Find(handle);
  if (task == nullptr) return QV_ERR_INVALID_HANDLE;
  if (!task->torrent) return QV_ERR_INVALID_PARAM;
  return Torrents().SelectFiles(*task->torrent, indexes, count, wanted);
}

int EngineCore::SetSpeedLimit(int64_t download, int64_t upload) {
  m_downloadLimit = download;
  m_uploadLimit = upload;
  if (m_torrents) m_torrents->SetRateLimits(download, upload);
  return QV_OK;
}

int EngineCore::TorrentListenPort() { return Torrents().ListenPort(); }

void EngineCore::Poll() {
  ProcessCurlMessages();
  if (m_torrents) {
    m_torrents->ProcessAlerts();
    m_torrents->SaveChangedResumeData();
  }
  const auto now = SpeedMeter::Clock::now();
  for (auto& entry : m_tasks) {
    Task& task = *entry.second;
    if (task.transfer) {
      task.downloadedBytes = task.transfer->bytesOnDisk();
      if (task.transfer->totalSize() >= 0) task.fileSize = task.transfer->totalSize();
      task.speed.Sample(task.downloadedBytes, now);
    }
  }
}

}  // namespace veltro_engine
