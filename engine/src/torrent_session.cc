/*
 * Wraps one libtorrent session for the engine's torrent-file and magnet tasks. The Prepare methods
 * build a TorrentTask without touching the session. Start adds its torrent, or resumes an existing
 * handle, and registers the task in m_tasks by handle; DropTorrent unregisters it. m_tasks holds
 * plain pointers to tasks owned elsewhere. ProcessAlerts drains libtorrent's alerts: counter
 * samples go to the rate meter, and torrent alerts go to their task as resume-data answers, a
 * magnet's metadata or file errors. FillInfo and FillFileInfo turn libtorrent status into the
 * kernel's records. Resume data is saved periodically and once more in SaveResumeDataBeforeClose,
 * which needs the session still alive.
 */
#include "torrent_session.h"

#include <libtorrent/alert_types.hpp>
#include <libtorrent/magnet_uri.hpp>
#include <libtorrent/session.hpp>
#include <libtorrent/session_params.hpp>
#include <libtorrent/session_stats.hpp>
#include <libtorrent/settings_pack.hpp>

#include <algorithm>
#include <atomic>
#include <climits>

#include "Common/diagnostics.h"
#include "torrent_description.h"
#include "torrent_loader.h"
#include "torrent_metadata_file.h"
#include "torrent_paths.h"
#include "torrent_settings.h"
#include "torrent_task.h"
#include "transfer_errors.h"

namespace lt = libtorrent;

