/*
 * Downloads one URL into the task's partial file through a libcurl easy handle in a shared multi
 * handle. Start opens the file and takes its current size as the resume offset, then Configure
 * sets the options and adds the handle. libcurl calls OnHeader once per header line, and the
 * status and Content-Range of the latest response are recorded there. OnBody's first chunk runs
 * BeginBody, which decides whether to append at the offset, truncate and write from zero, or abort
 * and flag a restart. Finish turns the flags, the errors and the final byte count into an Outcome.
 */
#include "http_transfer.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "qv_veltro_sdk.h"
#include "transfer_errors.h"

namespace veltro_engine {

namespace {

// Receive buffer size requested from libcurl.
constexpr long kBufferSize = 512 * 1024;
constexpr long kConnectTimeoutSeconds = 30;
// A connection that delivers less than one byte a second for this long is
// taken as dead.
constexpr long kStallSeconds = 60;

bool StartsWithNoCase(const std::string& text, const char* prefix) {
  return strncasecmp(text.c_str(), prefix, std::strlen(prefix)) == 0;
}

bool UrlIsHttp(const std::string& url) {
  return StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://");
}

}  // namespace

std::unique_ptr<HttpTransfer> HttpTransfer::Start(CURLM* multi, const HttpRequest& request,
                                                  int* error) {
  // Without O_TRUNC an existing partial file is kept, and its size from fstat becomes the resume
  // offset.
  int flags = O_WRONLY | O_CREAT | O_CLOEXEC;
  if (request.ignorePartialFile) flags |= O_TRUNC;
  const int fd = ::open(request.partPath.c_str(), flags, 0644);
  if (fd < 0) {
    *error = ErrorForFileErrno(errno);
    return nullptr;
  }
  struct stat info;
  if (::fstat(fd, &info) != 0) {
    *error = ErrorForFileErrno(errno);
    ::close(fd);
    return nullptr;
  }
  std::unique_ptr<HttpTransfer> transfer(
      new HttpTransfer(multi, fd, static_cast<uint64_t>(info.st_size), UrlIsHttp(request.url)));
  // On failure the unique_ptr's destructor closes the descriptor and frees the easy handle.
  if (!transfer->Configure(request)) {
    *error = QV_ERR_CONNECT_FAILED;
    return nullptr;
  }
  return transfer;
}

HttpTransfer::HttpTransfer(CURLM* multi, int fd, uint64_t resumeFrom, bool isHttp)
    : m_multi(multi), m_fd(fd), m_isHttp(isHttp), m_resumeFrom(resumeFrom),
      m_writeOffset(resumeFrom) {}

HttpTransfer::~HttpTransfer() {
  // The handle is removed from the multi handle before it is cleaned up. curl_slist_free_all
  // accepts a null list.
  if (m_easy != nullptr) {
    curl_multi_remove_handle(m_multi, m_easy);
    curl_easy_cleanup(m_easy);
  }
  curl_slist_free_all(m_headers);
  if (m_fd >= 0) ::close(m_fd);
}

bool HttpTransfer::Configure(const HttpRequest& request) {
  m_easy = curl_easy_init();
  if (m_easy == nullptr) return false;
  CURL* e = m_easy;
  curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
  // These restrict both the initial scheme and every redirect target to the four listed protocols.
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https,ftp,ftps");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https,ftp,ftps");
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(e, CURLOPT_AUTOREFERER, 1L);
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
  // libcurl aborts when the average speed stays under 1 byte per second for kStallSeconds.
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
  curl_easy_setopt(e, CURLOPT_BUFFERSIZE, kBufferSize);
  curl_easy_setopt(e, CURLOPT_USERAGENT, "Veltro/1.0");
  // Bodies are written as they come; no transparent decompression, so the
  // file holds the bytes the server names in its sizes and ranges.
  curl_easy_setopt(e, CURLOPT_HTTP_CONTENT_DECODING, 0L);
  if (!request.referrer.empty()) curl_easy_setopt(e, CURLOPT_REFERER, request.referrer.c_str());
  if (!request.cookies.empty()) curl_easy_setopt(e, CURLOPT_COOKIE, request.cookies.c_str());
  for (const std::string& line : request.headerLines) {
    curl_slist* grown = curl_slist_append(m_headers, line.c_str());
    if (grown == nullptr) return false;
    m_headers = grown;
  }
  // The list is kept as a member because libcurl reads it during the transfer without copying it.
  // The destructor frees it.
  if (m_headers != nullptr) curl_easy_setopt(e, CURLOPT_HTTPHEADER, m_headers);
  if (request.speedLimit > 0) {
    curl_easy_setopt(e, CURLOPT_MAX_RECV_SPEED_LARGE, static_cast<curl_off_t>(request.speedLimit));
  }
  // HTTP resumes with an open Range; other protocols resume with RESUME_FROM, which FTP sends as
  // REST.
  if (m_resumeFrom > 0) {
    if (m_isHttp) {
      char range[32];
      // With 5000 bytes on disk the range is "5000-".
      std::snprintf(range, sizeof range, "%" PRIu64 "-", m_resumeFrom);
      curl_easy_setopt(e, CURLOPT_RANGE, range);
    } else {
      curl_easy_setopt(e, CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(m_resumeFrom));
    }
  }
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &HttpTransfer::OnHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &HttpTransfer::OnBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, this);
  // Lets code that holds only the easy handle recover this transfer through CURLINFO_PRIVATE.
  curl_easy_setopt(e, CURLOPT_PRIVATE, this);
  return curl_multi_add_handle(m_multi, e) == CURLM_OK;
}

