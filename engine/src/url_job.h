// One URL task (HTTP, HTTPS, FTP) from creation to its final file.
//
// A start opens the task's part file (see part_file.h) and sends one probe
// request: the first missing range with If-Range when the state record
// holds bytes and a validator, else "bytes=0-".  A 206 for that range makes
// the download segmented: a SegmentPlanner hands ranges to up to N
// connections (QVSetTaskConnectionCount, default from the settings), each
// writing at its own offset.  A 200 makes it a single connection over the
// whole body.  A response that shows another file (a 200 to If-Range, a
// different size or validators) starts the download over from zero, at
// most twice per start.  A dropped connection is retried with back-off
// (0.5 s, 1 s, 2 s); the fourth failure in a row without progress fails the
// task.  Redirects (at most 10) are followed here: never from https to
// http, and the referrer, cookies and added headers go only to the task's
// own host.  The state record is saved at least once a second while bytes
// arrive and at every stop; the complete file is renamed into place without
// replacing anything.
//
// Owned by its Task in the engine core's table; engine thread only.
#pragma once

#include <curl/curl.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "connection.h"
#include "connection_tuner.h"
#include "part_file.h"
#include "qv_veltro_sdk.h"
#include "segment_planner.h"
#include "speed_meter.h"

namespace veltro_engine {

class RateLimiter;
class WritebackWorker;

// What every URL job shares: the engine's multi handle, its rate limiter and
// the start settings that concern URL transfers.
struct UrlJobContext {
  CURLM* multi = nullptr;
  RateLimiter* limiter = nullptr;
  WritebackWorker* writeback = nullptr;
  std::string caBundle;
  unsigned connections = 8;
};

struct UrlTaskParams {
  std::string url;
  std::string referrer;
  std::string cookies;
  std::string directory;
  std::string fileName;      // "" to take it from the server or the URL
};

class UrlJob {
 public:
  using Clock = std::chrono::steady_clock;

  UrlJob(const UrlJobContext& context, uint64_t handle, const UrlTaskParams& params);
  ~UrlJob();
  UrlJob(const UrlJob&) = delete;
  UrlJob& operator=(const UrlJob&) = delete;

  int Start();
  void Stop();
  void FillInfo(TAG_QV_TASK_INFO_EX* info) const;
  int SetFileName(const std::string& name);
  // 1 to 16; a running download opens or closes connections at once.
  void SetConnectionCount(unsigned count);
  void SetKernelId(int64_t id) { m_kernelId = id; }
  // A turn of the engine loop: retries that are due, connections to open,
  // the periodic state record, the speed.
  void Tick(Clock::time_point now);
  bool Running() const { return m_status == QV_TASK_STATUS_RUNNING; }
  size_t ConnectionCount() const { return m_connections.size(); }
  std::string FinalPath() const;
  // The partial file this task holds, or held last while unfinished, in
  // this process; nullptr when none.
  const FileIdentity* HeldPartFile() const { return m_heldPart ? &m_heldIdentity : nullptr; }
  // The task is being deleted (and is stopped): removes its partial file
  // and state record when they are its own, dropping the progress.  They
  // are when this task holds or held that very file, or, for a task that
  // never tried to open it in this process, when the record names this
  // task's URL; never while another task holds the file, nor when
  // `heldByOther` says another task of this engine holds or held it.
  void RemoveOwnFiles(const std::function<bool(const FileIdentity&)>& heldByOther);

  // From its connections (libcurl callbacks): whether to keep the response,
  // and the body bytes (returns what was taken; 0 ends the transfer).
  bool OnResponse(Connection& connection);
  size_t OnBody(Connection& connection, const char* data, size_t length);
  // libcurl finished `connection` (outside any callback); it is destroyed.
  void OnDone(Connection* connection, CURLcode result);

 private:
  enum class Mode { kProbe, kSegmented, kSingle };

  bool LaunchProbe();
  bool StartConnection(int id, uint64_t begin, int64_t end);
  int FreeConnectionId() const;
  std::unique_ptr<Connection> Detach(Connection* connection);
  void Refill();
  void DropConnections();
  // Ends every connection and closes the part file with its record saved.
  void Park();
  void Restart();
  void FollowRedirect(std::unique_ptr<Connection> connection);
  void RetryLater(int error, bool progressed);
  // Writes the gathered bytes and saves the state record (after a second or
  // 32 MiB of new bytes); QV_OK or the error of
  // the gathered bytes' write (the record's own failure is not one).
  int SaveProgress(Clock::time_point now);
  void Finish();
  void Fail(int error);
  void AdoptServerFileName(const ResponseHead& head);
  std::string IfRangeValidator() const;

  UrlJobContext m_context;
  uint64_t m_handle;
  UrlTaskParams m_params;
  bool m_nameGiven;
  int64_t m_kernelId = 0;
  unsigned m_connectionLimit;

  uint32_t m_status = QV_TASK_STATUS_IDLE;
  int32_t m_errorCode = 0;
  int64_t m_fileSize = -1;
  uint64_t m_downloaded = 0;
  SpeedMeter m_speed;

  std::unique_ptr<PartFile> m_part;
  // Whether a start of this process tried to open the partial file, and the
  // one it last held (forgotten once the file is complete).
  bool m_partOpenTried = false;
  bool m_heldPart = false;
  FileIdentity m_heldIdentity;
  std::unique_ptr<SegmentPlanner> m_planner;
  ConnectionTuner m_tuner;  // how many of m_connectionLimit to keep open
  std::vector<std::unique_ptr<Connection>> m_connections;
  Mode m_mode = Mode::kProbe;
  std::string m_effectiveUrl;
  bool m_sendSecrets = true;
  int m_redirects = 0;
  int m_restarts = 0;
  int m_failures = 0;
  int m_lastError = 0;
  // Decided inside a libcurl callback, acted on when the connection ends.
  int m_pendingError = 0;
  bool m_restartWanted = false;
  bool m_emptyFile = false;
  bool m_refillWanted = false;
  bool m_retryPending = false;
  Clock::time_point m_retryAt;
  Clock::time_point m_lastSave;
  uint64_t m_unsavedBytes = 0;  // written since the state record was saved
};

}  // namespace veltro_engine