namespace veltro_engine {

namespace {

constexpr char kLogSource[] = "../engine/src/torrent_session";
// A per-file query reuses the progress snapshot this long unless it starts
// a new round (index 0).
constexpr auto kProgressReuse = std::chrono::seconds(1);
// How often the session is asked for its byte counters while torrents run.
constexpr auto kStatsInterval = std::chrono::milliseconds(100);

// Counts every status and file-progress query RefreshProgress makes, so callers can see how often
// the snapshot is actually rebuilt.
std::atomic<uint64_t> g_progressSnapshots{0};

// libtorrent reports disk failures in the system or generic category, whose values are errno
// codes. Any other category, such as a tracker or protocol error, becomes QV_ERR_CONNECT_FAILED.
int ErrorForTorrentFailure(const lt::error_code& error) {
  if (error.category() == lt::system_category() || error.category() == lt::generic_category()) {
    return ErrorForFileErrno(error.value());
  }
  return QV_ERR_CONNECT_FAILED;
}

// Zero or negative gives 0, which libtorrent's rate-limit settings take as unlimited. Large values
// clamp to the int range the settings use: 5,000,000,000 becomes 2,147,483,647.
int RateLimit(int64_t value) {
  return value <= 0 ? 0 : static_cast<int>(std::min<int64_t>(value, INT_MAX));
}

}  // namespace

uint64_t TorrentProgressSnapshotsForTests() { return g_progressSnapshots; }

TorrentSession::TorrentSession(const EngineSettings& settings, std::function<void()> wake)
    : m_settings(settings),
      m_resume(settings.configDirectory),
      m_nextPeriodicSave(std::chrono::steady_clock::now() + settings.resumeSaveInterval),
      m_receivedCounter(lt::find_metric_idx("net.recv_bytes")),
      m_sentCounter(lt::find_metric_idx("net.sent_bytes")) {
  m_session.reset(new lt::session(lt::session_params(TorrentSessionSettings(settings))));
  PutEveryPeerUnderTheSessionLimits(*m_session);
  // libtorrent calls this from its own thread when alerts become available; the draining itself
  // happens in ProcessAlerts.
  m_session->set_alert_notify(std::move(wake));
}

TorrentSession::~TorrentSession() {
  // A no-op notify is installed first, so libtorrent no longer calls the engine's wake callback
  // while the session is torn down.
  m_session->set_alert_notify([] {});
  m_session.reset();
}

int TorrentSession::PrepareFromFile(const std::string& torrentPath, const std::string& directory,
                                    std::unique_ptr<TorrentTask>* out) {
  std::shared_ptr<const lt::torrent_info> info;
  int status = LoadTorrentFile(torrentPath, &info);
  if (status != QV_OK) return status;
  status = CheckSaveFolderLinks(*info, directory);
  if (status != QV_OK) return status;
  std::unique_ptr<TorrentTask> task(new TorrentTask());
  task->info = info;
  // The session gets its own copy of the description. task->info stays the shared immutable one
  // used for resume files and per-file queries.
  task->params.ti = std::make_shared<lt::torrent_info>(*info);
  task->params.save_path = directory;
  task->visibleFiles = VisibleFiles(*info);
  // Priorities are indexed by libtorrent's file index, padding files included, so visible indexes
  // must go through visibleFiles.
  task->priorities.assign(static_cast<size_t>(info->num_files()), lt::default_priority);
  *out = std::move(task);
  return QV_OK;
}

int TorrentSession::PrepareFromMagnet(const std::string& link, const std::string& torrentDirectory,
                                      const std::string& torrentName,
                                      std::unique_ptr<TorrentTask>* out) {
  lt::error_code error;
  lt::add_torrent_params params = lt::parse_magnet_uri(link, error);
  // torrentName later becomes the saved .torrent's file name inside torrentDirectory, so it must
  // be a single safe path element.
  if (error || !IsSafePathElement(torrentName)) return QV_ERR_INVALID_PARAM;
  std::unique_ptr<TorrentTask> task(new TorrentTask());
  task->isMagnet = true;
  task->params = std::move(params);
  // An empty directory means the current directory, the same place SaveNewTorrentFile writes to
  // when its folder is empty.
  task->params.save_path = torrentDirectory.empty() ? "." : torrentDirectory;
  task->torrentDirectory = torrentDirectory;
  task->torrentName = torrentName;
  *out = std::move(task);
  return QV_OK;
}

int TorrentSession::Start(TorrentTask& task) {
  task.stopped = false;
  task.errorCode = 0;
  // errorCode was cleared above, so restarting a failed task that is still in the session just
  // resumes it.
  if (task.handle.is_valid()) {
    task.handle.resume();
    return QV_OK;
  }
  // A magnet whose .torrent is already saved has nothing left to fetch and stays out of the
  // session.
  if (task.isMagnet && task.metadataSaved) return QV_OK;
  // Changes go into a copy, so task.params stays the template for later restarts and resume data
  // never leaks into it.
  lt::add_torrent_params params = task.params;
  if (!task.isMagnet) {
    // The folder may have changed since the task was made.
    if (CheckSaveFolderLinks(*task.info, params.save_path) != QV_OK) {
      task.errorCode = QV_ERR_TORRENT_INVALID;
      return QV_OK;
    }
    m_resume.Load(*task.info, &params);
    // This is set after Load because Load replaces params wholesale; the user's current selection
    // wins over saved priorities.
    params.file_priorities = task.priorities;
  }
  // Clearing these makes the torrent start at once, with no libtorrent queueing to pause it.
  params.flags &= ~(lt::torrent_flags::paused | lt::torrent_flags::auto_managed);
  // A magnet task only fetches the torrent's description, never pieces.
  if (task.isMagnet) params.flags |= lt::torrent_flags::upload_mode;
  lt::error_code error;
  task.handle = m_session->add_torrent(std::move(params), error);
  // Failures return QV_OK and show up through errorCode, which FillInfo reports as FAILED.
  if (error) {
    task.errorCode = ErrorForTorrentFailure(error);
    VELTRO_LOG(kLogSource, "add_torrent failed: %s", error.message().c_str());
    return QV_OK;
  }
  task.progress.taken = false;
  m_tasks[task.handle] = &task;
  return QV_OK;
}

int TorrentSession::Stop(TorrentTask& task) {
  task.stopped = true;
  if (!task.handle.is_valid()) return QV_OK;
  // A stopped magnet leaves the session entirely; a later Start adds it again from params.
  if (task.isMagnet) {
    DropTorrent(task);
    return QV_OK;
  }
  task.handle.pause();
  // The answer arrives later as an alert, handled in HandleTorrentAlert, which writes the file.
  if (m_resume.enabled()) RequestResumeData(task);
  return QV_OK;
}

void TorrentSession::RequestResumeData(TorrentTask& task) {
  // libtorrent answers each request with exactly one alert: saved or failed.
  task.handle.save_resume_data(lt::torrent_handle::flush_disk_cache |
                               lt::torrent_handle::save_info_dict);
  // This count is what lets SaveResumeDataBeforeClose wait for every outstanding answer.
  ++task.pendingResumeSaves;
}

int TorrentSession::PendingResumeSaves() const {
  int pending = 0;
  for (const auto& entry : m_tasks) pending += entry.second->pendingResumeSaves;
  return pending;
}

void TorrentSession::SaveChangedResumeData() {
  const auto now = std::chrono::steady_clock::now();
  if (now < m_nextPeriodicSave) return;
  m_nextPeriodicSave = now + m_settings.resumeSaveInterval;
  for (const auto& entry : m_tasks) {
    TorrentTask& task = *entry.second;
    // A request still unanswered will carry the latest state anyway.
    if (task.isMagnet || task.pendingResumeSaves > 0 || !m_resume.enabled()) continue;
    if (task.handle.need_save_resume_data()) RequestResumeData(task);
  }
}

void TorrentSession::SaveResumeDataBeforeClose() {
  // No piece moves once the session is paused, so what is saved is final.
  m_session->pause();
  for (const auto& entry : m_tasks) {
    TorrentTask& task = *entry.second;
    if (task.isMagnet || !m_resume.enabled()) continue;
    if (task.handle.need_save_resume_data()) RequestResumeData(task);
  }
  const auto deadline = std::chrono::steady_clock::now() + m_settings.resumeSaveShutdownLimit;
  // Each wait is bounded by the time left before the deadline. ProcessAlerts lowers the counts as
  // answers arrive, and the loop ends when none are pending or the deadline passes.
  while (PendingResumeSaves() > 0) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) {
      VELTRO_LOG(kLogSource, "%d resume data answers missing at shutdown", PendingResumeSaves());
      return;
    }
    m_session->wait_for_alert(std::chrono::duration_cast<lt::time_duration>(deadline - now));
    ProcessAlerts();
  }
}

