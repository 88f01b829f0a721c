// The engine's BitTorrent side: one libtorrent session for every torrent and
// magnet task.  The session's alert notification only wakes the engine
// thread, which then pops and handles the alerts here.  Resume data (written
// to a temporary name, then renamed) is saved when a torrent stops, every
// resumeSaveInterval for torrents whose state changed, and for every changed
// torrent when the session closes; a magnet task fetches the torrent's
// metadata, saves it as the requested torrent file and is then complete.
// Engine thread only.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <libtorrent/fwd.hpp>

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
  // Asks for resume data of the torrents whose state changed, once the
  // save interval has passed since the last round.
  void SaveChangedResumeData();
  // Pauses the session, asks for resume data of every changed torrent and
  // waits (up to resumeSaveShutdownLimit) until each request was answered.
  void SaveResumeDataBeforeClose();
  int ListenPort() const;

  // Bytes per second the session receives and sends now (payload and
  // protocol), summed over its torrents.
  int64_t DownloadRate() const;
  int64_t UploadRate() const;
  // Bytes (payload and protocol) the session's torrents received so far; it
  // drops when a torrent leaves the session.
  int64_t TotalDownloaded() const;

 private:
  std::string ResumePathFor(const TorrentTask& task) const;
  void RequestResumeData(TorrentTask& task);
  void WriteResumeFile(const TorrentTask& task, const libtorrent::add_torrent_params& params);
  int PendingResumeSaves() const;
  void SaveMetadata(TorrentTask& task);

  EngineSettings m_settings;
  std::unique_ptr<libtorrent::session> m_session;
  std::vector<TorrentTask*> m_tasks;  // tasks with a torrent in the session
  std::chrono::steady_clock::time_point m_nextPeriodicSave;
};

}  // namespace veltro_engine
