// One connection of a URL download: a libcurl easy handle in the engine's
// multi handle, the request it sends (a byte range of the file, or the whole
// file) and the verdict-ready head of the response it gets.  Body bytes go
// to its URL job, which places them in the part file; the rate limiter may
// pause it between blocks.  Redirects are not followed by libcurl: a 3xx
// ends the connection and the job decides where to go next.
//
// Owned by its URL job; created, driven and destroyed on the engine thread.
// The job learns of its end through CURLINFO_PRIVATE, which points here.
#pragma once

#include <curl/curl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "response_verdict.h"

namespace veltro_engine {

class RateLimiter;
class UrlJob;

struct ConnectionRequest {
  std::string url;
  uint64_t begin = 0;     // first byte wanted
  int64_t end = -1;       // one past the last byte wanted, -1 for the rest
  std::string ifRange;    // validator for If-Range, "" for none
  // Sent only to the task's own host (the job leaves them empty otherwise).
  std::string referrer;
  std::string cookies;
  std::vector<std::string> headerLines;
  std::string caBundle;   // "" for libcurl's default store
  long bufferSize = 512 * 1024;
};

class Connection {
 public:
  Connection(UrlJob& job, int id, RateLimiter& limiter);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Sets the request up and adds it to `multi`.  QV_OK, or the QV_ERR_*
  // code when a safety option (protocols, TLS) was refused or libcurl
  // failed.
  int Start(CURLM* multi, const ConnectionRequest& request);

  UrlJob& job() const { return m_job; }
  int id() const { return m_id; }
  CURL* easy() const { return m_easy; }
  bool isHttp() const { return m_isHttp; }
  const ConnectionRequest& request() const { return m_request; }
  const ResponseHead& head() const { return m_head; }
  bool responseSeen() const { return m_responseSeen; }
  // Where this connection's next body byte belongs in the file.
  uint64_t cursor() const { return m_cursor; }
  void set_cursor(uint64_t cursor) { m_cursor = cursor; }
  uint64_t bytesThisAttempt() const { return m_bytes; }
  // The job ended the transfer on purpose (its range is done, or the
  // response is not wanted); libcurl then reports an error that is none.
  bool endedOnPurpose() const { return m_endedOnPurpose; }
  // A file error that ended the transfer (QV_ERR_*), 0 if none.
  int fileError() const { return m_fileError; }

 private:
  static size_t OnHeader(char* data, size_t size, size_t count, void* self);
  static size_t OnBody(char* data, size_t size, size_t count, void* self);
  size_t HandleHeader(const char* data, size_t length);
  size_t HandleBody(char* data, size_t length);
  bool SetSafetyOptions(const ConnectionRequest& request);

  UrlJob& m_job;
  int m_id;
  RateLimiter& m_limiter;
  CURLM* m_multi = nullptr;
  CURL* m_easy = nullptr;
  curl_slist* m_headers = nullptr;
  ConnectionRequest m_request;
  bool m_isHttp = true;
  ResponseHead m_head;
  bool m_responseSeen = false;
  bool m_discardBody = false;
  bool m_endedOnPurpose = false;
  int m_fileError = 0;
  uint64_t m_cursor = 0;
  uint64_t m_bytes = 0;

  friend class UrlJob;
};

}  // namespace veltro_engine