void TorrentSession::DropTorrent(TorrentTask& task) {
  // The entry is erased first, so ProcessAlerts drops any alert still queued for this handle.
  m_tasks.erase(task.handle);
  if (task.handle.is_valid()) m_session->remove_torrent(task.handle);
  task.handle = lt::torrent_handle();
  task.progress = TorrentProgress();
}

void TorrentSession::Remove(TorrentTask& task) {
  DropTorrent(task);
  // Only torrent-file tasks set task.info, so only they have a resume file to remove.
  if (task.info) m_resume.Remove(*task.info);
}

void TorrentSession::RefreshProgress(TorrentTask& task, bool newRound) {
  TorrentProgress& progress = task.progress;
  const auto now = std::chrono::steady_clock::now();
  // One query round costs one snapshot. If the kernel asks for files 0 to 9 within a second, index
  // 0 takes the snapshot and files 1 to 9 reuse it.
  if (progress.taken && !newRound && now - progress.when < kProgressReuse) return;
  progress.taken = true;
  progress.when = now;
  ++g_progressSnapshots;
  progress.status = task.handle.status(lt::torrent_handle::query_accurate_download_counters);
  // Piece granularity counts only whole downloaded pieces per file, indexed by libtorrent's file
  // index.
  progress.fileBytes = task.handle.file_progress(lt::torrent_handle::piece_granularity);
}

namespace {

// The task record from the task's own state and, once its torrent is in the
// session, libtorrent's status of it.
void FillInfoFrom(const TorrentTask& task, const lt::torrent_status* st, TAG_QV_TASK_INFO_EX* info) {
  info->fileSize = -1;
  // The order of precedence is engine error, saved magnet, stopped, not in the session, then
  // running.
  if (task.errorCode != 0) {
    info->status = QV_TASK_STATUS_FAILED;
    info->errorCode = task.errorCode;
  } else if (task.isMagnet && task.metadataSaved) {
    info->status = QV_TASK_STATUS_COMPLETE;
  } else if (task.stopped) {
    info->status = QV_TASK_STATUS_STOPPED;
  } else if (st == nullptr) {
    info->status = QV_TASK_STATUS_IDLE;
  } else {
    info->status = QV_TASK_STATUS_RUNNING;
  }
  if (st == nullptr) return;
  // A torrent error reported by libtorrent overrides any status except one already failed by the
  // engine.
  if (st->errc && info->status != QV_TASK_STATUS_FAILED) {
    info->status = QV_TASK_STATUS_FAILED;
    info->errorCode = ErrorForTorrentFailure(st->errc);
  }
  // Magnet tasks report no size, bytes or speed; fileSize stays -1.
  if (task.isMagnet) return;
  // A torrent still checking files or resume data is not reported complete, whatever its finished
  // flags say.
  const bool checking = st->state == lt::torrent_status::checking_files ||
                        st->state == lt::torrent_status::checking_resume_data;
  if (info->status == QV_TASK_STATUS_RUNNING && st->has_metadata && !checking &&
      (st->is_finished || st->is_seeding)) {
    info->status = QV_TASK_STATUS_COMPLETE;
  }
  // total_wanted leaves out files set to dont_download, so fileSize shrinks as files are
  // deselected.
  if (st->has_metadata) info->fileSize = st->total_wanted;
  info->downloadedBytes = static_cast<uint64_t>(st->total_wanted_done);
  info->validDownloadedBytes = info->downloadedBytes;
  // Download speed is reported only while running, so a complete or stopped task shows 0.
  const bool moving = info->status == QV_TASK_STATUS_RUNNING;
  info->downloadSpeed = moving ? static_cast<uint64_t>(st->download_payload_rate) : 0;
  info->p2pSpeed = info->downloadSpeed;
  info->p2pBytes = info->downloadedBytes;
  info->resourceCount = st->num_peers;
}

}  // namespace

