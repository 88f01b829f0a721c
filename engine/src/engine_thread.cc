#include "engine_thread.h"

#include "engine_core.h"
#include "qv_veltro_sdk.h"

namespace veltro_engine {

namespace {
// Upper bound on one wait, so speeds are sampled even when nothing arrives.
constexpr int kPollMilliseconds = 200;
}

EngineThread& EngineThread::GetInstance() {
  // Never destroyed: the kernel may call in while the process exits.
  static EngineThread* instance = new EngineThread();
  return *instance;
}

int EngineThread::Start(const EngineSettings& settings) {
  std::lock_guard<std::mutex> lifecycle(m_lifecycle);
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_running) return QV_OK;
  }
  if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return QV_ERR_FATAL;
  CURLM* multi = curl_multi_init();
  if (multi == nullptr) return QV_ERR_FATAL;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_multi = multi;
    m_quit = false;
    m_running = true;
  }
  m_thread = std::thread(&EngineThread::Run, this, settings);
  return QV_OK;
}

int EngineThread::Stop() {
  std::lock_guard<std::mutex> lifecycle(m_lifecycle);
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_running) return QV_OK;
    m_quit = true;
    curl_multi_wakeup(m_multi);
  }
  m_thread.join();
  CURLM* multi;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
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
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_running || m_quit) return QV_ERR_NOT_INITIALISED;
    m_jobs.push_back(std::move(job));
    curl_multi_wakeup(m_multi);
  }
  return done.get();
}

void EngineThread::RunJobs(EngineCore* core) {
  std::deque<std::unique_ptr<Job>> jobs;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    jobs.swap(m_jobs);
  }
  for (auto& job : jobs) {
    job->done.set_value(core != nullptr ? job->work(*core) : QV_ERR_NOT_INITIALISED);
  }
}

void EngineThread::Run(EngineSettings settings) {
  CURLM* multi;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    multi = m_multi;
  }
  std::unique_ptr<EngineCore> core(new EngineCore(multi, settings));
  for (;;) {
    RunJobs(core.get());
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (m_quit) break;
    }
    core->Poll();
    curl_multi_poll(multi, nullptr, 0, kPollMilliseconds, nullptr);
  }
  core.reset();
  // Jobs posted while the thread was quitting are answered, not lost.
  RunJobs(nullptr);
}

}  // namespace veltro_engine
