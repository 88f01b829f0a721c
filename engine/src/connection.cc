/*
 * Sets up and runs one libcurl easy transfer for a URL job. Start copies the request and sets the
 * safety options first, refusing to run if any of them is rejected. It then adds the range or
 * resume options, the header lines and the static callbacks, and joins the multi handle. libcurl
 * calls OnHeader and OnBody with this object as user data. HandleHeader builds the response head
 * and asks the job for a verdict at the blank line. HandleBody asks for that verdict at the first
 * byte when no head came, then meters each block through the rate limiter before the job gets it.
 */
#include "connection.h"

#include <strings.h>

#include <cinttypes>
#include <cstring>
#include <cstdio>

#include "qv_veltro_sdk.h"
#include "rate_limiter.h"
#include "url_job.h"

namespace veltro_engine {

namespace {

// libcurl gives up on the connect phase after this many seconds.
constexpr long kConnectTimeoutSeconds = 30;
// A connection that delivers less than one byte a second for this long is
// taken as dead.
constexpr long kStallSeconds = 60;

// Compares only strlen(prefix) bytes, ignoring case; strncasecmp stops at the text's terminator,
// so a text shorter than the prefix never matches.
bool StartsWithNoCase(const std::string& text, const char* prefix) {
  return strncasecmp(text.c_str(), prefix, std::strlen(prefix)) == 0;
}

// The one protocol a URL may use, for CURLOPT_PROTOCOLS_STR.
const char* ProtocolOf(const std::string& url) {
  if (StartsWithNoCase(url, "https://")) return "https";
  if (StartsWithNoCase(url, "http://")) return "http";
  if (StartsWithNoCase(url, "ftps://")) return "ftps";
  if (StartsWithNoCase(url, "ftp://")) return "ftp";
  // Any other scheme gives null, which Start reports as QV_ERR_UNSUPPORTED_PROTOCOL.
  return nullptr;
}

}  // namespace

Connection::Connection(UrlJob& job, int id, RateLimiter& limiter) : m_job(job), m_id(id), m_limiter(limiter) {
  // The connection counts as open from construction, even before Start, so the destructor's Closed
  // call always has a matching Opened.
  m_limiter.Opened();
}

Connection::~Connection() {
  // Runs even when Start never created a handle, so m_easy may be null here.
  m_limiter.Closed(m_easy);
  if (m_easy != nullptr) {
    // Only a handle that Start actually added (m_multi is set only then) is removed from the multi
    // handle before cleanup.
    if (m_multi != nullptr) curl_multi_remove_handle(m_multi, m_easy);
    curl_easy_cleanup(m_easy);
  }
  curl_slist_free_all(m_headers);
}

// Restricts the transfer to the single protocol of its URL and turns off redirect following, so a
// 3xx cannot move the transfer to another scheme or host.
bool Connection::SetSafetyOptions(const ConnectionRequest& request) {
  CURL* e = m_easy;
  const char* protocol = ProtocolOf(request.url);
  if (protocol == nullptr) return false;
  // Every option here guards the user: a libcurl that refuses one must not
  // run the transfer without it.
  bool ok = curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, protocol) == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
  // An empty bundle leaves libcurl's default store in place.
  if (!request.caBundle.empty()) {
    ok = ok && curl_easy_setopt(e, CURLOPT_CAINFO, request.caBundle.c_str()) == CURLE_OK;
  }
  return ok;
}

