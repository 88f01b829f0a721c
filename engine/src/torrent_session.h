// The engine's BitTorrent side: one libtorrent session for every torrent and
// magnet task.  The session's alert notification only wakes the engine
// thread, which then pops and handles the alerts here.  Stopping a torrent
// pauses it and saves its resume data (written to a temporary name, then
// renamed); a magnet task fetches the torrent's metadata, saves it as the
// requested torrent file and is then complete.  Engine thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine_settings.h"
#include "qv_veltro_sdk.h"

namespace libtorrent {
class session;
}

namespace veltro_engine {

class TorrentTask;

class TorrentSession {
 public:
  TorrentSession(const EngineSettings& settings, std::function<void()> wake);
  ~TorrentSession();

  int PrepareFromFile(const std::string& torrentPath, const std::string& directory,
                      std::unique_ptr<TorrentTask>* task);
  int PrepareFromMagnet(const std::string& link, const std::string& torrentDirectory,
                        const std::string& torrentName, std::unique_ptr<TorrentTask>* task);

  int Start(TorrentTask& task);
  int Stop(TorrentTask& task);
  void Remove(TorrentTask& task);
  void FillInfo(TorrentTask& task, TAG_QV_TASK_INFO_EX* info);
  int FillFileInfo(TorrentTask& task, uint32_t index, TAG_BT_SUBTASK_DETAIL* detail);
  int SelectFiles(TorrentTask& task, const uint32_t* indexes, uint32_t count, bool wanted);
  void SetRateLimits(int64_t download, int64_t upload);

  void ProcessAlerts();
  int ListenPort() const;

 private:
  std::string ResumePathFor(const TorrentTask& task) const;
  void SaveMetadata(TorrentTask& task);

  EngineSettings m_settings;
  std::unique_ptr<libtorrent::session> m_session;
  std::vector<TorrentTask*> m_tasks;  // tasks with a torrent in the session
};

}  // namespace veltro_engine
