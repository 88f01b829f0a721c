#include "engine_core.h"

#include <cstdlib>
#include <cstring>

#include "link_names.h"
#include "part_file.h"
#include "torrent_session.h"
#include "torrent_task.h"

namespace veltro_engine {

namespace {

std::string Text(const QV_STRING& s) {
  return s.text == nullptr ? std::string() : std::string(s.text, s.length);
}

bool HasLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

// How often the torrent session's share of the download limit is set anew.
constexpr auto kShareInterval = std::chrono::milliseconds(500);

}  // namespace

Task::Task(TaskKind k, uint64_t h) : kind(k), handle(h) {}
Task::~Task() = default;

EngineCore::EngineCore(CURLM* multi, const EngineSettings& settings)
    : m_multi(multi), m_settings(settings) {
  m_urlContext.multi = multi;
  m_urlContext.limiter = &m_limiter;
  m_urlContext.writeback = &m_writeback;
  // As the curl tool does: the settings' bundle, else $SSL_CERT_FILE, else
  // $CURL_CA_BUNDLE, else libcurl's built-in store.
  m_urlContext.caBundle = settings.caBundle;
  for (const char* variable : {"SSL_CERT_FILE", "CURL_CA_BUNDLE"}) {
    const char* value = std::getenv(variable);
    if (m_urlContext.caBundle.empty() && value != nullptr) m_urlContext.caBundle = value;
  }
  m_urlContext.connections = settings.connectionsPerTask;
}

EngineCore::~EngineCore() {
  // Connections leave the multi handle before it goes (their part files
  // keep their state records); the torrent session saves the torrents'
  // progress and stops before the tasks that point at its torrents.
  for (auto& entry : m_tasks) {
    if (entry.second->url) entry.second->url->Stop();
  }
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
    m_torrentShare = -2;
    ShareRateLimit(RateLimiter::Clock::now());
  }
  return *m_torrents;
}

int EngineCore::CreateUrlTask(const TAG_QV_P2SP_TASK_PARAM& param, uint64_t handle) {
  UrlTaskParams params;
  params.url = Text(param.url);  // the kernel decoded a private link already
  params.referrer = Text(param.referrer);
  params.cookies = Text(param.cookies);
  // A line break would end the header it goes into and start another one.
  if (params.url.empty() || params.url.find('\0') != std::string::npos || HasLineBreak(params.url) ||
      HasLineBreak(params.referrer) || HasLineBreak(params.cookies) ||
      params.referrer.find('\0') != std::string::npos || params.cookies.find('\0') != std::string::npos) {
    return QV_ERR_INVALID_PARAM;
  }
  params.directory = Text(param.directory);
  params.fileName = SafeFileName(Text(param.fileName));
  std::unique_ptr<Task> task(new Task(TaskKind::kUrl, handle));
  task->url.reset(new UrlJob(m_urlContext, handle, params));
  m_tasks[handle] = std::move(task);
  return QV_OK;
}

