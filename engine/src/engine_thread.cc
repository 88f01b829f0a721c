#include "engine_thread.h"

#include <exception>

#include "Common/diagnostics.h"
#include "engine_core.h"
#include "qv_veltro_sdk.h"

namespace veltro_engine {

namespace {

constexpr char kLogSource[] = "../engine/src/engine_thread";

// Runs `work`; an exception becomes a log line and QV_ERR_FATAL.  `what`
// names the work in the log line.
template <typename Work>
int Guarded(const char* what, Work&& work) {
  try {
    return work();
  } catch (const std::exception& error) {
    VELTRO_LOG(kLogSource, "%s threw: %s", what, error.what());
  } catch (...) {
    VELTRO_LOG(kLogSource, "%s threw", what);
  }
  return QV_ERR_FATAL;
}

}  // namespace

EngineThread& EngineThread::GetInstance() {
  // Never destroyed: the kernel may call in while the process exits.
  static EngineThread* instance = new EngineThread();
  return *instance;
}

int EngineThread::Start(const EngineSettings& settings) {
  veltro::MutexLock lifecycle(m_lifecycle);
  {
    veltro::MutexLock lock(m_mutex);
    if (m_running) return QV_OK;
  }
  if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return QV_ERR_FATAL;
  CURLM* multi = curl_multi_init();
  if (multi == nullptr) return QV_ERR_FATAL;
  // Each connection of a segmented download is its own TCP connection, also
  // to an HTTP/2 server: servers cap the rate per connection, and streams
  // multiplexed on one connection would share one cap.
  curl_multi_setopt(multi, CURLMOPT_PIPELINING, static_cast<long>(CURLPIPE_NOTHING));
  {
    veltro::MutexLock lock(m_mutex);
    m_multi = multi;
    m_quit = false;
    m_running = true;
  }
  m_thread = std::thread(&EngineThread::Run, this, settings);
  return QV_OK;
}

int EngineThread::Stop() {
  veltro::MutexLock lifecycle(m_lifecycle);
  {
    veltro::MutexLock lock(m_mutex);
    if (!m_running) return QV_OK;
    m_quit = true;
    curl_multi_wakeup(m_multi);
  }
  m_thread.join();
  CURLM* multi;
  {
    veltro::MutexLock lock(m_mutex);
    m_running = false;
    multi = m_multi;
    m_multi = nullptr;
  }
  curl_multi_cleanup(multi);
  return QV_OK;
}

int EngineThread::Call(std::function<int(EngineCore&)> work) {
  std::unique_ptr<Job> job(new Job{std::move(work), {}});
  std::future<int> done = job->done.get_future();
  {
    veltro::MutexLock lock(m_mutex);
    if (!m_running || m_quit) return QV_ERR_NOT_INITIALISED;
    m_jobs.push_back(std::move(job));
    curl_multi_wakeup(m_multi);
  }
  return done.get();
}

void EngineThread::RunJobs(EngineCore* core) {
  std::deque<std::unique_ptr<Job>> jobs;
  {
    veltro::MutexLock lock(m_mutex);
    jobs.swap(m_jobs);
  }
  for (auto& job : jobs) {
    const int status =
        core != nullptr ? Guarded("engine job", [&] { return job->work(*core); }) : QV_ERR_NOT_INITIALISED;
    job->done.set_value(status);
  }
}

void EngineThread::Run(EngineSettings settings) {
  CURLM* multi;
  {
    veltro::MutexLock lock(m_mutex);
    multi = m_multi;
  }
  std::unique_ptr<EngineCore> core(new EngineCore(multi, settings));
  for (;;) {
    RunJobs(core.get());
    {
      veltro::MutexLock lock(m_mutex);
      if (m_quit) break;
    }
    Guarded("engine loop", [&] {
      core->Poll();
      return QV_OK;
    });
    curl_multi_poll(multi, nullptr, 0, core->PollMilliseconds(), nullptr);
  }
  core.reset();
  // Jobs posted while the thread was quitting are answered, not lost.
  RunJobs(nullptr);
}

}  // namespace veltro_engine
