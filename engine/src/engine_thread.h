// The engine thread: started by QVInit, stopped by QVUnInit.  It owns the
// EngineCore (task table, curl multi handle, torrent session) and runs every
// task operation: an API call posts its job, wakes the thread with
// curl_multi_wakeup and waits for the job's status, so engine state needs no
// lock of its own.  Between jobs the thread drives the transfers
// (curl_multi_poll) and the torrent alerts.
//
// A job or a loop turn that throws does not end the process: the exception
// is caught on the engine thread and logged, the call answers QV_ERR_FATAL,
// and the thread goes on.
//
// Start, Stop and Call may come from any thread.
#pragma once

#include <curl/curl.h>

#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <thread>

#include "Common/thread_annotations.h"
#include "engine_settings.h"

namespace veltro_engine {

class EngineCore;

class EngineThread {
 public:
  static EngineThread& GetInstance();

  // QV_OK when the thread runs (also when it already did).
  int Start(const EngineSettings& settings) EXCLUDES(m_lifecycle, m_mutex);
  // Stops every transfer and the thread; QV_OK also when it was not running.
  int Stop() EXCLUDES(m_lifecycle, m_mutex);
  // Runs `job` on the engine thread and returns its status, or
  // QV_ERR_NOT_INITIALISED when the engine is not running, or QV_ERR_FATAL
  // when the job threw.
  int Call(std::function<int(EngineCore&)> job) EXCLUDES(m_mutex);

 private:
  struct Job {
    std::function<int(EngineCore&)> work;
    std::promise<int> done;
  };
  void Run(EngineSettings settings) EXCLUDES(m_mutex);
  void RunJobs(EngineCore* core) EXCLUDES(m_mutex);

  // Start and Stop, one at a time; it alone guards the thread object.
  veltro::Mutex m_lifecycle ACQUIRED_BEFORE(m_mutex);
  std::thread m_thread GUARDED_BY(m_lifecycle);
  // The job queue and the running state, shared with the engine thread.
  veltro::Mutex m_mutex;
  std::deque<std::unique_ptr<Job>> m_jobs GUARDED_BY(m_mutex);
  bool m_running GUARDED_BY(m_mutex) = false;
  bool m_quit GUARDED_BY(m_mutex) = false;
  CURLM* m_multi GUARDED_BY(m_mutex) = nullptr;
};

}  // namespace veltro_engine
