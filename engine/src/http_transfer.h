// One running URL download (HTTP, HTTPS, FTP): a libcurl easy handle in the
// engine's multi handle, writing into the task's partial file.
//
// A transfer resumes from the bytes already in the partial file.  For HTTP it
// asks for the rest with a Range header and trusts the answer only when it is
// 206 with a Content-Range starting at that offset; a plain 200 rewrites the
// file from its start with the same response; anything else asks for a
// restart from zero.  FTP resumes with REST.
//
// Owned by its task; created, driven and destroyed on the engine thread.
#pragma once

#include <curl/curl.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace veltro_engine {

struct HttpRequest {
  std::string url;
  std::string referrer;
  std::string cookies;
  std::vector<std::string> headerLines;
  std::string partPath;      // the file written while downloading
  int64_t speedLimit = -1;   // bytes per second, -1 for none
  bool ignorePartialFile = false;  // start from zero whatever is on disk
};

class HttpTransfer {
 public:
  // Opens the partial file and adds the request to `multi`.  On failure
  // returns null and sets *error to a QV_ERR_* code.
  static std::unique_ptr<HttpTransfer> Start(CURLM* multi, const HttpRequest& request, int* error);
  ~HttpTransfer();
  HttpTransfer(const HttpTransfer&) = delete;
  HttpTransfer& operator=(const HttpTransfer&) = delete;

  CURL* easy() const { return m_easy; }

  enum class Outcome { kComplete, kFailed, kRestartFromZero };
  // Judges the finished transfer (libcurl's result from the multi handle).
  // kFailed sets *error.
  Outcome Finish(CURLcode result, int* error);

  uint64_t bytesOnDisk() const { return m_writeOffset; }
  int64_t totalSize() const { return m_totalSize; }

 private:
  HttpTransfer(CURLM* multi, int fd, uint64_t resumeFrom, bool isHttp);
  bool Configure(const HttpRequest& request);

  static size_t OnHeader(char* data, size_t size, size_t count, void* self);
  static size_t OnBody(char* data, size_t size, size_t count, void* self);
  void HandleHeaderLine(const std::string& line);
  size_t HandleBody(const char* data, size_t length);
  // Decides, at the first body byte, where the body goes.  False aborts.
  bool BeginBody();
  bool TruncateFile();

  CURLM* m_multi;
  CURL* m_easy = nullptr;
  curl_slist* m_headers = nullptr;
  int m_fd;
  bool m_isHttp;
  uint64_t m_resumeFrom;         // bytes on disk when the transfer started
  uint64_t m_writeOffset;        // where the next body byte goes
  int64_t m_totalSize = -1;      // the whole file's size once known
  bool m_bodyStarted = false;
  bool m_restartFromZero = false;
  int m_error = 0;               // QV_ERR_* that aborted the body, if any
  // From the headers of the latest response (redirects reset them).
  long m_status = 0;
  int64_t m_rangeStart = -1;
  int64_t m_rangeTotal = -1;
};

}  // namespace veltro_engine
