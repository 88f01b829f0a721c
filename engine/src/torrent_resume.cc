#include "torrent_resume.h"

#include <sys/stat.h>
#include <unistd.h>

#include <libtorrent/read_resume_data.hpp>
#include <libtorrent/torrent_info.hpp>
#include <libtorrent/write_resume_data.hpp>

#include <sstream>
#include <utility>

#include "Common/diagnostics.h"
#include "file_io.h"
#include "qv_veltro_sdk.h"
#include "torrent_loader.h"

namespace lt = libtorrent;

namespace veltro_engine {

namespace {

constexpr char kLogSource[] = "../engine/src/torrent_resume";

// Named by the v1 info hash where there is one, as QVGetTorrentInfo reports
// it.
std::string FileNameFor(const lt::torrent_info& torrent) {
  const lt::info_hash_t& hashes = torrent.info_hashes();
  std::ostringstream name;
  name << (hashes.has_v1() ? hashes.v1 : hashes.get_best()) << ".resume";
  return name.str();
}

}  // namespace

TorrentResumeStore::TorrentResumeStore(std::string workingDirectory) {
  if (workingDirectory.empty()) {
    VELTRO_LOG(kLogSource, "no working directory: torrent progress is not kept between runs");
    return;
  }
  m_workingDirectory = workingDirectory;
  if (workingDirectory.back() != '/') workingDirectory += '/';
  m_folder = workingDirectory + "torrent-resume";
}

std::string TorrentResumeStore::PathFor(const lt::torrent_info& torrent) const {
  return enabled() ? m_folder + "/" + FileNameFor(torrent) : std::string();
}

bool TorrentResumeStore::Load(const lt::torrent_info& torrent, lt::add_torrent_params* params) const {
  if (!enabled()) return false;
  std::string saved;
  if (ReadWholeFile(PathFor(torrent), kMaxTorrentFileBytes, &saved) != QV_OK) return false;
  lt::error_code error;
  lt::add_torrent_params resumed = lt::read_resume_data(saved, error);
  // The file name alone proves nothing: the hash inside must be this one.
  if (error || resumed.info_hashes != torrent.info_hashes()) {
    VELTRO_LOG(kLogSource, "ignored resume file %s", PathFor(torrent).c_str());
    return false;
  }
  resumed.ti = params->ti;
  resumed.save_path = params->save_path;
  // The engine never renames a torrent's files; a saved renaming could
  // point one outside the save folder.
  resumed.renamed_files.clear();
  *params = std::move(resumed);
  return true;
}

void TorrentResumeStore::Save(const lt::torrent_info& torrent, const lt::add_torrent_params& state) const {
  if (!enabled()) return;
  // The kernel makes the working directory; a caller that did not gets it
  // made here.
  ::mkdir(m_workingDirectory.c_str(), 0700);
  ::mkdir(m_folder.c_str(), 0700);
  const std::vector<char> data = lt::write_resume_data_buf(state);
  const std::string path = PathFor(torrent);
  const int written = WriteFileAtomically(path, std::string(data.begin(), data.end()));
  if (written != QV_OK) VELTRO_LOG(kLogSource, "resume data %s: %d", path.c_str(), written);
}

void TorrentResumeStore::Remove(const lt::torrent_info& torrent) const {
  if (enabled()) ::unlink(PathFor(torrent).c_str());
}

}  // namespace veltro_engine