// Returning the full size keeps the transfer going; libcurl aborts on any other value.
size_t HttpTransfer::OnHeader(char* data, size_t size, size_t count, void* self) {
  static_cast<HttpTransfer*>(self)->HandleHeaderLine(std::string(data, size * count));
  return size * count;
}

// Returning fewer bytes than given (0) makes libcurl abort with a write error.
size_t HttpTransfer::OnBody(char* data, size_t size, size_t count, void* self) {
  return static_cast<HttpTransfer*>(self)->HandleBody(data, size * count);
}

void HttpTransfer::HandleHeaderLine(const std::string& line) {
  if (!m_isHttp) return;
  if (StartsWithNoCase(line, "HTTP/")) {
    // A new response (after a redirect or an interim 1xx) starts afresh.
    const size_t space = line.find(' ');
    // strtol reads the number after the first space: "HTTP/1.1 301 Moved" gives 301. The range
    // fields reset so a redirect's Content-Range does not apply to the final response.
    m_status = space == std::string::npos ? 0 : std::strtol(line.c_str() + space + 1, nullptr, 10);
    m_rangeStart = -1;
    m_rangeTotal = -1;
    return;
  }
  if (!StartsWithNoCase(line, "Content-Range:")) return;
  // "bytes FIRST-LAST/TOTAL", "bytes FIRST-LAST/*" or "bytes */TOTAL".
  const char* p = line.c_str() + std::strlen("Content-Range:");
  while (*p == ' ' || *p == '\t') ++p;
  if (strncasecmp(p, "bytes", 5) != 0) return;
  p += 5;
  while (*p == ' ') ++p;
  long long first = -1, last = -1, total = -1;
  if (std::sscanf(p, "%lld-%lld/%lld", &first, &last, &total) >= 2) {
    m_rangeStart = first;
    m_rangeTotal = total;
  } else if (std::sscanf(p, "*/%lld", &total) == 1) {
    m_rangeTotal = total;
  }
}

// Resetting the offset makes the next pwrite start at byte 0.
bool HttpTransfer::TruncateFile() {
  if (::ftruncate(m_fd, 0) != 0) {
    m_error = ErrorForFileErrno(errno);
    return false;
  }
  m_writeOffset = 0;
  return true;
}

