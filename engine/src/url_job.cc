/*
 * Downloads one http, https, ftp or ftps URL into a partial file through libcurl connections, and
 * counts an existing partial file as progress when its state record names the same URL. Start
 * opens the partial file, and LaunchProbe sends one connection whose first answer OnResponse
 * judges. That answer picks single mode (one connection) or segmented mode, where a SegmentPlanner
 * splits the missing bytes among connections and the tuner sets how many there are. OnBody writes
 * each connection's bytes at its cursor; when a connection ends, OnDone chooses among fail,
 * restart, redirect, back-off retry, refill and finish. Tick, run from the engine loop, starts due
 * retries and refills, samples the speed and saves state; Fail and Stop both go through Park,
 * which saves and releases the partial file.
 */
#include "url_job.h"

#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "Common/diagnostics.h"
#include "file_io.h"
#include "http_header_store.h"
#include "link_names.h"
#include "rate_limiter.h"
#include "transfer_errors.h"

namespace veltro_engine {

namespace {

constexpr char kLogSource[] = "../engine/src/url_job";
// 1 MiB, handed to every SegmentPlanner as its minimum segment size.
constexpr uint64_t kMinimumSegment = 1u << 20;
// Counted per Start: the eleventh redirect fails the task with QV_ERR_CONNECT_FAILED.
constexpr int kMaxRedirects = 10;
// Counted per Start: the third start-over after the server's file changed fails the task.
constexpr int kMaxRestarts = 2;
// Failures in a row. An attempt that moved any byte resets the count, and the back-off doubles
// from 500 ms, so retries wait 0.5, 1 and 2 s before the fourth failure gives up.
constexpr int kMaxFailures = 3;
// The state record is saved when a second has passed or this many new bytes
// were written, whichever comes first, so a killed process re-fetches at
// most about a second of a slow transfer and a few dozen MiB of a fast one.
constexpr auto kStateSaveInterval = std::chrono::seconds(1);
constexpr uint64_t kStateSaveBytes = 32u << 20;

// Scheme, host and port of a URL ("" when libcurl cannot parse it).
std::string OriginOf(const std::string& url) {
  CURLU* parsed = curl_url();
  std::string origin;
  if (parsed != nullptr && curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
    char* scheme = nullptr;
    char* host = nullptr;
    char* port = nullptr;
    if (curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK) {
      origin = std::string(scheme) + "://" + host + ":" + port;
      for (char& c : origin) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    curl_free(scheme);
    curl_free(host);
    curl_free(port);
  }
  curl_url_cleanup(parsed);
  return origin;
}

std::string HostOf(const std::string& origin) {
  const size_t start = origin.find("://");
  return start == std::string::npos ? origin : origin.substr(start + 3);
}

// RetryLater is used only for these three codes; OnDone fails the task at once on any other
// libcurl error.
bool IsRetryable(int error) {
  return error == QV_ERR_CONNECTION_RESET || error == QV_ERR_CONNECT_FAILED || error == QV_ERR_CONNECT_TIMEOUT;
}

// An empty directory leaves the bare name, and a trailing slash is not doubled.
std::string JoinPath(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  if (directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

bool HasScheme(const std::string& url, const char* scheme) {
  return strncasecmp(url.c_str(), scheme, std::strlen(scheme)) == 0;
}

}  // namespace

// Without a given name, the name comes from the URL and m_nameGiven stays false, so
// AdoptServerFileName may still replace it with the server's Content-Disposition name.
UrlJob::UrlJob(const UrlJobContext& context, uint64_t handle, const UrlTaskParams& params)
    : m_context(context), m_handle(handle), m_params(params), m_nameGiven(!params.fileName.empty()),
      m_connectionLimit(context.connections) {
  if (!m_nameGiven) m_params.fileName = FileNameForUrl(m_params.url);
  // A partial file with this URL's state record counts as downloaded
  // already (nothing is opened for writing before the start).
  std::string text;
  DownloadState state;
  // The record is read with a 4 MiB cap. A record for another URL is ignored, so the shown
  // progress and size are only those of this URL's own partial file.
  if (ReadRegularFile(StatePathFor(FinalPath()), 4u << 20, &text) && ParseDownloadState(text, &state) &&
      state.url == m_params.url) {
    m_downloaded = state.done.Covered();
    m_fileSize = state.total;
  }
}

UrlJob::~UrlJob() { DropConnections(); }

std::string UrlJob::FinalPath() const { return JoinPath(m_params.directory, m_params.fileName); }

// A running or complete task is left as it is. Every failure is reported through the task's status
// and error code, so Start returns QV_OK on every path.
int UrlJob::Start() {
  if (m_status == QV_TASK_STATUS_RUNNING || m_status == QV_TASK_STATUS_COMPLETE) return QV_OK;
  m_errorCode = 0;
  // These counters and flags are reset, so each Start gets its full redirect, restart and failure
  // allowances again. It also starts from the task's own URL with its referrer, cookies and
  // headers.
  m_redirects = m_restarts = m_failures = 0;
  m_pendingError = 0;
  m_restartWanted = m_emptyFile = m_refillWanted = m_retryPending = false;
  m_effectiveUrl = m_params.url;
  m_sendSecrets = true;
  m_speed.Reset();
  if (!HasScheme(m_params.url, "http://") && !HasScheme(m_params.url, "https://") &&
      !HasScheme(m_params.url, "ftp://") && !HasScheme(m_params.url, "ftps://")) {
    Fail(QV_ERR_UNSUPPORTED_PROTOCOL);
    return QV_OK;
  }
  // A file of the final name that this task did not finish is never
  // replaced: say so now rather than after the whole download.
  struct stat info;
  if (::lstat(FinalPath().c_str(), &info) == 0) {
    Fail(QV_ERR_FILE_EXISTS);
    return QV_OK;
  }
  // Set before the open, so RemoveOwnFiles can tell a task that lost the partial file to another
  // task (tried, never held) from one that never started.
  m_partOpenTried = true;
  const int opened = PartFile::Open(FinalPath(), m_params.url, m_context.writeback, &m_part);
  if (opened != QV_OK) {
    Fail(opened);
    return QV_OK;
  }
  // The identity is kept so that RemoveOwnFiles later deletes only the partial file this task
  // itself held.
  m_heldPart = true;
  m_heldIdentity = m_part->identity();
  m_status = QV_TASK_STATUS_RUNNING;
  m_downloaded = m_part->BytesWritten();
  m_unsavedBytes = 0;
  m_lastSave = Clock::now();
  // A partial file that already holds every byte is committed without opening any connection.
  if (m_part->Complete()) {
    Finish();
    return QV_OK;
  }
  // LaunchProbe reports its own failures through Fail, so its result is not needed here.
  LaunchProbe();
  return QV_OK;
}

// A strong ETag wins; otherwise Last-Modified is used (for FTP, the "mdtm" time that OnResponse
// sets). The result may be empty.
std::string UrlJob::IfRangeValidator() const {
  const DownloadState& state = m_part->state();
  if (IsStrongEtag(state.etag)) return state.etag;
  return state.lastModified;
}

// Starts connection 0, which fetches either from byte zero or only the first hole of the bytes
// already done. OnResponse then decides the mode from its answer.
bool UrlJob::LaunchProbe() {
  m_mode = Mode::kProbe;
  m_planner.reset();
  DownloadState& state = m_part->state();
  if (!state.done.ranges().empty() && (state.total < 0 || IfRangeValidator().empty())) {
    // Bytes that cannot be shown to belong to the server's current file
    // are not kept.
    const int reset = m_part->Reset();
    if (reset != QV_OK) {
      Fail(reset);
      return false;
    }
  }
  uint64_t begin = 0;
  int64_t end = -1;
  // Example: with a total of 100 and bytes 0 to 39 done, the first hole begins at 40, and the
  // probe asks from byte 40 to the end of that hole.
  if (state.total >= 0 && !state.done.ranges().empty()) {
    const auto holes = state.done.Missing(static_cast<uint64_t>(state.total));
    if (!holes.empty()) {
      begin = holes.front().first;
      end = static_cast<int64_t>(holes.front().second);
    }
  }
  return StartConnection(0, begin, end);
}

// Returns the smallest id that no live connection has: with ids 0 and 2 in use, it returns 1.
int UrlJob::FreeConnectionId() const {
  for (int id = 0;; ++id) {
    bool used = false;
    for (const auto& connection : m_connections) used = used || connection->id() == id;
    if (!used) return id;
  }
}

// On a failed start the task is failed and false is returned, and callers start no further
// connections.
bool UrlJob::StartConnection(int id, uint64_t begin, int64_t end) {
  ConnectionRequest request;
  request.url = m_effectiveUrl;
  request.begin = begin;
  request.end = end;
  // If-Range goes out whenever the new bytes would join earlier ones (a resumed range or a known
  // total), so a server whose file changed can answer with the whole body instead of a range.
  if (begin > 0 || m_part->state().total >= 0) request.ifRange = IfRangeValidator();
  // FollowRedirect clears m_sendSecrets after a redirect to another host and port.
  if (m_sendSecrets) {
    request.referrer = m_params.referrer;
    request.cookies = m_params.cookies;
    if (m_kernelId > 0) request.headerLines = HttpHeaderStore::GetInstance().LinesFor(m_kernelId);
  }
  request.caBundle = m_context.caBundle;
  request.bufferSize = m_context.limiter->BufferSizeForNewConnection();
  // A connection gathers no more for the file than it may receive at once.
  m_part->set_stage_size(std::min(WriteStager::kStageSize, static_cast<size_t>(request.bufferSize)));
  // The connection is added to m_connections only once started, so a failed start leaves no
  // connection behind.
  std::unique_ptr<Connection> connection(new Connection(*this, id, *m_context.limiter));
  const int started = connection->Start(m_context.multi, request);
  if (started != QV_OK) {
    connection.reset();
    Fail(started);
    return false;
  }
  m_connections.push_back(std::move(connection));
  return true;
}

// The Content-Disposition name is taken only when no name was given, no byte has been taken yet
// and no file of that name exists. The partial file is moved first, so the name changes only if
// the move worked.
void UrlJob::AdoptServerFileName(const ResponseHead& head) {
  if (m_nameGiven || head.contentDisposition.empty() || m_part->BytesTaken() > 0) return;
  const std::string name = SafeFileName(FileNameFromContentDisposition(head.contentDisposition));
  if (name.empty() || name == m_params.fileName) return;
  const std::string finalPath = JoinPath(m_params.directory, name);
  struct stat info;
  if (::lstat(finalPath.c_str(), &info) == 0) return;  // keep the URL's name
  if (m_part->Rename(finalPath) == QV_OK) {
    m_params.fileName = name;
    m_nameGiven = true;
  }
}

// Judges a connection's first answer. The flags it sets (m_restartWanted, m_emptyFile,
// m_pendingError) are acted on in OnDone once that connection ends.
bool UrlJob::OnResponse(Connection& connection) {
  DownloadState& state = m_part->state();
  ResponseHead head = connection.head();
  if (!connection.isHttp()) {
    // FTP: the size comes from the transfer, the modification time stands
    // in for Last-Modified; REST that the server refuses fails the transfer.
    curl_off_t length = -1;
    curl_easy_getinfo(connection.easy(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    curl_off_t filetime = -1;
    curl_easy_getinfo(connection.easy(), CURLINFO_FILETIME_T, &filetime);
    // For FTP, a REST offset (begin above 0) counts as a 206, and a known length turns the answer
    // into a range. Example: begin 1000 and length 500 give bytes 1000 to 1499 of 1500.
    head.status = connection.request().begin > 0 ? 206 : 200;
    if (filetime >= 0) head.lastModified = "mdtm " + std::to_string(filetime);
    if (length >= 0) {
      head.hasContentRange = true;
      head.range.first = static_cast<int64_t>(connection.request().begin);
      head.range.total = static_cast<int64_t>(connection.request().begin) + length;
      head.range.last = head.range.total - 1;
      if (head.status == 200) head.status = 206;  // FTP always allows REST here
    }
  }
  RangeRequest asked;
  asked.begin = connection.request().begin;
  asked.total = state.total;
  asked.etag = state.etag;
  asked.lastModified = state.lastModified;
  switch (JudgeResponse(asked, head)) {
    case Verdict::kRanged:
      // Past the probe, a ranged answer is accepted only if it starts at this connection's cursor.
      if (m_mode != Mode::kProbe) return connection.cursor() == static_cast<uint64_t>(head.range.first);
      // Size and validators are learned only when none are recorded; a resumed probe keeps the
      // recorded ones.
      if (state.total < 0) {
        state.total = head.range.total;
        state.etag = head.etag;
        state.lastModified = head.lastModified;
        AdoptServerFileName(head);
      }
      m_fileSize = state.total;
      if (state.total < 0) {
        m_mode = Mode::kSingle;  // "bytes 0-N/*": no size to split
      } else {
        m_mode = Mode::kSegmented;
        m_tuner.Start(m_connectionLimit, Clock::now(), m_part->BytesTaken());
        m_planner.reset(new SegmentPlanner(static_cast<uint64_t>(state.total), state.done, kMinimumSegment));
        SegmentPlanner::Segment segment;
        // The probe connection must be handed the segment that starts at its own cursor. If the
        // planner hands it anything else, the download starts over.
        if (!m_planner->Assign(connection.id(), &segment) || segment.begin != connection.cursor()) {
          m_restartWanted = true;
          return false;
        }
        // The other connections are started by the next Refill, from Tick or OnDone.
        m_refillWanted = true;
      }
      m_part->SaveState(false);
      return true;
    case Verdict::kWholeBody: {
      // A whole body answering a range request outside the probe means the server ignored the
      // range, so the download starts over.
      if (m_mode != Mode::kProbe) {
        m_restartWanted = true;
        return false;
      }
      curl_off_t length = -1;
      // The length is -1 when the server sends none; the total then stays unknown until OnDone
      // sets it from the cursor in single mode.
      curl_easy_getinfo(connection.easy(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
      state.total = length;
      state.etag = head.etag;
      state.lastModified = head.lastModified;
      m_fileSize = state.total;
      m_mode = Mode::kSingle;
      AdoptServerFileName(head);
      m_part->SaveState(false);
      return true;
    }
    case Verdict::kChanged:
      m_restartWanted = true;
      return false;
    case Verdict::kEmpty:
      // Nothing is written; OnDone finishes the empty file once this connection ends.
      state.total = 0;
      m_emptyFile = true;
      return false;
    // OnDone follows the Location once this connection ends.
    case Verdict::kRedirect:
      return true;
    case Verdict::kFailed:
      m_pendingError = VerdictError(head);
      return false;
  }
  return false;
}

// Writes at the connection's cursor and never past its segment end (planner) or the file's total.
// Returning less than the given length makes libcurl end the transfer, and m_endedOnPurpose tells
// OnDone that this was no failure.
size_t UrlJob::OnBody(Connection& connection, const char* data, size_t length) {
  const int64_t total = m_part->state().total;
  uint64_t limit = UINT64_MAX;
  if (m_planner) {
    limit = m_planner->EndOf(connection.id());
  } else if (total >= 0) {
    limit = static_cast<uint64_t>(total);
  }
  const uint64_t cursor = connection.cursor();
  if (cursor >= limit) {
    connection.m_endedOnPurpose = true;
    return 0;
  }
  // Example: with the cursor at 900, a limit of 1000 and 300 bytes arriving, 100 bytes are written
  // and the transfer is ended.
  const size_t take = static_cast<size_t>(std::min<uint64_t>(length, limit - cursor));
  const int written = m_part->Write(cursor, data, take);
  if (written != QV_OK) {
    connection.m_fileError = written;
    return 0;
  }
  connection.m_cursor = cursor + take;
  connection.m_bytes += take;
  // Counted here, not at the next turn of the engine loop: one turn can
  // bring hundreds of MiB over several connections.
  m_unsavedBytes += take;
  if (m_unsavedBytes >= kStateSaveBytes) {
    // A failed save ends the transfer like a failed write, and OnDone then fails the task with
    // that error.
    const int saved = SaveProgress(Clock::now());
    if (saved != QV_OK) {
      connection.m_fileError = saved;
      return 0;
    }
  }
  if (m_planner) m_planner->Advance(connection.id(), connection.m_cursor);
  if (take < length) {
    connection.m_endedOnPurpose = true;
    return 0;
  }
  return length;
}

// Hands ownership to the caller, so the connection is destroyed when OnDone returns. Returns null
// if the connection is no longer listed.
std::unique_ptr<Connection> UrlJob::Detach(Connection* connection) {
  for (auto it = m_connections.begin(); it != m_connections.end(); ++it) {
    if (it->get() == connection) {
      std::unique_ptr<Connection> owned = std::move(*it);
      m_connections.erase(it);
      return owned;
    }
  }
  return nullptr;
}

// The order of the checks matters: the file error, the flush, the flags OnResponse set, then
// redirects, then libcurl errors, and completion by mode last.
void UrlJob::OnDone(Connection* finished, CURLcode result) {
  std::unique_ptr<Connection> connection = Detach(finished);
  if (!connection) return;
  const ResponseHead& head = connection->head();
  if (connection->fileError() != 0) return Fail(connection->fileError());
  // What it gathered is written before anything asks whether the file is
  // complete.
  const int flushed = m_part->Flush();
  if (flushed != QV_OK) return Fail(flushed);
  if (m_pendingError != 0) return Fail(m_pendingError);
  if (m_restartWanted) return Restart();
  if (m_emptyFile) return Finish();
  // A finished 3xx answer is followed through FollowRedirect, which reuses this connection's id
  // and range.
  if (connection->isHttp() && connection->responseSeen() && head.status >= 300 && head.status < 400 &&
      result == CURLE_OK) {
    if (!head.hasLocation) return Fail(VerdictError(head));
    return FollowRedirect(std::move(connection));
  }
  // The connection's segment goes back to the planner before any retry or refill can hand it out.
  if (m_planner) m_planner->Release(connection->id());
  // Any byte moved in this attempt resets the failure count in RetryLater.
  const bool progressed = connection->bytesThisAttempt() > 0;
  // A transfer that OnBody ended on purpose still comes back from libcurl with an error, and that
  // is not treated as a failure.
  if (result != CURLE_OK && !connection->endedOnPurpose()) {
    const int error = ErrorForCurlResult(result);
    if (!IsRetryable(error)) return Fail(error);
    return RetryLater(error, progressed);
  }
  if (m_mode == Mode::kProbe && !connection->responseSeen()) {
    // FTP with no body at all: nothing left after REST, or an empty file.
    if (!connection->isHttp()) {
      DownloadState& state = m_part->state();
      if (state.total < 0) state.total = static_cast<int64_t>(connection->cursor());
      if (m_part->Complete()) return Finish();
    }
    return Fail(QV_ERR_RESOURCE_NOT_FOUND);
  }
  // An unknown total becomes the number of bytes received, so a body without a length ends
  // complete. A short body with a known total is retried as a reset connection.
  if (m_mode == Mode::kSingle) {
    DownloadState& state = m_part->state();
    if (state.total < 0) state.total = static_cast<int64_t>(connection->cursor());
    if (!m_part->Complete()) return RetryLater(QV_ERR_CONNECTION_RESET, progressed);
    return Finish();
  }
  // Done only when the file is complete and no other connection still runs; otherwise Refill
  // starts connections for the remaining ranges.
  if (m_part->Complete() && m_connections.empty()) return Finish();
  m_refillWanted = true;
  Refill();
}

// Does nothing while a retry is waiting, so the back-off also delays replacement connections.
void UrlJob::Refill() {
  m_refillWanted = false;
  if (m_status != QV_TASK_STATUS_RUNNING || m_retryPending) return;
  if (m_mode != Mode::kSegmented) return;
  // Example: with a limit of 8 and a tuner target of 3, connections beyond 3 are dropped from the
  // back and their ranges released. Below 3, new connections get segments until the planner has
  // none left.
  const size_t wanted = std::min(m_connectionLimit, m_tuner.target());
  while (m_connections.size() > wanted) {
    // Fewer connections wanted: the last ones give their ranges back.
    std::unique_ptr<Connection> surplus = std::move(m_connections.back());
    m_connections.pop_back();
    m_planner->Release(surplus->id());
  }
  while (m_connections.size() < wanted) {
    const int id = FreeConnectionId();
    SegmentPlanner::Segment segment;
    if (!m_planner->Assign(id, &segment)) break;
    // StartConnection has already failed the task.
    if (!StartConnection(id, segment.begin, static_cast<int64_t>(segment.end))) return;
  }
  if (m_connections.empty() && m_part->Complete()) Finish();
}

void UrlJob::DropConnections() {
  m_connections.clear();
  m_planner.reset();
}

// Throws away everything received and probes again from byte zero.
void UrlJob::Restart() {
  DropConnections();
  m_restartWanted = false;
  if (++m_restarts > kMaxRestarts) return Fail(QV_ERR_CONNECT_FAILED);
  VELTRO_LOG(kLogSource, "task %llu: the server's file is not the one begun; starting over",
             static_cast<unsigned long long>(m_handle));
  const int reset = m_part->Reset();
  if (reset != QV_OK) return Fail(reset);
  m_fileSize = -1;
  LaunchProbe();
}

// The old connection is destroyed before a new one starts on the same id and range.
void UrlJob::FollowRedirect(std::unique_ptr<Connection> connection) {
  char* location = nullptr;
  curl_easy_getinfo(connection->easy(), CURLINFO_REDIRECT_URL, &location);
  const std::string target = location != nullptr ? location : "";
  const ConnectionRequest request = connection->request();
  const int id = connection->id();
  connection.reset();
  if (target.empty()) return Fail(QV_ERR_RESOURCE_NOT_FOUND);
  if (++m_redirects > kMaxRedirects) return Fail(QV_ERR_CONNECT_FAILED);
  const bool fromHttps = HasScheme(m_effectiveUrl, "https://");
  const bool toHttps = HasScheme(target, "https://");
  // Only http and https targets are followed.
  if (!toHttps && !HasScheme(target, "http://")) return Fail(QV_ERR_UNSUPPORTED_PROTOCOL);
  // Never from https down to plain http.
  if (fromHttps && !toHttps) return Fail(QV_ERR_TLS_FAILED);
  m_effectiveUrl = target;
  // The task's referrer, cookies and added headers are for its own host.
  m_sendSecrets = HostOf(OriginOf(target)) == HostOf(OriginOf(m_params.url));
  // A failed start goes through Fail.
  StartConnection(id, request.begin, request.end);
}

// Example: failures 1, 2 and 3 wait 500, 1000 and 2000 ms. A fourth without progress fails the
// task only when no connection is left; otherwise the task goes on without a retry.
void UrlJob::RetryLater(int error, bool progressed) {
  if (progressed) m_failures = 0;
  m_lastError = error;
  ++m_failures;
  if (m_failures > kMaxFailures) {
    if (m_connections.empty()) return Fail(error);
    return;  // the others go on and take the freed range over
  }
  // Without ranges to share, the download begins again from its probe; with
  // them, the freed range waits for the back-off like every new connection.
  if (m_mode != Mode::kSegmented) DropConnections();
  m_retryPending = true;
  m_retryAt = Clock::now() + std::chrono::milliseconds(500 << (m_failures - 1));
}

// Run from the engine loop. Due retries or refills come first, then the speed sample and the
// tuner, then the periodic save.
void UrlJob::Tick(Clock::time_point now) {
  if (m_status != QV_TASK_STATUS_RUNNING || !m_part) return;
  if (m_retryPending && now >= m_retryAt) {
    m_retryPending = false;
    if (m_mode == Mode::kSegmented && m_planner) {
      Refill();
    } else {
      LaunchProbe();
    }
  } else if (m_refillWanted) {
    Refill();
  }
  // A retry or refill above may have failed the task, and Fail releases m_part.
  if (!m_part) return;
  m_downloaded = m_part->BytesTaken();
  m_speed.Sample(m_downloaded, now);
  if (m_mode == Mode::kSegmented && !m_retryPending) {
    // Under a rate limit the tuner holds instead of updating, so the connection count does not
    // follow the limited speed.
    if (m_context.limiter->Limited()) {
      m_tuner.Hold(now, m_downloaded);
    } else {
      const unsigned before = m_tuner.target();
      if (m_tuner.Update(now, m_downloaded) != before) {
        VELTRO_LOG(kLogSource, "task %llu: %u connections", static_cast<unsigned long long>(m_handle),
                   m_tuner.target());
        Refill();
        if (!m_part) return;
      }
    }
  }
  if (m_unsavedBytes > 0 && now - m_lastSave >= kStateSaveInterval) {
    const int saved = SaveProgress(now);
    if (saved != QV_OK) Fail(saved);
  }
}

// Flushes before saving the record, so the record is written after the bytes it counts.
int UrlJob::SaveProgress(Clock::time_point now) {
  const int flushed = m_part->Flush();
  if (flushed != QV_OK) return flushed;
  m_part->SaveState(false);
  m_unsavedBytes = 0;
  m_lastSave = now;
  return QV_OK;
}

// On a failed commit, Fail saves the state instead and the task keeps its partial file.
void UrlJob::Finish() {
  DropConnections();
  const auto flushStart = Clock::now();
  const int committed = m_part->Commit();
  if (committed != QV_OK) return Fail(committed);
  VELTRO_LOG(kLogSource, "task %llu complete: %llu bytes, flushed and renamed in %lld ms",
             static_cast<unsigned long long>(m_handle), static_cast<unsigned long long>(m_part->BytesWritten()),
             static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - flushStart).count()));
  m_downloaded = m_part->BytesWritten();
  m_fileSize = static_cast<int64_t>(m_downloaded);
  m_part.reset();
  m_heldPart = false;  // it is the finished file now
  m_status = QV_TASK_STATUS_COMPLETE;
  m_errorCode = 0;
  m_speed.Reset();
}

// Shared by Fail and Stop. Connections are dropped first so that no more bytes arrive, then the
// state is saved and the partial file released; m_heldPart stays set for RemoveOwnFiles.
void UrlJob::Park() {
  DropConnections();
  m_retryPending = false;
  if (m_part) {
    m_part->SaveState(true);  // writes the gathered bytes first
    m_downloaded = m_part->BytesWritten();
    m_part.reset();
  }
  m_speed.Reset();
}

void UrlJob::Fail(int error) {
  Park();
  m_status = QV_TASK_STATUS_FAILED;
  m_errorCode = error;
  VELTRO_LOG(kLogSource, "task %llu failed: error %d", static_cast<unsigned long long>(m_handle), error);
}

// A failed or complete task keeps its status.
void UrlJob::Stop() {
  Park();
  if (m_status == QV_TASK_STATUS_RUNNING || m_status == QV_TASK_STATUS_IDLE) m_status = QV_TASK_STATUS_STOPPED;
}

// Acts only on a task that is not complete and has no open partial file. The predicate never
// removes a file another task holds; if this task held one, only that file by identity, or, with
// the partial file gone, a record for this URL; otherwise only a record for this URL.
void UrlJob::RemoveOwnFiles(const std::function<bool(const FileIdentity&)>& heldByOther) {
  if (m_status == QV_TASK_STATUS_COMPLETE || m_part) return;
  // A task that tried to open the partial file and never held it lost it to
  // another task: nothing there is its own.
  if (m_partOpenTried && !m_heldPart) return;
  const bool removed = PartFile::RemoveOwned(FinalPath(), [&](const FileIdentity* part, const DownloadState* record) {
    if (part != nullptr && heldByOther(*part)) return false;
    if (m_heldPart) return part != nullptr ? *part == m_heldIdentity : record != nullptr && record->url == m_params.url;
    return record != nullptr && record->url == m_params.url;
  });
  if (removed) {
    m_heldPart = false;
    m_downloaded = 0;
  }
  VELTRO_LOG(kLogSource, "task %llu deleted: partial file %s", static_cast<unsigned long long>(m_handle),
             removed ? "removed" : "kept");
}

// The tuner starts again from the new count, and a running task adds or drops connections at once
// through Refill.
void UrlJob::SetConnectionCount(unsigned count) {
  m_connectionLimit = count;
  if (m_part) m_tuner.Start(count, Clock::now(), m_part->BytesTaken());
  if (m_status == QV_TASK_STATUS_RUNNING) Refill();
}

// Renames the file wherever it now is: the finished file, the open partial file, or a closed
// partial file with its record. A missing partial file is no error.
int UrlJob::SetFileName(const std::string& requested) {
  const std::string name = SafeFileName(requested);
  if (name.empty()) return QV_ERR_INVALID_PARAM;
  const std::string target = JoinPath(m_params.directory, name);
  if (target == FinalPath()) return QV_OK;
  int status = QV_OK;
  if (m_status == QV_TASK_STATUS_COMPLETE) {
    status = RenameNoReplace(FinalPath(), target);
  } else if (m_part) {
    status = m_part->Rename(target);
  } else {
    // Not running: move the partial file and its record if there are any.
    status = RenameNoReplace(PartPathFor(FinalPath()), PartPathFor(target));
    if (status == QV_OK) {
      RenameNoReplace(StatePathFor(FinalPath()), StatePathFor(target));
    } else if (status == QV_ERR_PATH_NOT_FOUND) {
      status = QV_OK;  // nothing on disk yet
    }
  }
  if (status != QV_OK) return status;
  m_params.fileName = name;
  m_nameGiven = true;
  return QV_OK;
}

// While the partial file is open, the bytes taken and the known total come from it; otherwise from
// the values saved at Park or Finish. Speed and connection count are 0 unless the task is running.
void UrlJob::FillInfo(TAG_QV_TASK_INFO_EX* info) const {
  const bool running = m_status == QV_TASK_STATUS_RUNNING;
  const uint64_t downloaded = m_part ? m_part->BytesTaken() : m_downloaded;
  info->status = m_status;
  info->errorCode = m_errorCode;
  info->fileSize = m_part && m_part->state().total >= 0 ? m_part->state().total : m_fileSize;
  info->downloadedBytes = downloaded;
  info->validDownloadedBytes = downloaded;
  info->downloadSpeed = running ? m_speed.bytesPerSecond() : 0;
  info->resourceCount = running ? static_cast<int32_t>(m_connections.size()) : 0;
  info->originSpeed = info->downloadSpeed;
  info->originBytes = downloaded;
}

}  // namespace veltro_engine