int EngineCore::CreateEd2kTask(const TAG_QV_EMULE_TASK_PARAM& param, uint64_t handle) {
  (void)param;
  m_tasks[handle].reset(new Task(TaskKind::kEd2k, handle));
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

int EngineCore::SetKernelId(uint64_t handle, int64_t kernelId) {
  Task* task = Find(handle);
  if (task == nullptr) return QV_ERR_INVALID_HANDLE;
  task->kernelId = kernelId;
  if (task->url) task->url->SetKernelId(kernelId);
  return QV_OK;
}

int EngineCore::SetConnectionCount(uint64_t handle, unsigned count) {
  Task* task = Find(handle);
  if (task == nullptr) return QV_ERR_INVALID_HANDLE;
  // Torrents pick their peers themselves; the count concerns URL tasks.
  if (task->url) task->url->SetConnectionCount(count);
  return QV_OK;
}

int EngineCore::Start(uint64_t handle) {
  Task* task = Find(handle);
  if (task == nullptr) return QV_ERR_INVALID_HANDLE;
  switch (task->kind) {
    case TaskKind::kUrl:
      return task->url->Start();
    case TaskKind::kEd2k:
      // No ed2k network client exists in this engine: the task exists so the
      // list can hold it, and every start fails with a named reason.
      task->ed2kStatus = QV_TASK_STATUS_FAILED;
      task->ed2kError = QV_ERR_UNSUPPORTED_PROTOCOL;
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
      task->url->Stop();
      return QV_OK;
    case TaskKind::kEd2k:
      if (task->ed2kStatus != QV_TASK_STATUS_FAILED) task->ed2kStatus = QV_TASK_STATUS_STOPPED;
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
  if (task->url) {
    // A deleted task's partial file and record go with it when they are its
    // own; another task's, or one a stop of another task keeps, stay.
    task->url->Stop();
    task->url->RemoveOwnFiles([&](const FileIdentity& part) {
      for (const auto& entry : m_tasks) {
        const UrlJob* other = entry.second->url.get();
        if (entry.first == handle || other == nullptr) continue;
        const FileIdentity* held = other->HeldPartFile();
        if (held != nullptr && *held == part) return true;
      }
      return false;
    });
  }
  if (task->torrent) Torrents().Remove(*task->torrent);
  m_tasks.erase(handle);
  return QV_OK;
}

int EngineCore::SetFileName(uint64_t handle, const std::string& requested) {
  Task* task = Find(handle);
  if (task == nullptr) return QV_ERR_INVALID_HANDLE;
  if (!task->url) return QV_ERR_INVALID_PARAM;
  return task->url->SetFileName(requested);
}

int EngineCore::GetInfo(uint64_t handle, TAG_QV_TASK_INFO_EX* info) {
  Task* task = Find(handle);
  if (task == nullptr) return QV_ERR_INVALID_HANDLE;
  if (task->torrent) {
    Torrents().FillInfo(*task->torrent, info);
  } else if (task->url) {
    task->url->FillInfo(info);
  } else {
    info->status = task->ed2kStatus;
    info->errorCode = task->ed2kError;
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
  m_downloadLimit = download > 0 ? download : -1;
  m_uploadLimit = upload > 0 ? upload : -1;
  const auto now = RateLimiter::Clock::now();
  m_limiter.SetLimit(m_downloadLimit, now, TorrentBytesReceived());
  m_torrentShare = -2;
  ShareRateLimit(now);
  return QV_OK;
}

void EngineCore::ShareRateLimit(RateLimiter::Clock::time_point now) {
  if (!m_torrents) return;
  m_nextShare = now + kShareInterval;
  // The torrent session gets an equal share beside each running URL task,
  // the whole limit when none runs; what it leaves unused stays in the
  // bucket for the URL transfers, since the bucket is charged with what the
  // session really received.
  int64_t share = m_downloadLimit;
  if (m_downloadLimit > 0) {
    int64_t urlTasks = 0;
    for (const auto& entry : m_tasks) {
      if (entry.second->url && entry.second->url->Running()) ++urlTasks;
    }
    share = m_downloadLimit / (urlTasks + 1);
    if (share < 1) share = 1;
  }
  if (share == m_torrentShare) return;
  m_torrentShare = share;
  m_torrents->SetRateLimits(share, m_uploadLimit);
}

int EngineCore::TorrentListenPort() { return Torrents().ListenPort(); }

int64_t EngineCore::TorrentBytesReceived() const { return m_torrents ? m_torrents->TotalDownloaded() : 0; }

void EngineCore::ProcessCurlMessages() {
  int running = 0;
  curl_multi_perform(m_multi, &running);
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(m_multi, &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    const CURLcode result = message->data.result;
    Connection* connection = nullptr;
    curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &connection);
    // The job destroys the connection; libcurl drops the messages of
    // handles removed meanwhile, so later messages stay valid.
    if (connection != nullptr) connection->job().OnDone(connection, result);
  }
}

int EngineCore::PollMilliseconds() const { return m_limiter.Limited() ? 20 : 200; }

void EngineCore::Poll() {
  ProcessCurlMessages();
  const auto now = RateLimiter::Clock::now();
  if (m_torrents) {
    m_torrents->ProcessAlerts();
    m_torrents->SaveChangedResumeData();
  }
  if (m_limiter.Limited()) {
    // The bucket is charged with the bytes the torrent session really
    // received (its count, posted every 100 ms, moves with every block read).
    m_limiter.Refill(now, TorrentBytesReceived());
    if (m_torrents && now >= m_nextShare) ShareRateLimit(now);
  }
  for (auto& entry : m_tasks) {
    if (entry.second->url) entry.second->url->Tick(now);
  }
}

}  // namespace veltro_engine
