#include "torrent_metadata_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <libtorrent/bencode.hpp>
#include <libtorrent/entry.hpp>
#include <libtorrent/torrent_info.hpp>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <iterator>
#include <map>
#include <vector>

#include "qv_veltro_sdk.h"
#include "transfer_errors.h"

namespace lt = libtorrent;

namespace veltro_engine {

namespace {

std::atomic<unsigned> g_temporaryNumber{0};

// The trackers grouped by tier, in tier order; a link's trackers each have
// their own tier unless the parameters say otherwise.
lt::entry AnnounceList(const lt::add_torrent_params& magnet) {
  std::map<int, lt::entry::list_type> tiers;
  for (size_t i = 0; i < magnet.trackers.size(); ++i) {
    const int tier = i < magnet.tracker_tiers.size() ? magnet.tracker_tiers[i] : static_cast<int>(i);
    tiers[tier].emplace_back(magnet.trackers[i]);
  }
  lt::entry::list_type list;
  for (auto& tier : tiers) list.emplace_back(std::move(tier.second));
  return lt::entry(std::move(list));
}

bool WriteAll(int fd, const std::string& contents) {
  size_t written = 0;
  errno = 0;
  while (written < contents.size()) {
    const ssize_t n = ::write(fd, contents.data() + written, contents.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    written += static_cast<size_t>(n);
  }
  return true;
}

// True when `name` in `folder` is a regular file (not a link) holding
// exactly `contents`.
bool HoldsExactly(int folder, const std::string& name, const std::string& contents) {
  const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  std::string existing;
  char buffer[64 * 1024];
  ssize_t n;
  while (existing.size() <= contents.size() && (n = ::read(fd, buffer, sizeof buffer)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    existing.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return existing == contents;
}

// Moves `temporary` to `name` unless `name` exists: 0, or the errno.
int RenameWithoutReplacing(int folder, const std::string& temporary, const std::string& name) {
  if (::renameat2(folder, temporary.c_str(), folder, name.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without RENAME_NOREPLACE: a hard link refuses an existing
  // name just the same.
  if (::linkat(folder, temporary.c_str(), folder, name.c_str(), 0) != 0) return errno;
  ::unlinkat(folder, temporary.c_str(), 0);
  return 0;
}

}  // namespace

std::string MagnetTorrentFile(const lt::torrent_info& torrent, const lt::add_torrent_params& magnet) {
  lt::entry file(lt::entry::dictionary_t);
  if (!magnet.trackers.empty()) {
    file["announce"] = magnet.trackers.front();
    file["announce-list"] = AnnounceList(magnet);
  }
  if (!magnet.url_seeds.empty()) {
    lt::entry::list_type seeds(magnet.url_seeds.begin(), magnet.url_seeds.end());
    file["url-list"] = lt::entry(std::move(seeds));
  }
  const auto section = torrent.info_section();
  file["info"] = lt::entry(lt::entry::preformatted_type(section.begin(), section.end()));
  std::string bytes;
  lt::bencode(std::back_inserter(bytes), file);
  return bytes;
}

int WriteNewFile(const std::string& folderPath, const std::string& name, const std::string& contents) {
  const int folder = ::open(folderPath.empty() ? "." : folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return ErrorForFileErrno(errno);
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = ".veltro-" + std::to_string(::getpid()) + "-" + std::to_string(++g_temporaryNumber) + ".tmp";
    fd = ::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    const int error = errno;
    ::close(folder);
    return ErrorForFileErrno(error);
  }
  int error = 0;
  if (!WriteAll(fd, contents) || ::fdatasync(fd) != 0) error = errno != 0 ? errno : EIO;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0) error = RenameWithoutReplacing(folder, temporary, name);
  int status = QV_OK;
  if (error != 0) {
    ::unlinkat(folder, temporary.c_str(), 0);
    if (error == EEXIST) {
      status = HoldsExactly(folder, name, contents) ? QV_OK : QV_ERR_FILE_EXISTS;
    } else {
      status = ErrorForFileErrno(error);
    }
  }
  ::close(folder);
  return status;
}

}  // namespace veltro_engine
