// The engine's state and its operations: the task table, the curl multi
// handle that runs every URL connection, the rate limiter shared by URL
// transfers and the torrent session, and the torrent session itself.
// Everything here runs on the engine thread (EngineThread calls in); nothing
// is locked.
#pragma once

#include <curl/curl.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine_settings.h"
#include "rate_limiter.h"
#include "task.h"
#include "url_job.h"
#include "writeback_worker.h"

namespace veltro_engine {

class TorrentSession;

class EngineCore {
 public:
  EngineCore(CURLM* multi, const EngineSettings& settings);
  ~EngineCore();

  int CreateUrlTask(const TAG_QV_P2SP_TASK_PARAM& param, uint64_t handle);
  int CreateEd2kTask(const TAG_QV_EMULE_TASK_PARAM& param, uint64_t handle);
  int CreateTorrentTask(const TAG_QV_BT_TASK_PARAM& param, uint64_t handle);
  int CreateMagnetTask(const TAG_QV_MAGNET_TASK_PARAM& param, uint64_t handle);

  int SetKernelId(uint64_t handle, int64_t kernelId);
  int SetConnectionCount(uint64_t handle, unsigned count);
  int Start(uint64_t handle);
  int Stop(uint64_t handle);
  int Release(uint64_t handle);
  int SetFileName(uint64_t handle, const std::string& name);
  int GetInfo(uint64_t handle, TAG_QV_TASK_INFO_EX* info);
  int GetFileInfo(uint64_t handle, uint32_t index, TAG_BT_SUBTASK_DETAIL* detail);
  int SelectFiles(uint64_t handle, const uint32_t* indexes, uint32_t count, bool wanted);
  int SetSpeedLimit(int64_t download, int64_t upload);
  int TorrentListenPort();
  // What the torrent session received, as the download limit counts it.
  int64_t TorrentBytesReceived() const;
  bool HasTask(uint64_t handle) const { return m_tasks.count(handle) != 0; }
  // The kernel task id of a task, 0 when unknown.
  int64_t KernelIdOf(uint64_t handle) const {
    auto found = m_tasks.find(handle);
    return found == m_tasks.end() ? 0 : found->second->kernelId;
  }

  // One turn of the engine loop: finished connections, due retries, the
  // rate limiter, torrent alerts.
  void Poll();
  // How long the loop may wait for network events before the next Poll.
  int PollMilliseconds() const;
  // Called by the torrent session's alert notification on any thread.
  static void WakeEngine(CURLM* multi) { curl_multi_wakeup(multi); }

 private:
  Task* Find(uint64_t handle);
  TorrentSession& Torrents();
  void ProcessCurlMessages();
  void ShareRateLimit(RateLimiter::Clock::time_point now);

  CURLM* m_multi;
  EngineSettings m_settings;
  RateLimiter m_limiter;
  WritebackWorker m_writeback;  // outlives the tasks, whose part files use it
  UrlJobContext m_urlContext;
  int64_t m_downloadLimit = -1;
  int64_t m_uploadLimit = -1;
  int64_t m_torrentShare = -2;  // the download limit last given to libtorrent
  RateLimiter::Clock::time_point m_nextShare;
  std::map<uint64_t, std::unique_ptr<Task>> m_tasks;
  std::unique_ptr<TorrentSession> m_torrents;  // made at the first torrent task
};

}  // namespace veltro_engine
