// Torrent resume files: where a torrent's progress is kept between runs, and
// the rules for using it.  Resume files live only below the engine's working
// directory (the init record's configDirectory) as
// "torrent-resume/<v1 info hash>.resume"; with no working directory the
// engine keeps none.  A resume file is used only when the info hash written
// inside it is the torrent's, and it can never rename the torrent's files.
// Files are written to a temporary name, flushed and renamed, so a reader
// sees a whole file or none.  Engine thread only; holds no handle between
// calls.
#pragma once

#include <libtorrent/add_torrent_params.hpp>
#include <libtorrent/fwd.hpp>

#include <string>

namespace veltro_engine {

class TorrentResumeStore {
 public:
  // An empty `workingDirectory` disables resume files (and says so once in
  // the log).
  explicit TorrentResumeStore(std::string workingDirectory);

  bool enabled() const { return !m_folder.empty(); }
  // Where the torrent's resume file goes; empty when disabled.
  std::string PathFor(const libtorrent::torrent_info& torrent) const;
  // Replaces `*params` by the saved state when a resume file for this very
  // torrent exists, keeping the torrent description and save folder of
  // `*params`.  False (and `*params` unchanged) otherwise.
  bool Load(const libtorrent::torrent_info& torrent, libtorrent::add_torrent_params* params) const;
  void Save(const libtorrent::torrent_info& torrent, const libtorrent::add_torrent_params& state) const;
  // Removes the torrent's resume file, if there is one.
  void Remove(const libtorrent::torrent_info& torrent) const;

 private:
  std::string m_workingDirectory;
  std::string m_folder;  // <working directory>/torrent-resume, or empty
};

}  // namespace veltro_engine
