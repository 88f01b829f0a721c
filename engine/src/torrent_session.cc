#include "torrent_session.h"

#include <sys/stat.h>

#include <libtorrent/alert_types.hpp>
#include <libtorrent/ip_filter.hpp>
#include <libtorrent/magnet_uri.hpp>
#include <libtorrent/read_resume_data.hpp>
#include <libtorrent/session.hpp>
#include <libtorrent/session_params.hpp>
#include <libtorrent/settings_pack.hpp>
#include <libtorrent/write_resume_data.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <sstream>

#include "Common/diagnostics.h"
#include "file_io.h"
#include "torrent_task.h"
#include "transfer_errors.h"

namespace lt = libtorrent;

namespace veltro_engine {

namespace {

constexpr char kLogSource[] = "../engine/src/torrent_session";

int ErrorForTorrentFailure(const lt::error_code& error) {
  if (error.category() == lt::system_category() || error.category() == lt::generic_category()) {
    return ErrorForFileErrno(error.value());
  }
  return QV_ERR_CONNECT_FAILED;
}

lt::settings_pack SettingsFor(const EngineSettings& settings) {
  lt::settings_pack pack;
  pack.set_int(lt::settings_pack::alert_mask,
               lt::alert_category::error | lt::alert_category::status | lt::alert_category::storage);
  pack.set_str(lt::settings_pack::listen_interfaces, settings.listenInterfaces);
  pack.set_str(lt::settings_pack::user_agent, "Veltro/1.0");
  pack.set_bool(lt::settings_pack::enable_dht, settings.enableDht);
  pack.set_bool(lt::settings_pack::enable_lsd, settings.enableLocalDiscovery);
  pack.set_bool(lt::settings_pack::enable_upnp, settings.enableUpnp);
  pack.set_bool(lt::settings_pack::enable_natpmp, settings.enableNatPmp);
  pack.set_bool(lt::settings_pack::allow_multiple_connections_per_ip,
                settings.allowSeveralPeersPerAddress);
  pack.set_int(lt::settings_pack::min_reconnect_time, settings.peerRetrySeconds);
  if (!settings.enableDht) pack.set_str(lt::settings_pack::dht_bootstrap_nodes, "");
  return pack;
}

std::string HexOf(const lt::sha1_hash& hash) {
  std::ostringstream out;
  out << hash;
  return out.str();
}

}  // namespace

std::vector<lt::file_index_t> VisibleFiles(const lt::torrent_info& info) {
  std::vector<lt::file_index_t> visible;
  const lt::file_storage& files = info.files();
  for (const lt::file_index_t file : files.file_range()) {
    if (!files.pad_file_at(file)) visible.push_back(file);
  }
  return visible;
}

TorrentSession::TorrentSession(const EngineSettings& settings, std::function<void()> wake)
    : m_settings(settings),
      m_nextPeriodicSave(std::chrono::steady_clock::now() + settings.resumeSaveInterval) {
  m_session.reset(new lt::session(lt::session_params(SettingsFor(settings))));
  m_session->set_alert_notify(std::move(wake));
}

TorrentSession::~TorrentSession() {
  m_session->set_alert_notify([] {});
  m_session.reset();
}

int TorrentSession::PrepareFromFile(const std::string& torrentPath, const std::string& directory,
                                    std::unique_ptr<TorrentTask>* out) {
  std::shared_ptr<const lt::torrent_info> info;
  const int status = LoadTorrentFile(torrentPath, &info);
  if (status != QV_OK) return status;
  std::unique_ptr<TorrentTask> task(new TorrentTask());
  task->info = info;
  task->params.ti = std::make_shared<lt::torrent_info>(*info);
  task->params.save_path = directory;
  task->visibleFiles = VisibleFiles(*info);
  task->priorities.assign(static_cast<size_t>(info->num_files()), lt::default_priority);
  *out = std::move(task);
  return QV_OK;
}

int TorrentSession::PrepareFromMagnet(const std::string& link, const std::string& torrentDirectory,
                                      const std::string& torrentName,
                                      std::unique_ptr<TorrentTask>* out) {
  lt::error_code error;
  lt::add_torrent_params params = lt::parse_magnet_uri(link, error);
  if (error || torrentName.empty()) return QV_ERR_INVALID_PARAM;
  std::unique_ptr<TorrentTask> task(new TorrentTask());
  task->isMagnet = true;
  task->params = std::move(params);
  task->params.save_path = torrentDirectory.empty() ? "." : torrentDirectory;
  task->torrentDirectory = torrentDirectory;
  task->torrentName = torrentName;
  *out = std::move(task);
  return QV_OK;
}

std::string TorrentSession::ResumePathFor(const TorrentTask& task) const {
  if (task.isMagnet || !task.info) return "";
  std::string base = m_settings.configDirectory.empty() ? task.params.save_path
                                                         : m_settings.configDirectory;
  // Named by the v1 info hash where there is one, as QVGetTorrentInfo
  // reports it.
  const lt::info_hash_t& hashes = task.info->info_hashes();
  return base + "/torrent-resume/" + HexOf(hashes.has_v1() ? hashes.v1 : hashes.get_best()) + ".resume";
}

int TorrentSession::Start(TorrentTask& task) {
  task.stopped = false;
  task.errorCode = 0;
  if (task.handle.is_valid()) {
    task.handle.resume();
    return QV_OK;
  }
  if (task.isMagnet && task.metadataSaved) return QV_OK;
  lt::add_torrent_params params = task.params;
  const std::string resumePath = ResumePathFor(task);
  std::string saved;
  if (!resumePath.empty() && ReadWholeFile(resumePath, 64 << 20, &saved) == QV_OK) {
    lt::error_code error;
    lt::add_torrent_params resumed = lt::read_resume_data(saved, error);
    if (!error && resumed.info_hashes == task.info->info_hashes()) {
      resumed.ti = params.ti;
      resumed.save_path = params.save_path;
      params = std::move(resumed);
    }
  }
  if (!task.isMagnet) params.file_priorities = task.priorities;
  params.flags &= ~(lt::torrent_flags::paused | lt::torrent_flags::auto_managed);
  // A magnet task only fetches the torrent's description, never pieces.
  if (task.isMagnet) params.flags |= lt::torrent_flags::upload_mode;
  lt::error_code error;
  task.handle = m_session->add_torrent(std::move(params), error);
  if (error) {
    task.errorCode = ErrorForTorrentFailure(error);
    VELTRO_LOG(kLogSource, "add_torrent failed: %s", error.message().c_str());
    return QV_OK;
  }
  m_tasks.push_back(&task);
  return QV_OK;
}

int TorrentSession::Stop(TorrentTask& task) {
  task.stopped = true;
  if (!task.handle.is_valid()) return QV_OK;
  if (task.isMagnet) {
    Remove(task);
    return QV_OK;
  }
  task.handle.pause();
  RequestResumeData(task);
  return QV_OK;
}

void TorrentSession::RequestResumeData(TorrentTask& task) {
  // libtorrent answers each request with exactly one alert: saved or failed.
  task.handle.save_resume_data(lt::torrent_handle::flush_disk_cache |
                               lt::torrent_handle::save_info_dict);
  ++task.pendingResumeSaves;
}

int TorrentSession::PendingResumeSaves() const {
  int pending = 0;
  for (const TorrentTask* task : m_tasks) pending += task->pendingResumeSaves;
  return pending;
}

void TorrentSession::SaveChangedResumeData() {
  const auto now = std::chrono::steady_clock::now();
  if (now < m_nextPeriodicSave) return;
  m_nextPeriodicSave = now + m_settings.resumeSaveInterval;
  for (TorrentTask* task : m_tasks) {
    // A request still unanswered will carry the latest state anyway.
    if (task->isMagnet || task->pendingResumeSaves > 0 || !task->handle.is_valid()) continue;
    if (task->handle.need_save_resume_data()) RequestResumeData(*task);
  }
}

void TorrentSession::SaveResumeDataBeforeClose() {
  // No piece moves once the session is paused, so what is saved is final.
  m_session->pause();
  for (TorrentTask* task : m_tasks) {
    if (task->isMagnet || !task->handle.is_valid()) continue;
    if (task->handle.need_save_resume_data()) RequestResumeData(*task);
  }
  const auto deadline = std::chrono::steady_clock::now() + m_settings.resumeSaveShutdownLimit;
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

void TorrentSession::WriteResumeFile(const TorrentTask& task, const lt::add_torrent_params& params) {
  const std::string path = ResumePathFor(task);
  if (path.empty()) return;
  ::mkdir(path.substr(0, path.rfind('/')).c_str(), 0755);
  const std::vector<char> data = lt::write_resume_data_buf(params);
  const int written = WriteFileAtomically(path, std::string(data.begin(), data.end()));
  if (written != QV_OK) VELTRO_LOG(kLogSource, "resume data %s: %d", path.c_str(), written);
}

void TorrentSession::Remove(TorrentTask& task) {
  m_tasks.erase(std::remove(m_tasks.begin(), m_tasks.end(), &task), m_tasks.end());
  if (task.handle.is_valid()) m_session->remove_torrent(task.handle);
  task.handle = lt::torrent_handle();
}

void TorrentSession::FillInfo(TorrentTask& task, TAG_QV_TASK_INFO_EX* info) {
  info->fileSize = -1;
  if (task.errorCode != 0) {
    info->status = QV_TASK_STATUS_FAILED;
    info->errorCode = task.errorCode;
  } else if (task.isMagnet && task.metadataSaved) {
    info->status = QV_TASK_STATUS_COMPLETE;
  } else if (task.stopped) {
    info->status = QV_TASK_STATUS_STOPPED;
  } else if (!task.handle.is_valid()) {
    info->status = QV_TASK_STATUS_IDLE;
  } else {
    info->status = QV_TASK_STATUS_RUNNING;
  }
  if (!task.handle.is_valid()) return;
  const lt::torrent_status st = task.handle.status();
  if (st.errc && info->status != QV_TASK_STATUS_FAILED) {
    info->status = QV_TASK_STATUS_FAILED;
    info->errorCode = ErrorForTorrentFailure(st.errc);
  }
  if (task.isMagnet) return;
  const bool checking = st.state == lt::torrent_status::checking_files ||
                        st.state == lt::torrent_status::checking_resume_data;
  if (info->status == QV_TASK_STATUS_RUNNING && st.has_metadata && !checking &&
      (st.is_finished || st.is_seeding)) {
    info->status = QV_TASK_STATUS_COMPLETE;
  }
  if (st.has_metadata) info->fileSize = st.total_wanted;
  info->downloadedBytes = static_cast<uint64_t>(st.total_wanted_done);
  info->validDownloadedBytes = info->downloadedBytes;
  const bool moving = info->status == QV_TASK_STATUS_RUNNING;
  info->downloadSpeed = moving ? static_cast<uint64_t>(st.download_payload_rate) : 0;
  info->p2pSpeed = info->downloadSpeed;
  info->p2pBytes = info->downloadedBytes;
  info->resourceCount = st.num_peers;
}

int TorrentSession::FillFileInfo(TorrentTask& task, uint32_t index, TAG_BT_SUBTASK_DETAIL* detail) {
  if (!task.info || index >= task.visibleFiles.size()) return QV_ERR_INDEX_OUT_OF_RANGE;
  const lt::file_index_t file = task.visibleFiles[index];
  const size_t position = static_cast<size_t>(static_cast<int>(file));
  const int64_t size = task.info->files().file_size(file);
  int64_t done = 0;
  if (task.handle.is_valid()) {
    const std::vector<int64_t> progress = task.handle.file_progress(lt::torrent_handle::piece_granularity);
    if (position < progress.size()) done = progress[position];
  }
  TAG_QV_TASK_INFO_EX whole{};
  FillInfo(task, &whole);
  detail->realIndex = index;
  detail->status = done == size && whole.status != QV_TASK_STATUS_FAILED ? QV_TASK_STATUS_COMPLETE
                                                                         : whole.status;
  if (task.priorities[position] == lt::dont_download && detail->status != QV_TASK_STATUS_COMPLETE) {
    detail->status = QV_TASK_STATUS_IDLE;
  }
  detail->errorCode = whole.errorCode;
  detail->downloadedBytes = static_cast<uint64_t>(done);
  detail->p2pBytes = static_cast<uint64_t>(size);
  return QV_OK;
}

int TorrentSession::SelectFiles(TorrentTask& task, const uint32_t* indexes, uint32_t count,
                                bool wanted) {
  if (task.isMagnet || !task.info) return QV_ERR_INVALID_PARAM;
  if (count > 0 && indexes == nullptr) return QV_ERR_INVALID_PARAM;
  int status = QV_OK;
  for (uint32_t i = 0; i < count; ++i) {
    if (indexes[i] >= task.visibleFiles.size()) {
      status = QV_ERR_INDEX_OUT_OF_RANGE;
      continue;
    }
    const size_t position = static_cast<size_t>(static_cast<int>(task.visibleFiles[indexes[i]]));
    task.priorities[position] = wanted ? lt::default_priority : lt::dont_download;
  }
  if (task.handle.is_valid()) task.handle.prioritize_files(task.priorities);
  return status;
}

void TorrentSession::SetRateLimits(int64_t download, int64_t upload) {
  lt::settings_pack pack;
  auto limit = [](int64_t value) {
    return value <= 0 ? 0 : static_cast<int>(std::min<int64_t>(value, INT32_MAX));
  };
  pack.set_int(lt::settings_pack::download_rate_limit, limit(download));
  pack.set_int(lt::settings_pack::upload_rate_limit, limit(upload));
  m_session->apply_settings(std::move(pack));
  // The limit is the user's for every peer: libtorrent's default puts peers
  // on local and loopback addresses in an unlimited class of their own.  A
  // peer's class is fixed when it connects, so this holds from the
  // session's first limit call (made when the session is created) on.
  const std::uint32_t global = 1u << static_cast<std::uint32_t>(lt::session::global_peer_class_id);
  lt::ip_filter classes;
  classes.add_rule(lt::make_address("0.0.0.0"), lt::make_address("255.255.255.255"), global);
  classes.add_rule(lt::make_address("::"), lt::make_address("ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff"), global);
  m_session->set_peer_class_filter(classes);
}

void TorrentSession::SaveMetadata(TorrentTask& task) {
  std::shared_ptr<const lt::torrent_info> info = task.handle.torrent_file();
  if (!info) return;
  // The info dictionary exactly as received, so the file has the link's
  // info hash.
  const auto section = info->info_section();
  std::string file = "d4:info";
  file.append(section.data(), static_cast<size_t>(section.size()));
  file += "e";
  const std::string path = task.torrentDirectory.empty()
                               ? task.torrentName
                               : task.torrentDirectory + "/" + task.torrentName;
  const int status = WriteNewFileAtomically(path, file);
  if (status != QV_OK) {
    task.errorCode = status;
  } else {
    task.metadataSaved = true;
  }
  Remove(task);
}

int TorrentSession::ListenPort() const { return m_session->listen_port(); }

int64_t TorrentSession::DownloadRate() const {
  int64_t rate = 0;
  for (const TorrentTask* task : m_tasks) {
    if (task->handle.is_valid()) rate += task->handle.status({}).download_rate;
  }
  return rate;
}

int64_t TorrentSession::TotalDownloaded() const {
  int64_t total = 0;
  for (const TorrentTask* task : m_tasks) {
    if (task->handle.is_valid()) total += task->handle.status({}).total_download;
  }
  return total;
}

int64_t TorrentSession::UploadRate() const {
  int64_t rate = 0;
  for (const TorrentTask* task : m_tasks) {
    if (task->handle.is_valid()) rate += task->handle.status({}).upload_rate;
  }
  return rate;
}

void TorrentSession::ProcessAlerts() {
  std::vector<lt::alert*> alerts;
  m_session->pop_alerts(&alerts);
  for (lt::alert* alert : alerts) {
    auto* torrentAlert = dynamic_cast<lt::torrent_alert*>(alert);
    if (torrentAlert == nullptr) continue;
    TorrentTask* task = nullptr;
    for (TorrentTask* candidate : m_tasks) {
      if (candidate->handle == torrentAlert->handle) task = candidate;
    }
    // Answers for a released task are dropped: its torrent left the session.
    if (task == nullptr) continue;
    if (auto* saved = lt::alert_cast<lt::save_resume_data_alert>(alert)) {
      if (task->pendingResumeSaves > 0) --task->pendingResumeSaves;
      WriteResumeFile(*task, saved->params);
    } else if (auto* refused = lt::alert_cast<lt::save_resume_data_failed_alert>(alert)) {
      if (task->pendingResumeSaves > 0) --task->pendingResumeSaves;
      VELTRO_LOG(kLogSource, "resume data not saved: %s", refused->error.message().c_str());
    } else if (lt::alert_cast<lt::metadata_received_alert>(alert) != nullptr) {
      if (task->isMagnet) SaveMetadata(*task);
    } else if (auto* failed = lt::alert_cast<lt::file_error_alert>(alert)) {
      task->errorCode = ErrorForTorrentFailure(failed->error);
    }
  }
}

}  // namespace veltro_engine