void TorrentSession::FillInfo(TorrentTask& task, TAG_QV_TASK_INFO_EX* info) {
  if (!task.handle.is_valid()) {
    FillInfoFrom(task, nullptr, info);
    return;
  }
  const lt::torrent_status st = task.handle.status(lt::torrent_handle::query_accurate_download_counters);
  FillInfoFrom(task, &st, info);
}

int TorrentSession::FillFileInfo(TorrentTask& task, uint32_t index, TAG_BT_SUBTASK_DETAIL* detail) {
  if (!task.info || index >= task.visibleFiles.size()) return QV_ERR_INDEX_OUT_OF_RANGE;
  const lt::file_index_t file = task.visibleFiles[index];
  const size_t position = static_cast<size_t>(static_cast<int>(file));
  const int64_t size = task.info->files().file_size(file);
  TAG_QV_TASK_INFO_EX whole{};
  int64_t done = 0;
  if (task.handle.is_valid()) {
    // Index 0 starts a new round and always takes a fresh snapshot.
    RefreshProgress(task, index == 0);
    FillInfoFrom(task, &task.progress.status, &whole);
    if (position < task.progress.fileBytes.size()) done = task.progress.fileBytes[position];
  } else {
    FillInfoFrom(task, nullptr, &whole);
  }
  detail->realIndex = index;
  // A file whose bytes are all done reads as complete even while the task runs, unless the task
  // failed. A zero-size file is complete even before the task is in the session, since 0 done
  // equals size 0.
  detail->status = done == size && whole.status != QV_TASK_STATUS_FAILED ? QV_TASK_STATUS_COMPLETE
                                                                         : whole.status;
  // A deselected file that is not finished shows as IDLE rather than the task's status.
  if (task.priorities[position] == lt::dont_download && detail->status != QV_TASK_STATUS_COMPLETE) {
    detail->status = QV_TASK_STATUS_IDLE;
  }
  detail->errorCode = whole.errorCode;
  detail->downloadedBytes = static_cast<uint64_t>(done);
  // p2pBytes carries the file's full size.
  detail->p2pBytes = static_cast<uint64_t>(size);
  return QV_OK;
}

int TorrentSession::SelectFiles(TorrentTask& task, const uint32_t* indexes, uint32_t count,
                                bool wanted) {
  if (task.isMagnet || !task.info) return QV_ERR_INVALID_PARAM;
  if (count > 0 && indexes == nullptr) return QV_ERR_INVALID_PARAM;
  int status = QV_OK;
  for (uint32_t i = 0; i < count; ++i) {
    // An out-of-range index is skipped while the valid ones are still applied; the error is
    // reported only at the end.
    if (indexes[i] >= task.visibleFiles.size()) {
      status = QV_ERR_INDEX_OUT_OF_RANGE;
      continue;
    }
    const size_t position = static_cast<size_t>(static_cast<int>(task.visibleFiles[indexes[i]]));
    task.priorities[position] = wanted ? lt::default_priority : lt::dont_download;
  }
  // With no handle, the new priorities take effect at the next Start, which copies them into the
  // add parameters.
  if (task.handle.is_valid()) task.handle.prioritize_files(task.priorities);
  return status;
}

