// Not part of any build: the test command's thread safety stage compiles
// this file expecting the analysis to refuse it, which proves the analysis
// is switched on and sees through the annotated lock wrappers.  Each
// function below breaks one rule.
#include "Common/thread_annotations.h"
#include "Common/uv_locks.h"

class Guarded {
 public:
  void WritesWithoutTheQueueLock() { m_queued = 1; }
  bool ReadsWithoutTheWakeLock() const { return m_woken; }
  void CallsWithoutTheMutex() { NeedsTheMutex(); }

 private:
  void NeedsTheMutex() REQUIRES(m_mutex) {}

  veltro::UvRwLock m_queueLock;
  int m_queued GUARDED_BY(m_queueLock) = 0;
  veltro::UvMutex m_wakeLock;
  bool m_woken GUARDED_BY(m_wakeLock) = false;
  veltro::Mutex m_mutex;
};
