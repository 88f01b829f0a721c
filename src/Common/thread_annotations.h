// Clang thread-safety annotations and an annotated mutex.
//
// Shared state names the lock that guards it (GUARDED_BY), functions name
// the locks they need (REQUIRES) or take (ACQUIRE/RELEASE), and the clang
// build with -Wthread-safety checks every access.  Other compilers see empty
// macros.  veltro::Mutex is a std::mutex the analysis understands; it is
// BasicLockable, so std::condition_variable_any can wait on it directly.
// Header-only; any thread.
#pragma once

#include <mutex>

#if defined(__clang__)
#define VELTRO_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define VELTRO_THREAD_ANNOTATION(x)
#endif

#define CAPABILITY(x) VELTRO_THREAD_ANNOTATION(capability(x))
#define SCOPED_CAPABILITY VELTRO_THREAD_ANNOTATION(scoped_lockable)
#define GUARDED_BY(x) VELTRO_THREAD_ANNOTATION(guarded_by(x))
#define PT_GUARDED_BY(x) VELTRO_THREAD_ANNOTATION(pt_guarded_by(x))
#define ACQUIRED_BEFORE(...) VELTRO_THREAD_ANNOTATION(acquired_before(__VA_ARGS__))
#define ACQUIRED_AFTER(...) VELTRO_THREAD_ANNOTATION(acquired_after(__VA_ARGS__))
#define REQUIRES(...) VELTRO_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
#define REQUIRES_SHARED(...) VELTRO_THREAD_ANNOTATION(requires_shared_capability(__VA_ARGS__))
#define ACQUIRE(...) VELTRO_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define ACQUIRE_SHARED(...) VELTRO_THREAD_ANNOTATION(acquire_shared_capability(__VA_ARGS__))
#define RELEASE(...) VELTRO_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
#define RELEASE_SHARED(...) VELTRO_THREAD_ANNOTATION(release_shared_capability(__VA_ARGS__))
#define TRY_ACQUIRE(...) VELTRO_THREAD_ANNOTATION(try_acquire_capability(__VA_ARGS__))
#define EXCLUDES(...) VELTRO_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))
#define ASSERT_CAPABILITY(x) VELTRO_THREAD_ANNOTATION(assert_capability(x))
#define RETURN_CAPABILITY(x) VELTRO_THREAD_ANNOTATION(lock_returned(x))
#define NO_THREAD_SAFETY_ANALYSIS VELTRO_THREAD_ANNOTATION(no_thread_safety_analysis)

namespace veltro {

class CAPABILITY("mutex") Mutex {
 public:
  Mutex() = default;
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  void lock() ACQUIRE() { m_mutex.lock(); }
  void unlock() RELEASE() { m_mutex.unlock(); }
  bool try_lock() TRY_ACQUIRE(true) { return m_mutex.try_lock(); }

  // Tells the analysis that the calling thread holds this mutex (for code
  // the analysis cannot follow, such as a condition-variable predicate).
  void AssertHeld() const ASSERT_CAPABILITY(this) {}

 private:
  std::mutex m_mutex;
};

// Holds a Mutex for the lifetime of the scope.
class SCOPED_CAPABILITY MutexLock {
 public:
  explicit MutexLock(Mutex& mutex) ACQUIRE(mutex) : m_mutex(mutex) { m_mutex.lock(); }
  ~MutexLock() RELEASE() { m_mutex.unlock(); }
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;

 private:
  Mutex& m_mutex;
};

}  // namespace veltro