bool HttpTransfer::BeginBody() {
  m_bodyStarted = true;
  curl_off_t length = -1;
  curl_easy_getinfo(m_easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  if (!m_isHttp) {
    // For FTP the length counts the bytes after the resume offset: 4000 on disk with 6000 left
    // gives a total of 10000.
    if (length >= 0) m_totalSize = static_cast<int64_t>(m_resumeFrom) + length;
    return true;
  }
  // An error status writes no body.
  if (m_status >= 400) {
    m_error = ErrorForHttpStatus(m_status);
    return false;
  }
  // With 3000 bytes on disk, "bytes 3000-9999/10000" matches and gives a total of 10000. Without a
  // Content-Range total, the total is 3000 plus the Content-Length.
  if (m_resumeFrom > 0 && m_status == 206) {
    if (m_rangeStart != static_cast<int64_t>(m_resumeFrom)) {
      // A range we did not ask for: its bytes cannot be placed safely.
      m_restartFromZero = true;
      return false;
    }
    m_totalSize = m_rangeTotal >= 0 ? m_rangeTotal
                  : length >= 0    ? static_cast<int64_t>(m_resumeFrom) + length
                                   : -1;
    return true;
  }
  // A partial body from a nonzero start, where no resume was asked, has no place in the file.
  if (m_status == 206 && m_rangeStart > 0) {
    m_restartFromZero = true;
    return false;
  }
  // The whole resource: whatever was on disk is replaced.
  if (m_resumeFrom > 0 && !TruncateFile()) return false;
  // Without a Content-Range total this is the Content-Length, or -1 when unknown.
  m_totalSize = m_status == 206 && m_rangeTotal >= 0 ? m_rangeTotal : length;
  return true;
}

size_t HttpTransfer::HandleBody(const char* data, size_t length) {
  // BeginBody runs once, on the first chunk. Its refusal returns 0, which aborts the transfer.
  if (!m_bodyStarted && !BeginBody()) return 0;
  size_t written = 0;
  while (written < length) {
    // pwrite places bytes at the tracked offset, independent of the descriptor's position. Short
    // writes continue from where they stopped.
    const ssize_t n = ::pwrite(m_fd, data + written, length - written,
                               static_cast<off_t>(m_writeOffset));
    if (n < 0) {
      if (errno == EINTR) continue;
      m_error = ErrorForFileErrno(errno);
      return 0;
    }
    written += static_cast<size_t>(n);
    m_writeOffset += static_cast<uint64_t>(n);
  }
  return length;
}

HttpTransfer::Outcome HttpTransfer::Finish(CURLcode result, int* error) {
  // Checked first because the deliberate abort also surfaces as a libcurl write error, which would
  // otherwise read as a failure.
  if (m_restartFromZero) return Outcome::kRestartFromZero;
  if (m_error != 0) {
    *error = m_error;
    return Outcome::kFailed;
  }
  if (result != CURLE_OK) {
    *error = ErrorForCurlResult(result);
    return Outcome::kFailed;
  }
  if (m_isHttp && !m_bodyStarted) {
    // No body at all: an error status, a range past the end, or an empty
    // resource.
    if (m_status == 416 && m_resumeFrom > 0) {
      if (m_rangeTotal == static_cast<int64_t>(m_resumeFrom)) {
        m_totalSize = m_rangeTotal;
        return Outcome::kComplete;
      }
      return Outcome::kRestartFromZero;
    }
    if (m_status >= 400) {
      *error = ErrorForHttpStatus(m_status);
      return Outcome::kFailed;
    }
    if (m_status == 206) return Outcome::kRestartFromZero;
    // An empty whole body after a resume leaves an empty file.
    if (m_resumeFrom > 0 && !TruncateFile()) {
      *error = m_error;
      return Outcome::kFailed;
    }
    m_totalSize = 0;
  }
  // FTP with nothing left to fetch after a resume.
  if (!m_isHttp && !m_bodyStarted) m_totalSize = static_cast<int64_t>(m_writeOffset);
  // A known total that differs from the bytes written fails: a total of 10000 with 9000 written is
  // QV_ERR_CONNECTION_RESET.
  if (m_totalSize >= 0 && static_cast<uint64_t>(m_totalSize) != m_writeOffset) {
    *error = QV_ERR_CONNECTION_RESET;
    return Outcome::kFailed;
  }
  if (m_totalSize < 0) m_totalSize = static_cast<int64_t>(m_writeOffset);
  // EINVAL from fdatasync is not treated as a failure.
  if (::fdatasync(m_fd) != 0 && errno != EINVAL) {
    *error = ErrorForFileErrno(errno);
    return Outcome::kFailed;
  }
  return Outcome::kComplete;
}

}  // namespace veltro_engine