// Every early return leaves m_easy and m_headers set, and the destructor frees them.
int Connection::Start(CURLM* multi, const ConnectionRequest& request) {
  m_request = request;
  m_cursor = request.begin;
  // Any other scheme that ProtocolOf accepts is FTP or FTPS, and those take the resume path below
  // instead of a Range header.
  m_isHttp = StartsWithNoCase(request.url, "http://") || StartsWithNoCase(request.url, "https://");
  m_easy = curl_easy_init();
  if (m_easy == nullptr) return QV_ERR_CONNECT_FAILED;
  CURL* e = m_easy;
  if (curl_easy_setopt(e, CURLOPT_URL, request.url.c_str()) != CURLE_OK) return QV_ERR_INVALID_PARAM;
  if (!SetSafetyOptions(request)) {
    // ProtocolOf is asked again to tell an unaccepted scheme apart from a libcurl that refused one
    // of the other safety options.
    return ProtocolOf(request.url) == nullptr ? QV_ERR_UNSUPPORTED_PROTOCOL : QV_ERR_TLS_FAILED;
  }
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
  // With a limit of 1 byte a second over kStallSeconds, a transfer averaging under one byte a
  // second for 60 seconds is aborted.
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
  curl_easy_setopt(e, CURLOPT_BUFFERSIZE, request.bufferSize);
  curl_easy_setopt(e, CURLOPT_USERAGENT, "Veltro/1.0");
  // Bodies are written as they come; no transparent decompression, so the
  // file holds the bytes the server names in its sizes and ranges.
  curl_easy_setopt(e, CURLOPT_HTTP_CONTENT_DECODING, 0L);
  if (!request.referrer.empty()) curl_easy_setopt(e, CURLOPT_REFERER, request.referrer.c_str());
  if (!request.cookies.empty()) curl_easy_setopt(e, CURLOPT_COOKIE, request.cookies.c_str());
  // A copy, so adding If-Range leaves the stored request unchanged.
  std::vector<std::string> lines = request.headerLines;
  if (!request.ifRange.empty()) lines.push_back("If-Range: " + request.ifRange);
  for (const std::string& line : lines) {
    curl_slist* grown = curl_slist_append(m_headers, line.c_str());
    // On failure m_headers still holds the list built so far, and the destructor frees it.
    if (grown == nullptr) return QV_ERR_CONNECT_FAILED;
    m_headers = grown;
  }
  if (m_headers != nullptr) curl_easy_setopt(e, CURLOPT_HTTPHEADER, m_headers);
  if (m_isHttp) {
    char range[48];
    // end is exclusive but an HTTP range is inclusive: begin 0 and end 1048576 give "0-1048575",
    // and end -1 gives the open range "524288-".
    if (request.end >= 0) {
      std::snprintf(range, sizeof range, "%" PRIu64 "-%" PRId64, request.begin, request.end - 1);
    } else {
      std::snprintf(range, sizeof range, "%" PRIu64 "-", request.begin);
    }
    curl_easy_setopt(e, CURLOPT_RANGE, range);
  } else {
    // FTP takes no Range header: the server is asked for the file time and to resume at begin, and
    // the end of the range is not sent.
    curl_easy_setopt(e, CURLOPT_FILETIME, 1L);
    if (request.begin > 0) curl_easy_setopt(e, CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(request.begin));
  }
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Connection::OnHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Connection::OnBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, this);
  // Lets the engine find this connection from the easy handle when the multi handle reports the
  // transfer done.
  curl_easy_setopt(e, CURLOPT_PRIVATE, this);
  if (curl_multi_add_handle(multi, e) != CURLM_OK) return QV_ERR_CONNECT_FAILED;
  // Set only after a successful add, so the destructor removes the handle only from a multi handle
  // it joined.
  m_multi = multi;
  return QV_OK;
}

size_t Connection::OnHeader(char* data, size_t size, size_t count, void* self) {
  // The block's byte count is size times count, and libcurl accepts the block only when exactly
  // that count is returned.
  return static_cast<Connection*>(self)->HandleHeader(data, size * count);
}

size_t Connection::OnBody(char* data, size_t size, size_t count, void* self) {
  return static_cast<Connection*>(self)->HandleBody(data, size * count);
}

size_t Connection::HandleHeader(const char* data, size_t length) {
  // FTP replies also arrive here; they are ignored, and the FTP verdict is taken at the first body
  // byte.
  if (!m_isHttp) return length;
  std::string line(data, length);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  if (StartsWithNoCase(line, "HTTP/")) {
    // A new response (an interim 1xx, or the real one) starts afresh.
    m_head = ResponseHead();
    m_head.status = ParseStatusLine(line);
    return length;
  }
  if (line.empty()) {
    // The blank line after an interim 1xx head does not end the response, because the real status
    // line still follows.
    if (m_head.status >= 100 && m_head.status < 200) return length;
    m_responseSeen = true;
    if (m_head.status >= 300 && m_head.status < 400) {
      // The job follows or refuses the redirect when the connection ends;
      // this response's body is nobody's.
      m_discardBody = true;
      return length;
    }
    // Returning 0 makes libcurl abort with a write error, and m_endedOnPurpose marks that error as
    // wanted.
    if (!m_job.OnResponse(*this)) {
      m_endedOnPurpose = true;
      return 0;
    }
    return length;
  }
  std::string name, value;
  // A line that does not split into a name and a value is skipped, not treated as fatal.
  if (!SplitHeaderLine(line, &name, &value)) return length;
  const char* n = name.c_str();
  if (strcasecmp(n, "Content-Range") == 0) {
    m_head.hasContentRange = ParseContentRange(value, &m_head.range);
  } else if (strcasecmp(n, "ETag") == 0) {
    m_head.etag = value;
  } else if (strcasecmp(n, "Last-Modified") == 0) {
    m_head.lastModified = value;
  } else if (strcasecmp(n, "Content-Disposition") == 0) {
    m_head.contentDisposition = value;
  } else if (strcasecmp(n, "Location") == 0) {
    // Only whether a non-empty target exists is recorded.
    m_head.hasLocation = !value.empty();
  }
  return length;
}

size_t Connection::HandleBody(char* data, size_t length) {
  // A 3xx body is accepted and dropped, so the transfer still ends normally.
  if (m_discardBody) return length;
  if (!m_responseSeen) {
    // FTP has no header block: its answer is judged at the first byte.
    m_responseSeen = true;
    if (!m_job.OnResponse(*this)) {
      m_endedOnPurpose = true;
      return 0;
    }
  }
  // On a pause the job does not see the block; libcurl delivers the same bytes again once the
  // transfer is unpaused.
  if (!m_limiter.Take(m_easy, length)) return CURL_WRITEFUNC_PAUSE;
  // The job's return value is what libcurl counts as taken, and anything other than length aborts
  // the transfer.
  return m_job.OnBody(*this, data, length);
}

}  // namespace veltro_engine
