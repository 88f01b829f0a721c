// The engine's state and its operations: the task table, the curl multi
// handle that runs every URL transfer, and the torrent session.  Everything
// here runs on the engine thread (EngineThread calls in); nothing is locked.
#pragma once

#include <curl/curl.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine_settings.h"
#include "task.h"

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

  int Start(uint64_t handle);
  int Stop(uint64_t handle);
  int Release(uint64_t handle);
  int SetFileName(uint64_t handle, const std::string& name);
  int GetInfo(uint64_t handle, TAG_QV_TASK_INFO_EX* info);
  int GetFileInfo(uint64_t handle, uint32_t index, TAG_BT_SUBTASK_DETAIL* detail);
  int SelectFiles(uint64_t handle, const uint32_t* indexes, uint32_t count, bool wanted);
  int SetSpeedLimit(int64_t download, int64_t upload);
  int TorrentListenPort();
  bool HasTask(uint64_t handle) const { return m_tasks.count(handle) != 0; }

  // One turn of the engine loop: finished transfers, torrent alerts, speeds.
  void Poll();
  // Called by the torrent session's alert notification on any thread.
  static void WakeEngine(CURLM* multi) { curl_multi_wakeup(multi); }

 private:
  Task* Find(uint64_t handle);
  TorrentSession& Torrents();

  // URL tasks (url_tasks.cc).
  int StartUrlTask(Task& task);
  void StopUrlTask(Task& task);
  void FinishTransfer(Task& task, CURLcode result);
  void FinishUrlTask(Task& task);
  void FillUrlInfo(const Task& task, TAG_QV_TASK_INFO_EX* info) const;
  void ProcessCurlMessages();

  CURLM* m_multi;
  EngineSettings m_settings;
  int64_t m_downloadLimit = -1;
  int64_t m_uploadLimit = -1;
  std::map<uint64_t, std::unique_ptr<Task>> m_tasks;
  std::unique_ptr<TorrentSession> m_torrents;  // made at the first torrent task
};

}  // namespace veltro_engine
