#include "file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "qv_veltro_sdk.h"
#include "transfer_errors.h"

namespace veltro_engine {

int ReadWholeFile(const std::string& path, size_t limit, std::string* contents) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return QV_ERR_TORRENT_UNREADABLE;
  contents->clear();
  char buffer[64 * 1024];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    contents->append(buffer, n);
    if (contents->size() > limit) break;
  }
  const bool failed = std::ferror(file) != 0 || contents->size() > limit;
  std::fclose(file);
  return failed ? QV_ERR_TORRENT_UNREADABLE : QV_OK;
}

int WriteFileAtomically(const std::string& path, const std::string& contents) {
  const std::string temporary = path + ".tmp";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return ErrorForFileErrno(errno);
  size_t written = 0;
  while (written < contents.size()) {
    const ssize_t n = ::write(fd, contents.data() + written, contents.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      ::unlink(temporary.c_str());
      return ErrorForFileErrno(error);
    }
    written += static_cast<size_t>(n);
  }
  if (::fdatasync(fd) != 0 || ::close(fd) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return ErrorForFileErrno(error);
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return ErrorForFileErrno(error);
  }
  return QV_OK;
}

}  // namespace veltro_engine
