// The engine's BitTorrent side: one libtorrent session for every torrent and
// magnet task.  The session's alert notification only wakes the engine
// thread, which then pops and handles the alerts here.  Resume data (see
// torrent_resume.h) is saved when a torrent stops, every resumeSaveInterval
// for torrents whose state changed, and for every changed torrent when the
// session closes; a magnet task fetches the torrent's metadata, saves it as
// the requested torrent file (torrent_metadata_file.h) and is then complete.
// Every torrent's paths are checked against its save folder before it is
// added (torrent_paths.h).  Engine thread only; the TorrentTask objects
// handed in must outlive their torrent in the session (Remove ends it).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <libtorrent/fwd.hpp>
#include <libtorrent/torrent_handle.hpp>

#include "engine_settings.h"
#include "qv_veltro_sdk.h"
#include "torrent_rates.h"
#include "torrent_resume.h"

namespace libtorrent {
class session;
}

namespace veltro_engine {

class TorrentTask;

// How many progress snapshots (one libtorrent status and file_progress
// round trip each) every torrent session of the process has taken (tests).
uint64_t TorrentProgressSnapshotsForTests();

class TorrentSession {
 public:
  TorrentSession(const EngineSettings& settings, std::function<void()> wake);
  ~TorrentSession();

  // QV_OK, QV_ERR_TORRENT_UNREADABLE or QV_ERR_TORRENT_INVALID (also when a
  // file of the torrent would land outside `directory`).
  int PrepareFromFile(const std::string& torrentPath, const std::string& directory,
                      std::unique_ptr<TorrentTask>* task);
  int PrepareFromMagnet(const std::string& link, const std::string& torrentDirectory,
                        const std::string& torrentName, std::unique_ptr<TorrentTask>* task);

  int Start(TorrentTask& task);
  int Stop(TorrentTask& task);
  // The task is released (deleted): its torrent leaves the session and its
  // resume file is removed; answers still on their way are discarded.
  void Remove(TorrentTask& task);
  void FillInfo(TorrentTask& task, TAG_QV_TASK_INFO_EX* info);
  // Answers from the task's progress snapshot, taken anew for index 0 (the
  // start of a query round) or when older than a second.
  int FillFileInfo(TorrentTask& task, uint32_t index, TAG_BT_SUBTASK_DETAIL* detail);
  int SelectFiles(TorrentTask& task, const uint32_t* indexes, uint32_t count, bool wanted);
  // Session-wide limits in bytes per second (0 or less: none), applied to
  // running torrents at once and to every peer, loopback and local network
  // included.
  void SetRateLimits(int64_t download, int64_t upload);
  // Bytes per second the session moves now (payload and protocol), over the
  // last second.  Cheap: reads a value the alert handling keeps current.
  int64_t DownloadRate() const;
  int64_t UploadRate() const;

  void ProcessAlerts();
  // Asks for resume data of the torrents whose state changed, once the
  // save interval has passed since the last round.
  void SaveChangedResumeData();
  // Pauses the session, asks for resume data of every changed torrent and
  // waits (up to resumeSaveShutdownLimit) until each request was answered.
  void SaveResumeDataBeforeClose();
  int ListenPort() const;
  // Bytes (payload and protocol) the session received so far: libtorrent's
  // net.recv_bytes as of its last report (reports come every 100 ms while
  // torrents run).  Never drops.
  int64_t TotalDownloaded() const;

 private:
  void RequestResumeData(TorrentTask& task);
  int PendingResumeSaves() const;
  void SaveMetadata(TorrentTask& task);
  // Takes the torrent out of the session (the task stays).
  void DropTorrent(TorrentTask& task);
  void RefreshProgress(TorrentTask& task, bool newRound);
  void RequestSessionStats();
  void HandleTorrentAlert(TorrentTask& task, libtorrent::alert* alert);

  EngineSettings m_settings;
  TorrentResumeStore m_resume;
  std::unique_ptr<libtorrent::session> m_session;
  std::map<libtorrent::torrent_handle, TorrentTask*> m_tasks;  // torrents in the session
  std::chrono::steady_clock::time_point m_nextPeriodicSave;
  SessionRateMeter m_rates;
  int m_receivedCounter;  // indexes of net.recv_bytes and net.sent_bytes
  int m_sentCounter;
  std::chrono::steady_clock::time_point m_lastStatsRequest;
  int64_t m_downloadLimit = -1;
  int64_t m_uploadLimit = -1;
};

}  // namespace veltro_engine
