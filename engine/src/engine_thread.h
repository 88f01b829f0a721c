// The engine thread: started by QVInit, stopped by QVUnInit.  It owns the
// EngineCore (task table, curl multi handle, torrent session) and runs every
// task operation: an API call posts its job, wakes the thread with
// curl_multi_wakeup and waits for the job's status, so engine state never
// needs a lock.  Between jobs the thread drives the transfers
// (curl_multi_poll) and the torrent alerts.
#pragma once

#include <curl/curl.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "engine_settings.h"

namespace veltro_engine {

class EngineCore;

class EngineThread {
 public:
  static EngineThread& GetInstance();

  // QV_OK when the thread runs (also when it already did).
  int Start(const EngineSettings& settings);
  // Stops every transfer and the thread; QV_OK also when it was not running.
  int Stop();
  // Runs `job` on the engine thread and returns its status, or
  // QV_ERR_NOT_INITIALISED when the engine is not running.
  int Call(std::function<int(EngineCore&)> job);

 private:
  struct Job {
    std::function<int(EngineCore&)> work;
    std::promise<int> done;
  };
  void Run(EngineSettings settings);
  void RunJobs(EngineCore* core);

  std::mutex m_lifecycle;  // Start/Stop, one at a time
  std::mutex m_mutex;      // guards everything below
  std::deque<std::unique_ptr<Job>> m_jobs;
  bool m_running = false;
  bool m_quit = false;
  CURLM* m_multi = nullptr;
  std::thread m_thread;
};

}  // namespace veltro_engine