void TorrentSession::SetRateLimits(int64_t download, int64_t upload) {
  // The limiter may call this every tick with the same values.
  if (download == m_downloadLimit && upload == m_uploadLimit) return;
  m_downloadLimit = download;
  m_uploadLimit = upload;
  m_session->apply_settings(RateLimitSettings(RateLimit(download), RateLimit(upload)));
}

int64_t TorrentSession::DownloadRate() const { return m_rates.DownloadRate(); }
int64_t TorrentSession::UploadRate() const { return m_rates.UploadRate(); }
int64_t TorrentSession::TotalDownloaded() const { return m_rates.TotalReceived(); }

void TorrentSession::SaveMetadata(TorrentTask& task) {
  std::shared_ptr<const lt::torrent_info> info = task.handle.torrent_file();
  if (!info) return;
  // task.params still holds the link's trackers and web seeds, which become the file's announce
  // list and url-list.
  const std::string file = MagnetTorrentFile(*info, task.params);
  // What a torrent task would refuse is not saved either.
  std::shared_ptr<const lt::torrent_info> checked;
  // The new file is parsed under the same limits and name checks a torrent-file task applies.
  int status = ParseTorrent(file.data(), file.size(), &checked);
  if (status == QV_OK) status = SaveNewTorrentFile(task.torrentDirectory, task.torrentName, file);
  if (status != QV_OK) {
    task.errorCode = status;
  } else {
    task.metadataSaved = true;
  }
  // The torrent leaves the session whether or not saving worked; the magnet task has nothing more
  // to fetch.
  DropTorrent(task);
}

int TorrentSession::ListenPort() const { return m_session->listen_port(); }

void TorrentSession::RequestSessionStats() {
  const auto now = std::chrono::steady_clock::now();
  // Counters are requested at most once per 100 ms, and not at all while no torrent is in the
  // session, so the rates stop updating then.
  if (m_tasks.empty() || now - m_lastStatsRequest < kStatsInterval) return;
  m_lastStatsRequest = now;
  m_session->post_session_stats();
}

void TorrentSession::HandleTorrentAlert(TorrentTask& task, lt::alert* alert) {
  if (auto* saved = lt::alert_cast<lt::save_resume_data_alert>(alert)) {
    // The count never goes below zero, even for an answer that was not counted as a request.
    if (task.pendingResumeSaves > 0) --task.pendingResumeSaves;
    // Magnet tasks have no task.info, so no resume file is written for them.
    if (task.info) m_resume.Save(*task.info, saved->params);
  } else if (auto* refused = lt::alert_cast<lt::save_resume_data_failed_alert>(alert)) {
    if (task.pendingResumeSaves > 0) --task.pendingResumeSaves;
    VELTRO_LOG(kLogSource, "resume data not saved: %s", refused->error.message().c_str());
  } else if (lt::alert_cast<lt::metadata_received_alert>(alert) != nullptr) {
    if (task.isMagnet) SaveMetadata(task);
  } else if (auto* failed = lt::alert_cast<lt::file_error_alert>(alert)) {
    task.errorCode = ErrorForTorrentFailure(failed->error);
  }
}

void TorrentSession::ProcessAlerts() {
  std::vector<lt::alert*> alerts;
  m_session->pop_alerts(&alerts);
  for (lt::alert* alert : alerts) {
    if (auto* stats = lt::alert_cast<lt::session_stats_alert>(alert)) {
      const lt::span<const std::int64_t> counters = stats->counters();
      // Counters are read at the metric indexes looked up once in the constructor.
      m_rates.AddSample(std::chrono::steady_clock::now(), counters[m_receivedCounter],
                        counters[m_sentCounter]);
      continue;
    }
    // Every torrent-specific alert derives from torrent_alert and carries its handle, which
    // selects the task.
    auto* torrentAlert = dynamic_cast<lt::torrent_alert*>(alert);
    if (torrentAlert == nullptr) continue;
    // Answers for a released task are dropped: its torrent left the session.
    const auto found = m_tasks.find(torrentAlert->handle);
    if (found != m_tasks.end()) HandleTorrentAlert(*found->second, alert);
  }
  // A new counter request follows each drain, so samples keep arriving while torrents are in the
  // session.
  RequestSessionStats();
}

}  // namespace veltro_engine
